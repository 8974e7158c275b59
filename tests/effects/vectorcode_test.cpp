// The effects' vector paths against their plain paths (effects/vectorcode.h): the same bytes for
// every effect that has both, on sizes that end off the vectors' widths. (FishEye and Twist:
// threaded_distort_test.cpp, against the plain one-pixel-at-a-time versions as well.)
#include "effects/paintfx.h"
#include "effects/random.h"
#include "effects/resample.h"
#include "effects/vectorcode.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace effects;
using namespace fx_test;

TEST(VectorCode, SameBytesAsThePlainPaths)
{
    struct Case {
        std::string name;
        std::function<void(Bitmap24&)> run;
    };
    std::vector<Case> cases;
    // The noise: amounts with the generator's range below 2^31 and beyond it, rows that end off a
    // round of eight draws.
    for (std::uint32_t amount : {1u, 2u, 77u, 255u, 600u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        cases.push_back(
            {"colour noise " + std::to_string(amount), [amount](Bitmap24& b) { TvelPaintFX::AddColorNoise(b, amount); }});
        cases.push_back(
            {"mono noise " + std::to_string(amount), [amount](Bitmap24& b) { TvelPaintFX::AddMonoNoise(b, amount); }});
    }
    // The resampling, larger and smaller, with the filters of negative lobes (sums beyond 0..255).
    const std::pair<ResampleFilter, float> filters[] = {
        {BoxFilter, 0.5f}, {TriangleFilter, 1.0f}, {Lanczos3Filter, 3.0f}, {MitchellFilter, 2.0f}, {SplineFilter, 2.0f}};
    for (auto [filter, support] : filters)
        for (auto [w, h] : {std::pair{61, 45}, std::pair{17, 9}, std::pair{1, 30}, std::pair{130, 3}})
            cases.push_back({"resample to " + std::to_string(w) + "x" + std::to_string(h) + " support " + std::to_string(support),
                             [filter, support, w, h](Bitmap24& b) {
                                 Bitmap24 out(w, h);
                                 ResampleStretch(b, out, filter, support);
                                 b = out;
                             }});
    for (const Bitmap24& picture : {photo(37, 23, 3), noise(33, 17, 4)}) {
        for (const Case& c : cases) {
            Bitmap24 plain = picture, vector = picture;
            SetRandSeed(1234);
            detail::SetVectorCode(false);
            c.run(plain);
            const std::uint32_t seedAfter = RandSeed();
            SetRandSeed(1234);
            detail::SetVectorCode(true);
            c.run(vector);
            EXPECT_EQ(vector, plain) << c.name << " on " << picture.width() << "x" << picture.height();
            EXPECT_EQ(RandSeed(), seedAfter) << c.name;
        }
    }
    detail::SetVectorCode(true);
}
