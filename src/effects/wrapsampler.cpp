#include "effects/wrapsampler.h"

#include "effects/vectorcode.h"

namespace effects::detail {

// One pixel at a time: sampleAhead with WrapSampler::apply.
void SampleWrapPlain(const WrapSampler::Taps& taps, int from, int to, int x0, std::size_t rowOffset, const Settled& at,
                     const Pixels& px, std::uint8_t* out, AheadRow<WrapSampler::Tap>& row)
{
    sampleAhead(
        row, from, to, rowOffset, px.inPlace, out, [x0](int i) { return x0 + i; },
        [&](int i, std::uint8_t* pixel, std::size_t q) { WrapSampler::apply(taps[i], pixel, px, q); },
        [&](int i, std::size_t q) { prefetchTaps(taps, i, px, q); },
        [&](int i, std::size_t q) { return settledTaps(taps, i, at, q); }, [&](int i) { return taps[i]; });
}

SampleWrap WrapSampling() { return UseVectorCode() ? &SampleWrapVector : &SampleWrapPlain; }

} // namespace effects::detail
