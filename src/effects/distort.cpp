// Geometric distortions and displacement. Most routines take a source and a destination; the
// drawing control passes the same bitmap for both, so every read below is of the present
// contents: with one bitmap, later pixels see the pixels already written.
//
// Every real coordinate is compared in floating point before it becomes an integer, and becomes
// one through a checked 64-bit step: no argument leads to undefined behaviour or to a read or
// write outside a bitmap.
#include "effects/arith.h"
#include "effects/paintfx.h"
#include "effects/distortmath.h"
#include "effects/rowpipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include <vector>

namespace effects {

using detail::checkedTrunc64;
using detail::fastRound;
using detail::kPi;
using detail::kPiF;
using detail::roundHalfEvenNear;

float TvelPaintFX::ArcTan2(float dx, float dy)
{
    if (dx == 0.0f) return dy > 0.0f ? kPiF / 2.0f : -kPiF / 2.0f;
    float a = detail::RoundedAtan(dy / dx);
    if (dx < 0.0f) a += kPiF;
    return a;
}

namespace {

// Where a distortion reads its source pixels. Run in place (one bitmap, or Reads::AsInPlace), a
// source pixel before the one being worked out, in the one-thread order, holds what the routine
// wrote there, and the others the source's pixel: at(p, q) is the pixel at byte offset p as the
// pixel at offset q reads it. With separate bitmaps every pixel is the source's.
struct Pixels {
    const std::uint8_t* written;   // the destination's bytes in place, else the source's
    const std::uint8_t* original;  // the source's bytes
    bool inPlace;                  // some pixels read ones written before them: they wait for the finish
    bool buffered;                 // one bitmap: the pixels worked out ahead wait beside it for their finish
    std::size_t bytes;             // the source's size in bytes (in place, the destination's as well)

    const std::uint8_t* at(std::size_t p, std::size_t q) const { return (p < q ? written : original) + p; }
};

// The Pixels of a routine from source into dest. With Reads::AsInPlace and separate bitmaps,
// dest takes the source's size and flags (as a copy would; the routine writes each pixel).
Pixels pixelsFor(const Bitmap24& source, Bitmap24& dest, Reads reads)
{
    const std::size_t bytes = source.stride() * std::size_t(source.height());
    if (source.bits() == dest.bits()) return Pixels{source.bits(), source.bits(), true, true, bytes};
    if (reads == Reads::Source) return Pixels{source.bits(), source.bits(), false, false, bytes};
    if (dest.width() != source.width() || dest.height() != source.height()) dest = Bitmap24(source.width(), source.height());
    dest.transparent = source.transparent;
    dest.transparentColor = source.transparentColor;
    return Pixels{dest.bits(), source.bits(), true, false, bytes};
}

// A routine that leaves the picture as it is: with Reads::AsInPlace, dest becomes the copy of the
// source it would have run on.
void leaveAsItIs(const Bitmap24& source, Bitmap24& dest, Reads reads)
{
    if (reads == Reads::AsInPlace && &source != &dest) dest = source;
}

// Bilinear sampling with wrap-around (FishEye and Twist) of the source at a real point: tap()
// gives a destination pixel's four source pixels and weights (arithmetic only, no pixel is read),
// apply() reads them and writes the pixel.
class WrapSampler {
public:
    struct Tap {
        std::size_t p00, p01, p10, p11;  // byte offsets of the four pixels in the source
        float w[4];  // their weights, in that order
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
        std::size_t p[4][detail::kPolarChunk];
        float w[4][detail::kPolarChunk];

        Tap operator[](int i) const { return Tap{p[0][i], p[1][i], p[2][i], p[3][i], {w[0][i], w[1][i], w[2][i], w[3][i]}}; }
    };

    // tap() of n <= kPolarChunk points: worked out together (in vector code) for points less than a
    // picture's size outside it, the usual ones; tap() itself for the others.
    void taps(const float* sx, const float* sy, Taps& out, int n) const
    {
        constexpr int kN = detail::kPolarChunk;
        std::int32_t x0[kN], x1[kN], y0[kN], y1[kN], nearX[kN], nearY[kN];
        float wx0[kN], wx1[kN], wy0[kN], wy1[kN];
        detail::NearAxis(sx, std::int32_t(w_), x0, x1, wx0, wx1, nearX, n);
        detail::NearAxis(sy, std::int32_t(h_), y0, y1, wy0, wy1, nearY, n);
        const std::size_t stride = std::size_t(w_) * 3;
        detail::NearTaps(x0, x1, wx0, wx1, y0, y1, wy0, wy1, std::uint32_t(stride), out.p, out.w, n);
        if (stride * std::size_t(h_) > std::numeric_limits<std::uint32_t>::max()) {
            // A bitmap of 4 GB or more: the offsets once more, in 64 bits.
            for (int i = 0; i < n; ++i) {
                const std::size_t r0 = std::size_t(std::uint32_t(y0[i])) * stride, r1 = std::size_t(std::uint32_t(y1[i])) * stride;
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
        for (int k = 0; k < 3; ++k)
            v[k] = int(roundHalfEvenNear(w00 * p00[k] + w01 * p01[k] + w10 * p10[k] + w11 * p11[k]));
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

// The rows of a distortion, worked out ahead (detail::RunRowPipeline). A worker works out a
// row a chunk of pixels at a time: first the chunk's arithmetic, an `Item` (where to read, with
// what weights) for each pixel the routine samples; then, in place, a pixel whose source pixels
// each lie either at or after it in row-major order (not written yet) or in a row already
// finished (written for good) reads what the one-thread run reads, and the worker works it out
// ahead: into `values` with one bitmap (the source pixels of rows before must stay as they are
// until those rows are worked out), else into the destination. The others read pixels of the
// rows in flight and wait in `pending`, in order, for the finish on the calling thread. With
// separate bitmaps read as such every pixel is worked out ahead, into the destination.
template <typename Item>
struct AheadRow {
    std::vector<std::uint8_t> values;             // 3 x width: the pixels worked out ahead, with one bitmap
    std::vector<std::pair<int, Item>> pending;    // the column and sample of each pixel left, left to right

    explicit AheadRow(std::size_t valueBytes) : values(valueBytes) {}
    void clear() { pending.clear(); }
};

// The pixels of a row worked out together, their items on the stack.
constexpr int kChunk = detail::kPolarChunk;
// The rows in flight at once: a few rows a thread, and at most kAheadBytes of them (a very wide
// picture has fewer).
constexpr int kRowsAhead = 32;
constexpr std::size_t kAheadBytes = std::size_t(64) << 20;
// Source pixels are prefetched this many samples ahead.
constexpr int kPrefetchAhead = 12;

// How many rows of rowBytes each may be in flight for a picture of the given height.
int rowsInFlight(std::size_t rowBytes, int height)
{
    return int(std::clamp<std::size_t>(kAheadBytes / std::max<std::size_t>(rowBytes, 1), 1, std::size_t(std::min(height, kRowsAhead))));
}

// The rows in flight of a routine, with room for their values when the pixels worked out ahead
// wait beside the bitmap (Pixels::buffered).
template <typename Item>
std::vector<AheadRow<Item>> aheadRows(int width, int height, bool values)
{
    std::vector<AheadRow<Item>> rows;
    // At worst every pixel of a row is left to the finish.
    const int n = rowsInFlight(std::size_t(width) * (sizeof(std::pair<int, Item>) + 3), height);
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) rows.emplace_back(values ? std::size_t(width) * 3 : 0);
    return rows;
}

// Whether a source pixel at byte offset p holds, while row y is worked out ahead, what it holds
// when the one-thread run reaches the pixel at offset q of row y: written for good (a row the
// pipeline has finished: those before y - kRowsAhead + 1, as no more rows are in flight) or not
// written yet (at or after q).
struct Settled {
    std::size_t finished;  // bytes of the rows finished

    Settled(int y, std::size_t stride) : finished(y >= kRowsAhead ? std::size_t(y - kRowsAhead + 1) * stride : 0) {}
    bool operator()(std::size_t p, std::size_t q) const { return p < finished || p >= q; }
};

// The worker's second step on samples from .. to - 1 of row y of the destination (the row at byte
// offset rowOffset), sample i for the pixel in column column(i) (rising with i): taken ahead into
// `out` (the row's values with one bitmap, else the destination row) by apply(i, pixel, q), q the
// pixel's offset, unless in place settled(i, q) finds a source pixel not Settled for it; then it
// waits in the row's pending pixels as item(i). prefetch(i, q) fetches sample i's source pixels
// kPrefetchAhead samples early.
template <typename Item, typename Column, typename Apply, typename Prefetch, typename IsSettled, typename ItemAt>
[[gnu::always_inline]] inline void sampleAhead(AheadRow<Item>& row, int from, int to, std::size_t rowOffset, bool inPlace,
                                               std::uint8_t* out, Column column, Apply apply, Prefetch prefetch,
                                               IsSettled settled, ItemAt item)
{
    auto offset = [&](int i) { return rowOffset + std::size_t(column(i)) * 3; };
    for (int i = from; i < std::min(to, from + kPrefetchAhead); ++i) prefetch(i, offset(i));
    for (int i = from; i < to; ++i) {
        if (i + kPrefetchAhead < to) prefetch(i + kPrefetchAhead, offset(i + kPrefetchAhead));
        const std::size_t q = offset(i);
        if (!inPlace || settled(i, q))
            apply(i, out + std::size_t(column(i)) * 3, q);
        else
            row.pending.emplace_back(column(i), item(i));
    }
}

// Finishes a row done ahead in place into `out` (the destination row, at byte offset rowOffset),
// strictly left to right: each pending pixel by apply(item, pixel, q) in its place and, with
// `values`, the runs of the row's values worked out ahead between them.
template <typename Item, typename Apply, typename Prefetch>
void finishRow(const AheadRow<Item>& row, int width, std::uint8_t* out, std::size_t rowOffset, bool values, Apply apply,
               Prefetch prefetch)
{
    const std::size_t n = row.pending.size();
    const std::uint8_t* ahead = row.values.data();
    std::size_t from = 0;  // the next pixel to write
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kPrefetchAhead < n) {
            const auto& [column, item] = row.pending[k + kPrefetchAhead];
            prefetch(item, rowOffset + std::size_t(column) * 3);
        }
        const auto& [column, item] = row.pending[k];
        const std::size_t x = std::size_t(column);
        if (values && x > from) std::memcpy(out + from * 3, ahead + from * 3, (x - from) * 3);
        apply(item, out + x * 3, rowOffset + x * 3);
        from = x + 1;
    }
    if (values && std::size_t(width) > from) std::memcpy(out + from * 3, ahead + from * 3, (std::size_t(width) - from) * 3);
}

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

// radialMap's worker on pixels from .. to - 1 of a chunk of a row whose first pixel is in column
// x0 (the row at byte offset rowOffset of the destination), with the chunk's taps: sampleAhead.
// Apply is WrapSampler::apply or one that gives its bytes.
template <void (*Apply)(const WrapSampler::Taps&, int, std::uint8_t*, const Pixels&, std::size_t)>
[[gnu::always_inline]] inline void sampleWrapRun(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset,
                                                 const Settled& at, const Pixels& px, std::uint8_t* out,
                                                 AheadRow<WrapSampler::Tap>& row)
{
    sampleAhead(
        row, from, to, rowOffset, px.inPlace, out, [x0](int i) { return x0 + i; },
        [&](int i, std::uint8_t* pixel, std::size_t q) { Apply(taps, i, pixel, px, q); },
        [&](int i, std::size_t q) { prefetchTaps(taps, i, px, q); }, [&](int i, std::size_t q) { return settledTaps(taps, i, at, q); },
        [&](int i) { return taps[i]; });
}

void applyPlain(const WrapSampler::Taps& taps, int i, std::uint8_t* out, const Pixels& px, std::size_t q)
{
    WrapSampler::apply(taps[i], out, px, q);
}

void sampleWrapPlain(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                     const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row)
{
    sampleWrapRun<applyPlain>(taps, from, to, x0, rowOffset, at, px, out, row);
}

using SampleWrap = void (*)(const WrapSampler::Taps&, int, int, int, std::size_t, const Settled&, const Pixels&, std::uint8_t*,
                            AheadRow<WrapSampler::Tap>&);

// The sampling on vector registers, where the processor has them (GCC on x86-64: the functions
// below are built for those registers, and run only where the processor reports them).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define QUORBEL_VECTOR_SAMPLING 1
#pragma GCC push_options
#pragma GCC target("avx2")

// A pixel's three bytes as the first three of four doubles (read as two and one: the pixel may be
// a bitmap's last).
inline __m256d channelsAvx2(const std::uint8_t* p)
{
    std::uint16_t low;
    std::memcpy(&low, p, 2);
    const int all = int(std::uint32_t(low) | std::uint32_t(p[2]) << 16);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(all)));
}

// WrapSampler::apply of pixel i with its three channels side by side in one register of four
// doubles: each lane takes the steps of one channel (the products and sums in the same order,
// the same rounding), so the bytes are the same.
inline void applyAvx2(const WrapSampler::Taps& taps, int i, std::uint8_t* out, const Pixels& px, std::size_t q)
{
    const __m256d c00 = channelsAvx2(px.at(taps.p[0][i], q)), c01 = channelsAvx2(px.at(taps.p[1][i], q));
    const __m256d c10 = channelsAvx2(px.at(taps.p[2][i], q)), c11 = channelsAvx2(px.at(taps.p[3][i], q));
    __m256d v = _mm256_mul_pd(_mm256_set1_pd(taps.w[0][i]), c00);
    v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_set1_pd(taps.w[1][i]), c01));
    v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_set1_pd(taps.w[2][i]), c10));
    v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_set1_pd(taps.w[3][i]), c11));
    const __m256d magic = _mm256_set1_pd(detail::kRoundMagic);
    const __m128i r = _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(v, magic), magic));  // 0 .. 255 each
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(r, r), r);
    const std::uint32_t all = std::uint32_t(_mm_cvtsi128_si32(bytes));
    out[0] = std::uint8_t(all);
    out[1] = std::uint8_t(all >> 8);
    out[2] = std::uint8_t(all >> 16);
}

void sampleWrapAvx2(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                    const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row)
{
    sampleWrapRun<applyAvx2>(taps, from, to, x0, rowOffset, at, px, out, row);
}

#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f")

// The pixels eight at a time, each in a lane: the four pixels of each tap read as 32-bit words in
// one go, each channel's sum in eight lanes with the steps of WrapSampler::apply, so the bytes
// are the same. The eight are written together; those that wait for the finish are not read and
// are left in `pending` (what is written in their place is written again by the finish before
// anything reads it). A group with a word that would reach past the bitmap's end or into a row
// that may be in flight, and the pixels left over, go through the AVX2 steps.
void sampleWrapAvx512(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                      const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row)
{
    constexpr int kLanes = 8;
    constexpr int kAhead = 2;  // groups prefetched this far ahead
    struct Group {
        __m512i address[4];  // where each tap's pixel is read, as Pixels::at
        __mmask8 settled;    // the lanes taken now
        __mmask8 words;      // the lanes whose four words lie within the bitmap and within rows settled or not written
    };
    const __m512i laneBytes = _mm512_set_epi64(21, 18, 15, 12, 9, 6, 3, 0);
    const __m512i written = _mm512_set1_epi64(std::int64_t(reinterpret_cast<std::uintptr_t>(px.written)));
    const __m512i original = _mm512_set1_epi64(std::int64_t(reinterpret_cast<std::uintptr_t>(px.original)));
    const __m512i finished = _mm512_set1_epi64(std::int64_t(at.finished));
    const __m512i lastWord = _mm512_set1_epi64(std::int64_t(px.bytes) - 4);  // -4 below four bytes: no word fits
    const __m512i wordEnd = _mm512_set1_epi64(3);
    const __m512d magic = _mm512_set1_pd(detail::kRoundMagic);
    const __m256i low = _mm256_set1_epi32(0xff);
    const std::size_t first = rowOffset + std::size_t(x0) * 3;
    // The group from pixel i, its pixels prefetched.
    auto group = [&](int i, Group& g) {
        const __m512i q = _mm512_add_epi64(_mm512_set1_epi64(std::int64_t(first + std::size_t(i) * 3)), laneBytes);
        g.settled = 0xff;
        g.words = 0xff;
        for (int k = 0; k < 4; ++k) {
            const __m512i p = _mm512_loadu_si512(taps.p[k] + i);
            const __mmask8 before = _mm512_cmplt_epu64_mask(p, q);
            const __mmask8 done = _mm512_cmplt_epu64_mask(p, finished);
            g.address[k] = _mm512_add_epi64(_mm512_mask_blend_epi64(before, original, written), p);
            g.settled &= done | static_cast<__mmask8>(~before);
            g.words &= _mm512_cmple_epi64_mask(p, lastWord) &
                       (static_cast<__mmask8>(~done) | _mm512_cmplt_epu64_mask(_mm512_add_epi64(p, wordEnd), finished));
        }
        if (!px.inPlace) g.settled = 0xff;
        alignas(64) std::uint64_t top[kLanes], bottom[kLanes];
        _mm512_store_si512(top, g.address[0]);
        _mm512_store_si512(bottom, g.address[2]);
        for (int l = 0; l < kLanes; ++l) {
            if (!(g.settled >> l & 1)) continue;  // (read at the finish, from rows others may be writing)
            __builtin_prefetch(reinterpret_cast<const void*>(top[l]));
            __builtin_prefetch(reinterpret_cast<const void*>(bottom[l]));
        }
    };
    const int groups = (to - from) / kLanes;
    Group ring[kAhead + 1];
    for (int g = 0; g < std::min(groups, kAhead); ++g) group(from + g * kLanes, ring[g]);
    for (int g = 0; g < groups; ++g) {
        if (g + kAhead < groups) group(from + (g + kAhead) * kLanes, ring[(g + kAhead) % (kAhead + 1)]);
        const Group& now = ring[g % (kAhead + 1)];
        const int i = from + g * kLanes;
        if (now.words != 0xff) {
            sampleWrapAvx2(taps, i, i + kLanes, x0, rowOffset, at, px, out, row);
            continue;
        }
        // (The masked forms with every lane set: the plain ones leave GCC 12 warning of an
        // undefined first operand.)
        __m256i word[4];
        __m512d weight[4];
        for (int k = 0; k < 4; ++k) {
            word[k] = _mm512_mask_i64gather_epi32(_mm256_setzero_si256(), now.settled, now.address[k], nullptr, 1);
            weight[k] = _mm512_maskz_cvtps_pd(0xff, _mm256_loadu_ps(taps.w[k] + i));
        }
        __m256i pixel = _mm256_setzero_si256();
        for (int c = 0; c < 3; ++c) {
            auto channel = [&](int k) { return _mm512_maskz_cvtepi32_pd(0xff, _mm256_and_si256(_mm256_srli_epi32(word[k], 8 * c), low)); };
            __m512d v = _mm512_mul_pd(weight[0], channel(0));
            v = _mm512_add_pd(v, _mm512_mul_pd(weight[1], channel(1)));
            v = _mm512_add_pd(v, _mm512_mul_pd(weight[2], channel(2)));
            v = _mm512_add_pd(v, _mm512_mul_pd(weight[3], channel(3)));
            const __m256i r = _mm512_maskz_cvttpd_epi32(0xff, _mm512_sub_pd(_mm512_add_pd(v, magic), magic));  // 0 .. 255 each
            pixel = _mm256_or_si256(pixel, _mm256_slli_epi32(r, 8 * c));
        }
        // The eight pixels' three bytes each, one after the other: twelve bytes from each half.
        const __m256i packed = _mm256_shuffle_epi8(pixel, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1,
                                                                           2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
        std::uint8_t* const to8 = out + std::size_t(x0 + i) * 3;
        const __m128i halves[2] = {_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1)};
        for (int h = 0; h < 2; ++h) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to8 + 12 * h), halves[h]);
            const std::uint32_t rest = std::uint32_t(_mm_extract_epi32(halves[h], 2));
            std::memcpy(to8 + 12 * h + 8, &rest, 4);
        }
        if (now.settled != 0xff)
            for (int l = 0; l < kLanes; ++l)
                if (!(now.settled >> l & 1)) row.pending.emplace_back(x0 + i + l, taps[i + l]);
    }
    sampleWrapAvx2(taps, from + groups * kLanes, to, x0, rowOffset, at, px, out, row);
}

#pragma GCC pop_options
#endif

struct Sampling {
    detail::WrapSampling way;
    SampleWrap run;
};

// The way nearest to `way` this processor has.
Sampling samplingFor([[maybe_unused]] detail::WrapSampling way)
{
    using detail::WrapSampling;
#ifdef QUORBEL_VECTOR_SAMPLING
    if (way == WrapSampling::Eight && __builtin_cpu_supports("avx512f")) return {WrapSampling::Eight, &sampleWrapAvx512};
    if (way != WrapSampling::Plain && __builtin_cpu_supports("avx2")) return {WrapSampling::Channels, &sampleWrapAvx2};
#endif
    return {WrapSampling::Plain, &sampleWrapPlain};
}

// The sampling in use: the fastest this processor has, unless a test set another.
std::atomic<SampleWrap> wrapSampling{nullptr};

SampleWrap currentWrapSampling()
{
    SampleWrap run = wrapSampling.load(std::memory_order_relaxed);
    if (!run) {
        run = samplingFor(detail::WrapSampling::Eight).run;
        wrapSampling.store(run, std::memory_order_relaxed);
    }
    return run;
}

} // namespace

detail::WrapSampling detail::SetWrapSampling(WrapSampling way)
{
    const Sampling taken = samplingFor(way);
    wrapSampling.store(taken.run, std::memory_order_relaxed);
    return taken.way;
}

namespace {

// Every destination pixel, row by row and left to right, sampled at its source point. rowPoints(y)
// gives the points of row y: called as points(dx, dy, sx, sy, n) for the row's chunks from the
// left, dx[i] the offsets of n pixels from the centre (cx, cy) across and dy the row's, it fills
// sx and sy; whatever it carries from pixel to pixel must start as the pixels before the row
// leave it.
template <typename RowPoints>
void radialMap(const Bitmap24& source, Bitmap24& dest, const Pixels& px, float cx, float cy, int threads, RowPoints rowPoints)
{
    using Tap = WrapSampler::Tap;
    const WrapSampler sampler(source);
    const int wd = dest.width(), hd = dest.height();
    std::vector<AheadRow<Tap>> rows = aheadRows<Tap>(wd, hd, px.buffered);
    std::vector<float> dxs(static_cast<std::size_t>(wd));
    for (int x = 0; x < wd; ++x) dxs[std::size_t(x)] = float(x) - cx;
    auto apply = [&](const Tap& t, std::uint8_t* out, std::size_t q) { WrapSampler::apply(t, out, px, q); };
    auto prefetch = [&](const Tap& t, std::size_t q) { WrapSampler::prefetch(t, px, q); };
    const SampleWrap sample = currentWrapSampling();
    detail::RunRowPipeline(
        hd, detail::ThreadsFor(threads), int(rows.size()),
        [&](int y, int slot) {
            AheadRow<Tap>& row = rows[std::size_t(slot)];
            row.clear();
            auto points = rowPoints(y);
            const float dy = float(y) - cy;
            const Settled at(y, dest.stride());
            std::uint8_t* const out = px.buffered ? row.values.data() : dest.row(y);
            float sx[kChunk], sy[kChunk];
            WrapSampler::Taps taps;
            for (int x0 = 0; x0 < wd; x0 += kChunk) {
                const int n = std::min(kChunk, wd - x0);
                points(dxs.data() + x0, dy, sx, sy, n);
                sampler.taps(sx, sy, taps, n);
                sample(taps, 0, n, x0, std::size_t(y) * dest.stride(), at, px, out, row);
            }
        },
        [&](int y, int slot) {
            if (px.inPlace)
                finishRow(rows[std::size_t(slot)], wd, dest.row(y), std::size_t(y) * dest.stride(), px.buffered, apply, prefetch);
        });
}

// FishEye's m, kept from pixel to pixel: set anew at a pixel at distance r (not 0) unless r is
// the focal length f or the ratio comes out 0. True when it was set.
bool fishStep(float f, float r, float& m)
{
    if (f != 0.0f && r != f) {
        const float ratio = 1.0f / (1.0f - r / f) - 1.0f;
        if (ratio != 0.0f) {
            m = ratio * f / 2.0f;
            return true;
        }
    }
    return false;
}

} // namespace

void TvelPaintFX::FishEye(const Bitmap24& source, Bitmap24& dest, double amount, int threads, Reads reads)
{
    if (source.empty()) return leaveAsItIs(source, dest, reads);
    const Pixels px = pixelsFor(source, dest, reads);
    if (dest.empty()) return;
    const float cx = float(source.width()) / 2.0f, cy = float(source.height()) / 2.0f;
    const float f = float(amount * dest.width());
    // m as each row starts: as the last pixel that set it left it (0 before any). Found from the
    // right of each row before, usually at its last pixel.
    const int wd = dest.width(), hd = dest.height();
    std::vector<float> rowStart(std::size_t(hd), 0.0f);
    float carried = 0.0f;
    for (int y = 0; y < hd && f != 0.0f; ++y) {
        rowStart[std::size_t(y)] = carried;
        const float dy = float(y) - cy;
        for (int x = wd - 1; x >= 0; --x) {
            const float dx = float(x) - cx;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r != 0.0f && fishStep(f, r, carried)) break;
        }
    }
    radialMap(source, dest, px, cx, cy, threads, [&](int y) {
        return [f, cx, cy, m = rowStart[std::size_t(y)]](const float* dx, float dy, float* sx, float* sy, int n) mutable {
            detail::FishEyePoints(dx, dy, cx, cy, f, m, sx, sy, n);
        };
    });
}

void TvelPaintFX::Twist(const Bitmap24& source, Bitmap24& dest, int amount, int threads, Reads reads)
{
    if (amount == 0 || source.empty()) return leaveAsItIs(source, dest, reads);
    const Pixels px = pixelsFor(source, dest, reads);
    if (dest.empty()) return;
    const float cx = float(source.width() - 1) / 2.0f, cy = float(source.height() - 1) / 2.0f;
    const float a = float(amount);
    radialMap(source, dest, px, cx, cy, threads, [&](int) {
        return [a, cx, cy](const float* dx, float dy, float* sx, float* sy, int n) { detail::TwistPoints(dx, dy, cx, cy, a, sx, sy, n); };
    });
}

namespace {

// Rotate's bilinear sample: pCE, pC2E (the pixel to its right), pCE2 (below), pC2E2 at the
// fractions fx and fy. All four are read before `d` is written: `d` may be one of them.
inline void rotateSample(const std::uint8_t* pCE, const std::uint8_t* pC2E, const std::uint8_t* pCE2,
                         const std::uint8_t* pC2E2, double fx, double fy, std::uint8_t* d)
{
    int out[3];
    for (int k = 0; k < 3; ++k) {
        const double top = fx * (pC2E[k] - pCE[k]) + pCE[k];
        const double bottom = fx * (pC2E2[k] - pCE2[k]) + pCE2[k];
        out[k] = ClampByte(roundHalfEvenNear(top + fy * (bottom - top)));  // within -255 .. 510
    }
    d[0] = std::uint8_t(out[0]);
    d[1] = std::uint8_t(out[1]);
    d[2] = std::uint8_t(out[2]);
}

struct RotateTap {
    std::size_t pCE, pC2E, pCE2, pC2E2;  // byte offsets in the source
    double fx, fy;
};

} // namespace

void TvelPaintFX::Rotate(const Bitmap24& source, Bitmap24& dest, int x0, int y0, double angle, int threads, Reads reads)
{
    if (source.empty()) return leaveAsItIs(source, dest, reads);
    const Pixels px = pixelsFor(source, dest, reads);
    if (dest.empty()) return;
    const int ws = source.width(), hs = source.height();
    const int wd = dest.width(), hd = dest.height();
    const double e = -angle * kPi / 180.0;
    const double s = std::sin(e), c = std::cos(e);
    const int gx = (wd - ws) / 2, gy = (hd - hs) / 2;
    std::vector<AheadRow<RotateTap>> rows = aheadRows<RotateTap>(wd, hd, px.buffered);
    auto apply = [&](const RotateTap& t, std::uint8_t* d, std::size_t q) {
        rotateSample(px.at(t.pCE, q), px.at(t.pC2E, q), px.at(t.pCE2, q), px.at(t.pC2E2, q), t.fx, t.fy, d);
    };
    auto prefetch = [&](const RotateTap& t, std::size_t q) {
        __builtin_prefetch(px.at(t.pCE, q));
        __builtin_prefetch(px.at(t.pCE2, q));
    };
    detail::RunRowPipeline(
        hd, detail::ThreadsFor(threads), int(rows.size()),
        [&](int i, int slot) {
            AheadRow<RotateTap>& row = rows[std::size_t(slot)];
            row.clear();
            std::uint8_t* const out = px.buffered ? row.values.data() : dest.row(i);
            const std::size_t q0 = std::size_t(i) * dest.stride();
            const Settled at(i, dest.stride());
            const std::size_t stride = source.stride();
            const double v = 2.0 * i - 2.0 * y0 + 1.0;
            RotateTap taps[kChunk];
            int cols[kChunk];
            for (int j0 = 0; j0 < wd; j0 += kChunk) {
                const int end = std::min(wd, j0 + kChunk);
                int n = 0;
                for (int j = j0; j < end; ++j) {
                    const double u = 2.0 * j - 2.0 * x0 + 1.0;
                    const double X = (c * u - s * v - 1.0) / 2.0 + x0 - gx;
                    const double Y = (s * u + c * v - 1.0) / 2.0 + y0 - gy;
                    bool inside = X >= -1.0 && X < ws + 1.0 && Y >= -1.0 && Y < hs + 1.0;
                    // Inside, both lie within -1 .. the source's size + 1.
                    const int C = inside ? int(roundHalfEvenNear(X)) : 0;
                    inside = inside && C >= 0 && C < ws;
                    const int E = inside ? int(roundHalfEvenNear(Y)) : 0;
                    inside = inside && E >= 0 && E < hs;
                    if (!inside) {
                        // Left as it is: in place, its present value (not written yet) is the one to keep.
                        if (px.inPlace) std::memcpy(out + std::size_t(j) * 3, px.original + q0 + std::size_t(j) * 3, 3);
                        continue;
                    }
                    const int E2 = ClampInt(E + 1, 0, hs - 1), C2 = ClampInt(C + 1, 0, ws - 1);
                    taps[n] = RotateTap{std::size_t(E) * stride + std::size_t(C) * 3, std::size_t(E) * stride + std::size_t(C2) * 3,
                                        std::size_t(E2) * stride + std::size_t(C) * 3,
                                        std::size_t(E2) * stride + std::size_t(C2) * 3, X - C, Y - E};
                    cols[n++] = j;
                }
                sampleAhead(
                    row, 0, n, q0, px.inPlace, out, [&](int k) { return cols[k]; },
                    [&](int k, std::uint8_t* pixel, std::size_t q) { apply(taps[k], pixel, q); },
                    [&](int k, std::size_t q) { prefetch(taps[k], q); },
                    [&](int k, std::size_t q) {
                        const RotateTap& t = taps[k];
                        return at(t.pCE, q) && at(t.pC2E, q) && at(t.pCE2, q) && at(t.pC2E2, q);
                    },
                    [&](int k) { return taps[k]; });
            }
        },
        [&](int i, int slot) {
            if (px.inPlace) finishRow(rows[std::size_t(slot)], wd, dest.row(i), std::size_t(i) * dest.stride(), px.buffered, apply, prefetch);
        });
}

void TvelPaintFX::Wave(Bitmap24& bitmap, int r, int q, int mode)
{
    if (r <= 0 || bitmap.empty()) return;
    const int w = bitmap.width(), h = bitmap.height();
    const std::int64_t firstRow = std::int64_t(h) - 2 * std::int64_t(r) - 1;
    if (firstRow < r) return;
    const Bitmap24 work = bitmap;
    const double k = (kPi / 2.0) / r;
    // The offset used at each column: 0 at the first, then Round(r x s) of the column before.
    std::vector<int> g(std::size_t(w), 0);
    for (int f = 0; f + 1 < w; ++f) {
        double s;
        if (mode == 1)
            s = std::sin(f * k) * std::cos(f * k);
        else if (mode == 2)
            s = std::sin(f * k) * std::sin(q * k * f);
        else
            s = std::sin(f * k);
        g[std::size_t(f) + 1] = fastRound(r * s);
    }
    for (std::int64_t y = firstRow; y >= r; --y) {
        const std::uint8_t* src = work.row(int(y));
        for (int f = 0; f < w; ++f)
            std::memcpy(bitmap.pixelPtr(f, int(y + r + g[std::size_t(f)])), src + std::size_t(f) * 3, 3);
    }
}

namespace {

enum class WingsKind { Deep, Down, Up, Fold, Touche, Flyer, Flipover, Wavy };

void wings(const Bitmap24& source, Bitmap24& dest, double x, int a, WingsKind kind, int threads)
{
    if (x == 0.0 || std::isnan(x) || a == 0 || source.empty()) return;
    if (&dest != &source) dest = source;  // sized like the source, with its pixels
    const int w = dest.width(), h = dest.height();

    // The row term b (from i mod a) and the column term e (from d mod a).
    auto rowTerm = [&](int i) {
        const double m = i % a;
        switch (kind) {
        case WingsKind::Fold:
        case WingsKind::Flipover: return std::sin(m / x);
        case WingsKind::Wavy: return std::sin(m / x) * std::cos(1.5 * m / x);
        default: return std::cos(m / x);
        }
    };
    auto columnTerm = [&](int d) {
        const double n = d % a;
        switch (kind) {
        case WingsKind::Fold: return -x * std::cos(n / x);
        case WingsKind::Flyer: return -std::tan(n / x) / x;
        case WingsKind::Flipover: return -std::tan(n / x) / (x * x);
        case WingsKind::Wavy: return -x * std::sin(2 * n / x) * std::cos(n / x);
        default: return -x * std::sin(n / x);
        }
    };
    std::vector<double> e(static_cast<std::size_t>(w));
    for (int d = 0; d < w; ++d) e[std::size_t(d)] = columnTerm(d);

    // The Round of the absolute value, when it is below the limit; -1 otherwise.
    auto target = [](double v, int limit) -> int {
        v = std::fabs(v);
        if (!(v < double(limit))) return -1;
        const int t = fastRound(v);
        return t < limit ? t : -1;
    };

    // Row k's arithmetic (worked out ahead): for each pixel n, the byte offset in the destination
    // it is written to, or -1 when it is not. The copies themselves are made on the calling thread
    // in the order of the one-thread loop: in place, a source pixel may be one written before.
    const bool reverse = kind == WingsKind::Touche;
    const std::size_t dstride = dest.stride(), sstride = source.stride();
    const int slots = rowsInFlight(std::size_t(w) * sizeof(std::int64_t), h);
    auto targets = std::vector<std::vector<std::int64_t>>(std::size_t(slots), std::vector<std::int64_t>(std::size_t(w)));
    std::uint8_t* const out = dest.bits();
    const std::uint8_t* const in = source.bits();
    detail::RunRowPipeline(
        h, detail::ThreadsFor(threads), slots,
        [&](int k, int slot) {
            std::int64_t* const to = targets[std::size_t(slot)].data();
            const int i = reverse ? h - 1 - k : k;
            const double b = rowTerm(i);
            const double xb = x * b;
            for (int n = 0; n < w; ++n) {
                const int d = reverse ? w - 1 - n : n;
                const double ed = e[std::size_t(d)];
                double rowExpr, colExpr;
                switch (kind) {
                case WingsKind::Down:
                    rowExpr = i + xb - ed;
                    colExpr = d + ed - xb;
                    break;
                case WingsKind::Up:
                    rowExpr = i - xb + ed;
                    colExpr = d - ed + xb;
                    break;
                default:
                    rowExpr = i + xb + ed;
                    colExpr = d + xb + ed;
                    break;
                }
                to[n] = -1;
                const int row = target(rowExpr, h);
                if (row < 0) continue;
                const int col = target(colExpr, w);
                if (col < 0) continue;
                to[n] = std::int64_t(std::size_t(row) * dstride + std::size_t(col) * 3);
            }
        },
        [&](int k, int slot) {
            const std::int64_t* const to = targets[std::size_t(slot)].data();
            const int i = reverse ? h - 1 - k : k;
            const std::uint8_t* const from = in + std::size_t(i) * sstride;
            for (int n = 0; n < w; ++n) {
                if (to[n] < 0) continue;
                const int d = reverse ? w - 1 - n : n;
                // The source pixel as it is now: with one bitmap, possibly one already written.
                std::memmove(out + to[n], from + std::size_t(d) * 3, 3);
            }
        });
}

} // namespace

void TvelPaintFX::WingsDeep(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Deep, t); }
void TvelPaintFX::WingsDown(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Down, t); }
void TvelPaintFX::WingsUp(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Up, t); }
void TvelPaintFX::WingsFold(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Fold, t); }
void TvelPaintFX::WingsTouche(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Touche, t); }
void TvelPaintFX::WingsFlyer(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Flyer, t); }
void TvelPaintFX::WingsFlipover(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Flipover, t); }
void TvelPaintFX::WingsWavy(const Bitmap24& s, Bitmap24& d, double x, int a, int t) { wings(s, d, x, a, WingsKind::Wavy, t); }

void TvelPaintFX::Squeeze(const Bitmap24& source, Bitmap24& dest, int a, int mode)
{
    if (source.empty() || dest.empty()) return;
    const int w = source.width(), h = source.height();
    if (h <= 1 || mode < 7 || mode > 13) return;
    if (a > w / 2) a = w / 2;
    if (a < 0) a = 0;
    Bitmap24 buffer(w, 1);
    const int half = w / 2;
    for (int y = 0; y < h; ++y) {
        std::memcpy(buffer.row(0), source.row(y), source.stride());
        const double turn = double(y) / double(h - 1) * kPi;
        int left = 0, right = w, u = 0;
        switch (mode) {
        case 7: left = a; right = w - a; break;
        case 8: u = fastRound(double(a) * (h - y - 1) / h); left = u; right = w - u; break;
        case 9: u = fastRound(double(a) * y / h); left = u; right = w - u; break;
        case 10: u = fastRound(a * std::fabs(std::cos(turn))); left = u; right = w - u; break;
        case 11: u = fastRound(a * std::fabs(std::sin(turn))); left = u; right = w - u; break;
        case 12: u = fastRound(a * std::fabs(std::sin(turn))); left = half - u; right = half + u; break;
        default: u = fastRound(std::fabs(std::sin(double(y) / double(h - 1) * 2 * kPi)) * a); left = half - u; right = half + u; break;
        }
        StretchDraw(buffer, dest, Rect{left, y, right, y + 1});
    }
}

void TvelPaintFX::SplitRound(const Bitmap24& source, Bitmap24& dest, int a, int mode)
{
    if (source.empty() || dest.empty()) return;
    if (a <= 0) {
        Draw(source, dest, 0, 0);
        return;
    }
    const int w = source.width(), h = source.height();
    if (h <= 1 || (mode != 14 && mode != 15)) return;
    const int half = w / 2;
    if (a > half) a = half;
    if (half == 0) return;
    Bitmap24 left(half, 1), right(half, 1);
    for (int y = 0; y < h; ++y) {
        std::memcpy(left.row(0), source.row(y), left.stride());
        std::memcpy(right.row(0), source.pixelPtr(half, y), right.stride());
        const double turn = double(y) / double(h - 1) * kPi;
        const int ww = mode == 14 ? fastRound(a * std::fabs(std::sin(turn))) : fastRound(std::fabs(std::cos(turn)) * a);
        StretchDraw(left, dest, Rect{0, y, ww, y + 1});
        StretchDraw(right, dest, Rect{w - ww - 1, y, w - 1, y + 1});
    }
}

void TvelPaintFX::Plasma(const Bitmap24& first, const Bitmap24& second, Bitmap24& dest, int p, int t)
{
    PlasmaRows(first, second, dest, p, t, 0, dest.height());
}

void TvelPaintFX::PlasmaRows(const Bitmap24& first, const Bitmap24& second, Bitmap24& dest, int p, int t, int top, int bottom)
{
    if (first.empty()) return;
    if (p < 5) p = 5;
    if (t < 10) t = 10;
    int DX[256], DY[256];
    for (int k = 0; k < 256; ++k) {
        DX[k] = fastRound(-p * std::sin(double(k) / t));
        DY[k] = fastRound(p * std::cos(double(k) / t));
    }
    const int w = first.width(), h = first.height();
    const int wr = std::min({w, second.width(), dest.width()});
    const int hr = std::min({h, second.height(), dest.height()});
    for (int y = std::max(0, top); y < std::min(hr, bottom); ++y) {
        for (int x = 0; x < wr; ++x) {
            const int k = second.pixelPtr(x, y)[0];
            const std::int64_t sx = std::int64_t(x) + DX[k], sy = std::int64_t(y) + DY[k];
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                std::memmove(dest.pixelPtr(x, y), first.pixelPtr(int(sx), int(sy)), 3);
        }
    }
}

} // namespace effects
