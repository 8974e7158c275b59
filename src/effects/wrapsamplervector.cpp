// The wrap sampler's vector path: the samples of a chunk in plain loops over the whole chunk that
// the compiler turns into vector code (vectorcode.h), with the bytes of the plain path.
#include "effects/vectorcode.h"
#include "effects/wrapsampler.h"

#include <cstring>

namespace effects::detail {

namespace {

// The channels of n pixels from their four source pixels' bytes (word[k][i]: pixel k of sample i,
// blue, green and red in its low three bytes) and the taps' weights: each channel the sum of the
// four weight products rounded, as WrapSampler::apply works it out (the sum lies within 0..255).
[[gnu::always_inline]] inline void channelsSteps(const std::uint32_t (*__restrict word)[kPolarChunk],
                                                 const float (*__restrict w)[kPolarChunk], int from, int to,
                                                 std::uint8_t* __restrict out)
{
    std::uint8_t channels[3][kPolarChunk];
    for (int c = 0; c < 3; ++c)
        for (int i = from; i < to; ++i) {
            auto channel = [&](int k) { return double(std::int32_t((word[k][i] >> (8 * c)) & 0xffu)); };
            const double v = double(w[0][i]) * channel(0) + double(w[1][i]) * channel(1) + double(w[2][i]) * channel(2) +
                             double(w[3][i]) * channel(3);
            channels[c][i] = std::uint8_t(std::int32_t((v + kRoundMagic) - kRoundMagic));
        }
    for (int i = from; i < to; ++i)
        for (int c = 0; c < 3; ++c) out[std::size_t(i) * 3 + std::size_t(c)] = channels[c][i];
}

QUORBEL_VECTOR_CLONES void channelsClones(const std::uint32_t (*word)[kPolarChunk], const float (*w)[kPolarChunk], int from,
                                          int to, std::uint8_t* out)
{
    channelsSteps(word, w, from, to, out);
}

// The source pixel at byte offset p as pixel q reads it, in the low three bytes: read as one word
// where its fourth byte lies in the bitmap and, in place, in a row finished or not written yet
// (never in a row another thread may be writing), else byte by byte.
inline std::uint32_t pixelWord(const Pixels& px, const Settled& at, std::size_t p, std::size_t q)
{
    const std::uint8_t* a = px.at(p, q);
    if (p + 4 <= px.bytes && (!px.inPlace || p + 4 <= at.finished || p >= q)) {
        std::uint32_t word;
        std::memcpy(&word, a, 4);
        return word;
    }
    return std::uint32_t(a[0]) | std::uint32_t(a[1]) << 8 | std::uint32_t(a[2]) << 16;
}

} // namespace

// The source pixels are read one sample after the other (those of a pixel that waits for the
// finish are not read: it is worked out from zeros, and written over by the finish before anything
// reads it), the channels worked out for the whole run in vector code, the waiting pixels then
// left in the row's pending pixels in order.
void SampleWrapVector(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                      const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row)
{
    const std::size_t first = rowOffset + std::size_t(x0) * 3;
    std::uint32_t word[4][kPolarChunk];
    bool waits = false;
    for (int i = from; i < std::min(to, from + kPrefetchAhead); ++i) prefetchTaps(taps, i, px, first + std::size_t(i) * 3);
    for (int i = from; i < to; ++i) {
        if (i + kPrefetchAhead < to) prefetchTaps(taps, i + kPrefetchAhead, px, first + std::size_t(i + kPrefetchAhead) * 3);
        const std::size_t q = first + std::size_t(i) * 3;
        if (px.inPlace && !settledTaps(taps, i, at, q)) {
            for (int k = 0; k < 4; ++k) word[k][i] = 0;
            waits = true;
            continue;
        }
        for (int k = 0; k < 4; ++k) word[k][i] = pixelWord(px, at, taps.p[k][i], q);
    }
    channelsClones(word, taps.w, from, to, out + std::size_t(x0) * 3);
    if (!waits) return;
    for (int i = from; i < to; ++i) {
        const std::size_t q = first + std::size_t(i) * 3;
        if (!settledTaps(taps, i, at, q)) row.pending.emplace_back(x0 + i, taps[i]);
    }
}

} // namespace effects::detail
