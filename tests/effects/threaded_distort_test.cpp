// FishEye, Twist, Rotate and the wings work out rows ahead on threads and write in order on the calling
// thread: whatever the thread count, the bytes must be those of the plain one-pixel-at-a-time
// versions, in place above all (later pixels read the ones written before them) and with
// separate bitmaps. The sizes reach past the rows in flight (32) and end off their multiples.
#include "effects/distortmath.h"
#include "effects/vectorcode.h"
#include "effects/paintfx.h"
#include "fixtures.h"
#include "platform/workpool.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

using namespace effects;
using namespace fx_test;

namespace {

const std::pair<int, int> sizes[] = {{1, 1}, {1, 40}, {40, 1}, {7, 3}, {10, 10}, {33, 70}, {64, 65}, {13, 97}};
const int threadCounts[] = {1, 3, 8};

struct Case {
    std::string name;
    // The routine on `threads` threads, and the plain version (none where the plain version's
    // conversions are undefined, NaN coordinates: then the routine on one thread).
    std::function<void(const Bitmap24&, Bitmap24&, int threads)> mine;
    std::function<void(const Bitmap24&, Bitmap24&)> ref;
    // FishEye, Twist and Rotate: the routine from a source into another bitmap, read as in place.
    std::function<void(const Bitmap24&, Bitmap24&, int threads)> asInPlace = {};
};

// Twist's bar runs 1..50; FishEye's amount is the bar / 100 (beyond it: the carried factor with no
// change for whole rows, and NaN); Rotate's centre may lie off the picture.
std::vector<Case> cases(int w, int h)
{
    std::vector<Case> out;
    for (int a : {1, 2, 10, 50, -9, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        out.push_back({"Twist " + std::to_string(a),
                       [a](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::Twist(s, d, a, t); },
                       [a](const Bitmap24& s, Bitmap24& d) { fx_ref::Twist(s, d, a); },
                       [a](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::Twist(s, d, a, t, Reads::AsInPlace); }});
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (double k : {0.0, 0.3, 0.5, 0.6, 1.0, 2.0, -0.4, 1e12, inf, nan}) {
        Case c{"FishEye " + std::to_string(k), [k](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::FishEye(s, d, k, t); },
               [k](const Bitmap24& s, Bitmap24& d) { fx_ref::FishEye(s, d, k); },
               [k](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::FishEye(s, d, k, t, Reads::AsInPlace); }};
        if (std::isnan(k)) c.ref = [k](const Bitmap24& s, Bitmap24& d) { TvelPaintFX::FishEye(s, d, k, 1); };
        out.push_back(c);
    }
    struct Turn {
        int x, y;
        double angle;
    };
    for (Turn r : {Turn{w / 2, h / 2, 30.0}, Turn{0, 0, 90.0}, Turn{-50, h / 3, 45.0}, Turn{3 * w, -h, 200.0},
                   Turn{w / 2, h / 2, 0.0}, Turn{1, 1, -720.5}, Turn{w - 1, h - 1, 1e9}, Turn{2, 2, nan}})
        out.push_back(
            {"Rotate " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.angle),
             [r](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::Rotate(s, d, r.x, r.y, r.angle, t); },
             [r](const Bitmap24& s, Bitmap24& d) { fx_ref::Rotate(s, d, r.x, r.y, r.angle); },
             [r](const Bitmap24& s, Bitmap24& d, int t) { TvelPaintFX::Rotate(s, d, r.x, r.y, r.angle, t, Reads::AsInPlace); }});
    // The wings, in the reference's order of kinds: the bar's period 1..400 and the extra bar's
    // scale 1..300, with a fraction and a negative scale beside them.
    using WingsFn = void (*)(const Bitmap24&, Bitmap24&, double, int, int);
    const WingsFn wings[] = {&TvelPaintFX::WingsDeep,     &TvelPaintFX::WingsDown,   &TvelPaintFX::WingsUp,
                             &TvelPaintFX::WingsFold,     &TvelPaintFX::WingsTouche, &TvelPaintFX::WingsFlyer,
                             &TvelPaintFX::WingsFlipover, &TvelPaintFX::WingsWavy};
    for (int kind = 0; kind < 8; ++kind)
        for (int a : {1, 3, 40, 150, 400})
            for (double x : {1.0, 10.0, 150.0, 300.0, 0.5, -7.0}) {
                const WingsFn f = wings[kind];
                out.push_back({"Wings " + std::to_string(kind) + " x " + std::to_string(x) + " a " + std::to_string(a),
                               [f, x, a](const Bitmap24& s, Bitmap24& d, int t) { f(s, d, x, a, t); },
                               [kind, x, a](const Bitmap24& s, Bitmap24& d) { fx_ref::Wings(s, d, x, a, kind); }});
            }
    return out;
}

} // namespace

TEST(ThreadedDistortions, SameBytesAsThePlainVersionsInPlaceAndSeparate)
{
    std::uint32_t seed = 11;
    for (auto [w, h] : sizes) {
        const Bitmap24 picture = noise(w, h, seed++);
        // Separate bitmaps: a destination of other contents (Rotate: also of another size).
        const Bitmap24 other = noise(w, h, seed++), wider = noise(w + 5, h + 2, seed++);
        for (const Case& c : cases(w, h)) {
            Bitmap24 refInPlace = picture, refSeparate = other, refWider = wider;
            c.ref(refInPlace, refInPlace);
            c.ref(picture, refSeparate);
            const bool rotate = c.name.rfind("Rotate", 0) == 0;
            if (rotate) c.ref(picture, refWider);
            for (int threads : threadCounts) {
                const std::string at =
                    c.name + " " + std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(threads) + " threads";
                Bitmap24 inPlace = picture, separate = other;
                c.mine(inPlace, inPlace, threads);
                c.mine(picture, separate, threads);
                EXPECT_EQ(inPlace, refInPlace) << at << ", in place";
                EXPECT_EQ(separate, refSeparate) << at << ", separate";
                if (rotate) {
                    Bitmap24 wide = wider;
                    c.mine(picture, wide, threads);
                    EXPECT_EQ(wide, refWider) << at << ", into a larger bitmap";
                }
                // Read as in place into another bitmap (of the size or not): the in-place result,
                // the source untouched.
                if (c.asInPlace) {
                    for (const Bitmap24& start : {other, wider, Bitmap24()}) {
                        Bitmap24 dest = start;
                        c.asInPlace(picture, dest, threads);
                        EXPECT_EQ(dest, refInPlace) << at << ", as in place into " << start.width() << "x" << start.height();
                    }
                }
            }
        }
    }
}

// The default count (one thread per processor) gives the same bytes as one thread, on a picture
// with many rows in flight at once.
TEST(ThreadedDistortions, DefaultCountGivesTheOneThreadBytes)
{
    const Bitmap24 picture = photo(301, 203, 5);
    for (const Case& c : cases(301, 203)) {
        Bitmap24 one = picture, many = picture;
        c.mine(one, one, 1);
        c.mine(many, many, 0);
        EXPECT_EQ(many, one) << c.name;
    }
}

// A very wide picture has fewer rows in flight than a tall one (their memory is bounded): the
// ring of rows wraps sooner, the bytes stay the same.
TEST(ThreadedDistortions, AVeryWidePictureKeepsTheBytes)
{
    const Bitmap24 picture = noise(300000, 5, 3);
    Bitmap24 mine = picture, ref = picture;
    TvelPaintFX::Twist(mine, mine, 7, 3);
    fx_ref::Twist(ref, ref, 7);
    EXPECT_EQ(mine, ref) << "twist";
    mine = picture;
    ref = picture;
    TvelPaintFX::Rotate(mine, mine, 150000, 2, 0.001, 3);
    fx_ref::Rotate(ref, ref, 150000, 2, 0.001);
    EXPECT_EQ(mine, ref) << "rotate";
}

// Read as in place, the destination is what a copy of the source would be after the routine:
// the source's size, pixels and flags where the routine leaves the picture as it is, and the
// source itself is never written.
TEST(ThreadedDistortions, ReadAsInPlaceTheDestinationIsTheWorkedCopy)
{
    Bitmap24 picture = photo(90, 70, 4);
    picture.transparent = true;
    picture.transparentColor = ColorRef(0x00123456);
    const Bitmap24 before = picture;
    using Run = std::function<void(const Bitmap24&, Bitmap24&)>;
    const std::pair<const char*, Run> runs[] = {
        {"twist", [](const Bitmap24& s, Bitmap24& d) { TvelPaintFX::Twist(s, d, 9, 3, Reads::AsInPlace); }},
        {"twist 0", [](const Bitmap24& s, Bitmap24& d) { TvelPaintFX::Twist(s, d, 0, 3, Reads::AsInPlace); }},
        {"fisheye", [](const Bitmap24& s, Bitmap24& d) { TvelPaintFX::FishEye(s, d, 0.4, 3, Reads::AsInPlace); }},
        {"rotate", [](const Bitmap24& s, Bitmap24& d) { TvelPaintFX::Rotate(s, d, 10, 60, 33.0, 3, Reads::AsInPlace); }},
    };
    for (const auto& [name, run] : runs) {
        Bitmap24 copy = picture, dest(7, 5, Bgr{1, 2, 3});
        run(copy, copy);
        run(picture, dest);
        EXPECT_EQ(dest, copy) << name;
        EXPECT_TRUE(dest.transparent) << name;
        EXPECT_EQ(dest.transparentColor, picture.transparentColor) << name;
        EXPECT_EQ(picture, before) << name << ": the source was written";
    }
    // An empty source leaves an empty picture.
    Bitmap24 dest(4, 4);
    TvelPaintFX::Twist(Bitmap24(), dest, 9, 3, Reads::AsInPlace);
    EXPECT_TRUE(dest.empty());
}

// FishEye and Twist take their samples on the vector path or on the plain path (vectorcode.h):
// each gives the plain version's bytes, in place (with pixels that wait for the finish), read as
// in place and separate, on pictures wide enough for whole vectors and with the last pixels of a
// bitmap among the samples.
TEST(ThreadedDistortions, VectorAndPlainSamplingGiveTheSameBytes)
{
    const Bitmap24 pictures[] = {photo(301, 203, 8), noise(64, 65, 9), noise(37, 40, 10)};
    for (bool vector : {false, true}) {
        detail::SetVectorCode(vector);
        for (const Bitmap24& picture : pictures) {
            for (const Case& c : cases(picture.width(), picture.height())) {
                if (!c.asInPlace || c.name.rfind("Rotate", 0) == 0) continue;
                const std::string at = c.name + " " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                                       (vector ? ", vector" : ", plain");
                Bitmap24 refInPlace = picture, refSeparate(picture.width(), picture.height());
                c.ref(refInPlace, refInPlace);
                c.ref(picture, refSeparate);
                for (int threads : {1, 4}) {
                    Bitmap24 inPlace = picture, separate(picture.width(), picture.height()), asInPlace;
                    c.mine(inPlace, inPlace, threads);
                    c.mine(picture, separate, threads);
                    c.asInPlace(picture, asInPlace, threads);
                    EXPECT_EQ(inPlace, refInPlace) << at << ", in place";
                    EXPECT_EQ(separate, refSeparate) << at << ", separate";
                    EXPECT_EQ(asInPlace, refInPlace) << at << ", as in place";
                }
            }
        }
    }
    detail::SetVectorCode(true);
}

// Run from work already on the pool's threads (the previews of several effects at once), the rows
// still come out with the plain version's bytes, whether or not a pool thread is free to help.
TEST(ThreadedDistortions, FromWorkOnThePoolTheBytesStay)
{
    const Bitmap24 picture = photo(120, 90, 6);
    const std::vector<Case> all = cases(120, 90);
    std::vector<Bitmap24> refs;
    for (const Case& c : all) {
        Bitmap24 ref = picture;
        c.ref(ref, ref);
        refs.push_back(ref);
    }
    std::vector<Bitmap24> mine(all.size(), picture);
    platform::RunParallel(int(all.size()),
                          [&](int i) { all[std::size_t(i)].mine(mine[std::size_t(i)], mine[std::size_t(i)], 4); });
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(mine[i], refs[i]) << all[i].name;
}
