#pragma once
// How painting shows a bitmap on the display: the display mode word a paint hands over
// (PX_SetDisplayMode), the palette for a display of 8 bits or fewer (PX_CreatePaintPalette) and
// the drawing of a picture scaled as the mode says. Mode and selected palette are kept per
// thread: a paint sets its options, paints and puts the previous ones back.
#include "sdk/bitmap.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <vector>

namespace sdk {

// Bits of the display mode word. 0 is plain painting: nearest-neighbour scaling and, on a
// palette, each pixel's nearest colour.
constexpr int displayOrderedDither = 1;     // dithering is ordered (else error diffusion)
constexpr int displayScaleToGray = 16;      // a black-and-white picture shown smaller: grey levels
constexpr int displayDither = 32;           // a picture reduced to a palette is dithered
constexpr int displayFavorBlack = 64;       // a black-and-white picture shown smaller: black lines kept
constexpr int displayPaletteMask = 384;     // the kind of palette PX_CreatePaintPalette makes:
constexpr int displayFixedPalette = 128;    //   fixed rather than made for the picture
constexpr int displayNetscapePalette = 256; //   with the 216 colours of the web
constexpr int displayScalingMask = 1536;
constexpr int displayResample = 512; // smooth: bilinear larger, averaged smaller
constexpr int displayBicubic = 1024; // bicubic larger, averaged smaller

int PX_GetDisplayMode(int* mode);
// The bits of mask take value's bits; mask -1 sets the whole word.
int PX_SetDisplayMode(int mask, int value);

// A display palette: 0x00RRGGBB entries; empty for a display of more than 8 bits, which shows
// every colour as it is.
struct PxPaintPalette {
    std::vector<std::uint32_t> Colors;
};
// The palette for showing bitmap on a display of displayBits, of the kind paletteKind (the
// palette bits of the display mode): 0 the picture's own colours (a median cut), fixed the
// evenly spread colours of the depth (3-3-2 bits at 8, the 16 standard colours at 4, greys below),
// Netscape the 216 web colours (automatic: with the rest of the entries from the picture). A
// depth too small for the web colours takes the fixed palette.
int PX_CreatePaintPalette(const SdkBitmapHandle* bitmap, int displayBits, int paletteKind, PxPaintPalette* palette);
// The palette paints reduce their pictures to (nullptr or an empty palette: none); the one
// selected before goes to *previous when previous is given. The palette must outlive its
// selection.
int PX_SelectPaintPalette(const PxPaintPalette* palette, const PxPaintPalette** previous = nullptr);

// Draws the source part of picture into target on dc as the display mode says: scaled by the
// mode's scaling, a black-and-white picture shown smaller by the mode's rule, and reduced to the
// selected palette with the mode's dither. The painter must not be transformed.
void paintPicture(QPainter& dc, const QImage& picture, const QRectF& source, const QRectF& target);

// image (any format) as the palette shows it: each pixel one of the palette's colours, chosen
// with ordered dithering, error diffusion or none (the nearest colour). Alpha is kept.
enum class PxDither { None, Ordered, Diffusion };
QImage reduceToPalette(const QImage& image, const std::vector<std::uint32_t>& palette, PxDither dither);

} // namespace sdk
