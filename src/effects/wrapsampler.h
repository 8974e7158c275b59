#pragma once
// The bilinear sampling with wrap-around of FishEye and Twist (internal to the effects library):
// the taps of a point (arithmetic only) and the samples of a chunk of a row taken ahead, on the
// plain path one pixel at a time, on the vector path (wrapsamplervector.cpp) in loops the compiler
// turns into vector code; both give the same bytes.
#include "effects/arith.h"
#include "effects/bitmap.h"
#include "effects/distortmath.h"
#include "effects/distortrows.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace effects::detail {

// Bilinear sampling with wrap-around (FishEye and Twist) of the source at a real point: tap()
// gives a destination pixel's four source pixels and weights (arithmetic only, no pixel is read),
// apply() reads them and writes the pixel.
class WrapSampler {
public:
    struct Tap {
        std::size_t p00, p01, p10, p11; // byte offsets of the four pixels in the source
        float w[4];                     // their weights, in that order
    };

    explicit WrapSampler(const Bitmap24& source) : w_(source.width()), h_(source.height()) {}

    Tap tap(float sx, float sy) const
    {
        std::int64_t ix, iy;
        float wx0, wx1, wy0, wy1;
        axis(sx, ix, wx0, wx1);
        axis(sy, iy, wy0, wy1);
        const std::int64_t x0 = wrap(ix, w_), y0 = wrap(iy, h_);
        const std::int64_t x1 = x0 + 1 >= w_ ? w_ - x0 - 1 : x0 + 1;
        const std::int64_t y1 = y0 + 1 >= h_ ? h_ - y0 - 1 : y0 + 1;
        const std::int64_t stride = w_ * 3;
        Tap t;
        t.p00 = std::size_t(y0 * stride + x0 * 3);
        t.p01 = std::size_t(y0 * stride + x1 * 3);
        t.p10 = std::size_t(y1 * stride + x0 * 3);
        t.p11 = std::size_t(y1 * stride + x1 * 3);
        t.w[0] = wy0 * wx0;
        t.w[1] = wy0 * wx1;
        t.w[2] = wy1 * wx0;
        t.w[3] = wy1 * wx1;
        return t;
    }

    // The taps of up to kPolarChunk points side by side: p[k][i] and w[k][i] the byte offset and
    // weight of pixel k (00, 01, 10, 11) of point i, as tap() gives them.
    struct Taps {
        std::size_t p[4][kPolarChunk];
        float w[4][kPolarChunk];

        Tap operator[](int i) const { return Tap{p[0][i], p[1][i], p[2][i], p[3][i], {w[0][i], w[1][i], w[2][i], w[3][i]}}; }
    };

    // tap() of n <= kPolarChunk points: worked out together (in vector code) for points less than a
    // picture's size outside it, the usual ones; tap() itself for the others.
    void taps(const float* sx, const float* sy, Taps& out, int n) const
    {
        constexpr int kN = kPolarChunk;
        std::int32_t x0[kN], x1[kN], y0[kN], y1[kN], nearX[kN], nearY[kN];
        float wx0[kN], wx1[kN], wy0[kN], wy1[kN];
        NearAxis(sx, std::int32_t(w_), x0, x1, wx0, wx1, nearX, n);
        NearAxis(sy, std::int32_t(h_), y0, y1, wy0, wy1, nearY, n);
        const std::size_t stride = std::size_t(w_) * 3;
        NearTaps(x0, x1, wx0, wx1, y0, y1, wy0, wy1, std::uint32_t(stride), out.p, out.w, n);
        if (stride * std::size_t(h_) > std::numeric_limits<std::uint32_t>::max()) {
            // A bitmap of 4 GB or more: the offsets once more, in 64 bits.
            for (int i = 0; i < n; ++i) {
                const std::size_t r0 = std::size_t(std::uint32_t(y0[i])) * stride,
                                  r1 = std::size_t(std::uint32_t(y1[i])) * stride;
                const std::size_t c0 = std::size_t(std::uint32_t(x0[i])) * 3, c1 = std::size_t(std::uint32_t(x1[i])) * 3;
                out.p[0][i] = r0 + c0;
                out.p[1][i] = r0 + c1;
                out.p[2][i] = r1 + c0;
                out.p[3][i] = r1 + c1;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (nearX[i] & nearY[i]) continue;
            const Tap t = tap(sx[i], sy[i]);
            const std::size_t p[4] = {t.p00, t.p01, t.p10, t.p11};
            for (int k = 0; k < 4; ++k) {
                out.p[k][i] = p[k];
                out.w[k][i] = t.w[k];
            }
        }
    }

    // Each channel := Round(sum of the four weight products x channel), stored without clamping
    // (the weights sum to 1: the value and its rounding stay within 0..255), for the pixel at
    // byte offset q. All four pixels are read before `out` is written: `out` may be one of them.
    static void apply(const Tap& t, std::uint8_t* out, const Pixels& px, std::size_t q)
    {
        const std::uint8_t* p00 = px.at(t.p00, q);
        const std::uint8_t* p01 = px.at(t.p01, q);
        const std::uint8_t* p10 = px.at(t.p10, q);
        const std::uint8_t* p11 = px.at(t.p11, q);
        const double w00 = t.w[0], w01 = t.w[1], w10 = t.w[2], w11 = t.w[3];
        int v[3];
        for (int k = 0; k < 3; ++k) v[k] = int(roundHalfEvenNear(w00 * p00[k] + w01 * p01[k] + w10 * p10[k] + w11 * p11[k]));
        out[0] = std::uint8_t(v[0]);
        out[1] = std::uint8_t(v[1]);
        out[2] = std::uint8_t(v[2]);
    }

    static void prefetch(const Tap& t, const Pixels& px, std::size_t q)
    {
        __builtin_prefetch(px.at(t.p00, q));
        __builtin_prefetch(px.at(t.p10, q));
    }

private:
    // i := Trunc(s); weights of i and i + 1: 1 - t and t for s >= 0 (t = s - i), t and 1 - t for
    // s < 0 (t = i - s). A coordinate beyond 2^24 has no fraction; NaN counts as 0.
    static void axis(float s, std::int64_t& i, float& w0, float& w1)
    {
        if (std::isnan(s)) s = 0.0f;
        i = checkedTrunc64(s);
        float t = 0.0f;
        if (std::fabs(s) < 16777216.0f) t = s >= 0.0f ? s - float(i) : float(i) - s;
        if (s >= 0.0f) {
            w0 = 1.0f - t;
            w1 = t;
        } else {
            w0 = t;
            w1 = 1.0f - t;
        }
    }

    // i < 0 becomes n - ((-i) mod n) - 1; i > n - 1 becomes i mod n. The first multiple is taken
    // without a division (most points of the distortions lie there).
    static std::int64_t wrap(std::int64_t i, std::int64_t n)
    {
        if (i >= 0) {
            if (i < n) return i;
            if (i < 2 * n) return i - n;
            return i % n;
        }
        if (-i < n) return n + i - 1;
        return n - ((-i) % n) - 1;
    }

    std::int64_t w_, h_;
};

// Whether the four pixels of pixel i's taps are each Settled for the pixel at offset q.
inline bool settledTaps(const WrapSampler::Taps& taps, int i, const Settled& at, std::size_t q)
{
    return at(taps.p[0][i], q) && at(taps.p[1][i], q) && at(taps.p[2][i], q) && at(taps.p[3][i], q);
}

inline void prefetchTaps(const WrapSampler::Taps& taps, int i, const Pixels& px, std::size_t q)
{
    __builtin_prefetch(px.at(taps.p[0][i], q));
    __builtin_prefetch(px.at(taps.p[2][i], q));
}

// The samples of pixels from .. to - 1 of a chunk of row y whose first pixel is in column x0 (the
// row at byte offset rowOffset of the destination), with the chunk's taps: sampleAhead's work.
using SampleWrap = void (*)(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                            const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row);
void SampleWrapPlain(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                     const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row);
void SampleWrapVector(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                      const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row);

// The path in use (vectorcode.h).
SampleWrap WrapSampling();

} // namespace effects::detail
