// The display options painting honours: scaling, the black-and-white rules, the display palette
// and the dither that reduces a picture to it.
#include "helpers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace sdk;
using sdktest::makeBitmap;

namespace {

// Sets the display mode and the palette for one test and puts the previous ones back.
class DisplayScope {
public:
    explicit DisplayScope(int mode, const PxPaintPalette* palette = nullptr)
    {
        PX_GetDisplayMode(&previous_);
        PX_SetDisplayMode(-1, mode);
        PX_SelectPaintPalette(palette, &previousPalette_);
    }
    ~DisplayScope()
    {
        PX_SetDisplayMode(-1, previous_);
        PX_SelectPaintPalette(previousPalette_);
    }

private:
    int previous_ = 0;
    const PxPaintPalette* previousPalette_ = nullptr;
};

// The bitmap painted whole into a picture of the given size, as the display mode says.
QImage painted(const SdkBitmapHandle& b, QSize size, int mode, const PxPaintPalette* palette = nullptr)
{
    const DisplayScope scope(mode, palette);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::magenta);
    QPainter p(&out);
    const QRect all(0, 0, b.Width, b.Height), target(QPoint(0, 0), size);
    EXPECT_EQ(PX_PaintDC(&p, &b, all, all, target, target, ropSourceCopy), PX_SUCCESS);
    return out;
}

QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y) & 0xFFFFFF);
    return out;
}

int grey(const QImage& image, int x, int y) { return qGreen(image.pixel(x, y)); }

} // namespace

TEST(DisplayMode, MasksSetTheirBitsAndTheWholeWordComesBack)
{
    int before = 0;
    ASSERT_EQ(PX_GetDisplayMode(&before), PX_SUCCESS);
    PX_SetDisplayMode(-1, 0);
    PX_SetDisplayMode(displayDither, displayDither);
    PX_SetDisplayMode(displayScalingMask, displayBicubic);
    PX_SetDisplayMode(displayNetscapePalette, displayNetscapePalette | displayFixedPalette); // only its own bit
    int mode = 0;
    PX_GetDisplayMode(&mode);
    EXPECT_EQ(mode, displayDither | displayBicubic | displayNetscapePalette);
    PX_SetDisplayMode(displayScalingMask, 0);
    PX_GetDisplayMode(&mode);
    EXPECT_EQ(mode, displayDither | displayNetscapePalette);
    EXPECT_EQ(PX_GetDisplayMode(nullptr), PXERR_BADPARAM);
    PX_SetDisplayMode(-1, before);
    PX_GetDisplayMode(&mode);
    EXPECT_EQ(mode, before);
}

// A black and a white pixel shown 16 times larger, and a fine checker shown 4 times smaller.
TEST(DisplayPaint, EachScalingShowsThePictureAsItsModeSays)
{
    const SdkBitmapHandle pair = makeBitmap(2, 1, [](int x, int) { return x == 0 ? 0x000000u : 0xFFFFFFu; });
    const QImage normal = painted(pair, QSize(32, 4), 0);
    const QImage smooth = painted(pair, QSize(32, 4), displayResample);
    const QImage bicubic = painted(pair, QSize(32, 4), displayBicubic);
    // Plain: the two pixels as blocks.
    EXPECT_EQ(coloursOf(normal), QSet<QRgb>({0x000000u, 0xFFFFFFu}));
    // Smooth and bicubic: a ramp between them, rising across the middle, each its own way.
    for (const QImage* ramp : {&smooth, &bicubic}) {
        EXPECT_GT(coloursOf(*ramp).size(), 4);
        for (int x = 1; x < 32; ++x) EXPECT_GE(grey(*ramp, x, 0), grey(*ramp, x - 1, 0)) << x;
        EXPECT_EQ(grey(*ramp, 0, 0), 0);
        EXPECT_EQ(grey(*ramp, 31, 0), 255);
    }
    int differing = 0;
    for (int x = 0; x < 32; ++x) differing += grey(smooth, x, 0) != grey(bicubic, x, 0);
    EXPECT_GT(differing, 4);
    // The bilinear ramp is straight: equal steps across the middle.
    EXPECT_NEAR(grey(smooth, 16, 0) - grey(smooth, 15, 0), grey(smooth, 14, 0) - grey(smooth, 13, 0), 1);

    const SdkBitmapHandle checker = makeBitmap(16, 16, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0x000000u; });
    EXPECT_EQ(coloursOf(painted(checker, QSize(4, 4), 0)).size(), 1); // every fourth pixel: one colour
    for (int mode : {displayResample, displayBicubic})
        for (QRgb c : coloursOf(painted(checker, QSize(4, 4), mode))) EXPECT_NEAR(int(c & 0xFF), 128, 1) << mode;
}

// A page of black lines on white shown four times smaller.
TEST(DisplayPaint, BlackAndWhitePicturesShownSmallerFollowTheirRule)
{
    // A line along row 1 and one down column 9.
    const SdkBitmapHandle page = makeBitmap(16, 8, [](int x, int y) { return y == 1 || x == 9 ? 0x000000u : 0xFFFFFFu; });
    const QImage plain = painted(page, QSize(4, 2), displayDither);
    const QImage black = painted(page, QSize(4, 2), displayFavorBlack);
    const QImage grey4 = painted(page, QSize(4, 2), displayScaleToGray);
    EXPECT_TRUE(coloursOf(plain).subtract({0x000000u, 0xFFFFFFu}).isEmpty()); // samples, no greys
    for (int x = 0; x < 4; ++x) EXPECT_EQ(grey(black, x, 0), 0) << x;
    EXPECT_EQ(grey(black, 2, 1), 0); // the column line
    EXPECT_EQ(grey(black, 0, 1), 255);
    EXPECT_EQ(grey(grey4, 0, 0), 191); // a quarter of the pixels black
    EXPECT_EQ(grey(grey4, 0, 1), 255);
    // A picture with other colours is scaled as the scaling says, whatever the rule.
    const SdkBitmapHandle photo = makeBitmap(16, 8, [](int x, int y) {
        return y == 1 ? 0x000000u : x == 3 ? 0x102030u : 0xFFFFFFu;
    });
    EXPECT_EQ(grey(painted(photo, QSize(4, 2), displayFavorBlack), 0, 0), 255);
}

TEST(DisplayPalette, EachKindForEachDepth)
{
    const SdkBitmapHandle three = makeBitmap(8, 8, [](int x, int) { return x < 3 ? 0x102030u : x < 6 ? 0xA0B0C0u : 0xFF0000u; });
    PxPaintPalette palette;
    palette.Colors = {1};
    ASSERT_EQ(PX_CreatePaintPalette(&three, 24, 0, &palette), PX_SUCCESS);
    EXPECT_TRUE(palette.Colors.empty()); // a true-colour display needs none

    struct Case {
        int bits, kind;
        std::size_t entries;
    };
    // The web's own red is not added twice.
    for (const Case& c : {Case{8, displayFixedPalette, 256}, Case{8, displayFixedPalette | displayNetscapePalette, 216},
                          Case{8, displayNetscapePalette, 218}, Case{8, 0, 3}, Case{4, displayFixedPalette, 16},
                          Case{4, displayNetscapePalette, 3}, Case{1, displayFixedPalette, 2}}) {
        ASSERT_EQ(PX_CreatePaintPalette(&three, c.bits, c.kind, &palette), PX_SUCCESS);
        EXPECT_EQ(palette.Colors.size(), c.entries) << c.bits << " bits, kind " << c.kind;
        const QSet<std::uint32_t> set(palette.Colors.begin(), palette.Colors.end());
        EXPECT_EQ(std::size_t(set.size()), palette.Colors.size()) << c.bits << " " << c.kind;
        if (c.kind & displayFixedPalette) {
            EXPECT_TRUE(set.contains(0x000000u) && set.contains(0xFFFFFFu)) << c.bits << " " << c.kind;
        }
        if ((c.kind & displayNetscapePalette) && c.bits == 8) {
            for (std::size_t i = 0; i < 216; ++i)
                for (int shift : {0, 8, 16}) EXPECT_EQ(((palette.Colors[i] >> shift) & 0xFF) % 51, 0u);
        }
        if (!(c.kind & displayFixedPalette) && c.bits == 8) {
            for (std::uint32_t own : {0x102030u, 0xA0B0C0u, 0xFF0000u}) EXPECT_TRUE(set.contains(own)) << c.kind;
        }
    }
    EXPECT_EQ(PX_CreatePaintPalette(&three, 8, 0, nullptr), PXERR_BADPARAM);
}

// A smooth picture on a display of 8 bits: every pixel is a palette colour, and the dither
// chosen decides which.
TEST(DisplayPalette, TheDitherChoiceChangesThePixels)
{
    const SdkBitmapHandle ramp = makeBitmap(
        64, 64, [](int x, int y) { return (std::uint32_t(x * 2) << 16) | (std::uint32_t(y * 2) << 8) | std::uint32_t(100 + x); });
    PxPaintPalette palette;
    ASSERT_EQ(PX_CreatePaintPalette(&ramp, 8, displayFixedPalette, &palette), PX_SUCCESS);
    const QSet<std::uint32_t> allowed(palette.Colors.begin(), palette.Colors.end());
    const QImage nearest = painted(ramp, QSize(64, 64), 0, &palette);
    const QImage ordered = painted(ramp, QSize(64, 64), displayDither | displayOrderedDither, &palette);
    const QImage diffused = painted(ramp, QSize(64, 64), displayDither, &palette);
    for (const QImage* shown : {&nearest, &ordered, &diffused})
        for (QRgb c : coloursOf(*shown)) EXPECT_TRUE(allowed.contains(c)) << std::hex << c;
    EXPECT_NE(ordered, nearest);
    EXPECT_NE(diffused, nearest);
    EXPECT_NE(ordered, diffused);
    // Dithering keeps the colour of an area: the mean of each 8 x 8 block stays closer to the
    // picture's than the nearest colours do.
    auto blockError = [&](const QImage& shown) {
        double total = 0;
        for (int by = 0; by < 64; by += 8)
            for (int bx = 0; bx < 64; bx += 8) {
                double want = 0, got = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        want += (sdktest::pixel(ramp, x, y) >> 16) & 0xFF;
                        got += qRed(shown.pixel(x, y));
                    }
                total += std::abs(want - got) / 64;
            }
        return total;
    };
    EXPECT_LT(blockError(ordered), blockError(nearest) / 2);
    EXPECT_LT(blockError(diffused), blockError(nearest) / 2);
    // Without a palette selected the picture shows as it is.
    const QImage direct = painted(ramp, QSize(64, 64), displayDither);
    EXPECT_EQ(direct.pixel(10, 20) & 0xFFFFFF, sdktest::pixel(ramp, 10, 20));
}
