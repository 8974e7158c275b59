#pragma once
// The per-pixel arithmetic of FishEye and Twist (internal to the effects library): their source
// points.
//
// Their intermediate values are single precision, and an arc tangent, sine or cosine is worked out
// at a higher precision and then stored as a single: here each is evaluated in double precision
// (relative error a few units in the last place of a double) and rounded once. The routines work
// on arrays of a chunk of a row at a time, in plain loops the compiler turns into vector code;
// the one-value forms give the same bits.
//
// The source points come out of the same steps in the same order as one pixel at a time: every
// float step is a float operation, so they are the same on any thread and in any chunk.
#include <cstddef>
#include <cstdint>

namespace effects::detail {

// The pixels of a row worked out together.
constexpr int kPolarChunk = 128;

// float(atan(t)) for every t (NaN gives NaN, infinities +-pi/2).
float RoundedAtan(float t);
// float(sin(w)) and float(cos(w)).
void RoundedSinCos(float w, float& s, float& c);

// Twist's source points of n <= kPolarChunk pixels of one row: dx[i] the pixel's offset from the
// centre across, dy the row's, (cx, cy) the centre, a the amount.
void TwistPoints(const float* dx, float dy, float cx, float cy, float a, float* sx, float* sy, int n);

// The sampling of FishEye and Twist along one axis of n pixels, for `count` coordinates s whose
// integer part i := Trunc(s) lies within -n + 1 .. 2n - 1 (near[k] = 1; NaN and |s| >= 2^24 count
// as 0): the first pixel i0 (i wrapped into the axis: i - n beyond it, n + i - 1 before it), the
// second i1 (the next, or n - i0 - 1 past the end) and their weights, 1 - t and t for s >= 0
// (t = s - i), t and 1 - t below (t = i - s). The others' values are not used.
void NearAxis(const float* s, std::int32_t n, std::int32_t* i0, std::int32_t* i1, float* w0, float* w1, std::int32_t* near,
              int count);

// The byte offsets p[k][i] and weights w[k][i] of the four pixels k (00, 01, 10, 11) of n taps
// from their pixels along each axis (NearAxis's i0, i1 and weights across and down): row x
// stride + column x 3, and the products of the axes' weights. For bitmaps of fewer than 2^32
// bytes; what the taps of points not near come to is not used.
void NearTaps(const std::int32_t* x0, const std::int32_t* x1, const float* wx0, const float* wx1, const std::int32_t* y0,
              const std::int32_t* y1, const float* wy0, const float* wy1, std::uint32_t stride, std::size_t (*p)[kPolarChunk],
              float (*w)[kPolarChunk], int n);

// FishEye's source points of n <= kPolarChunk pixels of one row, f the focal length; m is the
// factor carried from pixel to pixel (set anew where the pixel gives one), in and out.
void FishEyePoints(const float* dx, float dy, float cx, float cy, float f, float& m, float* sx, float* sy, int n);

} // namespace effects::detail
