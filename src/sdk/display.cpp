#include "sdk/display.h"

#include "platform/rounding.h"
#include "sdk/gifwrite.h"
#include "sdk/operations.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace sdk {

namespace {

struct DisplayState {
    int mode = 0;
    const PxPaintPalette* palette = nullptr;
};

DisplayState& state()
{
    static thread_local DisplayState s;
    return s;
}

std::uint32_t rgb(int r, int g, int b) { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b); }

// The 216 colours of the web: six levels a channel.
std::vector<std::uint32_t> webColours()
{
    std::vector<std::uint32_t> out;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) out.push_back(rgb(r * 51, g * 51, b * 51));
    return out;
}

// The evenly spread colours of a depth.
std::vector<std::uint32_t> fixedColours(int bits)
{
    std::vector<std::uint32_t> out;
    if (bits >= 8) {
        // Three bits of red and green, two of blue.
        for (int i = 0; i < 256; ++i)
            out.push_back(rgb(platform::roundHalfEven((i >> 5) * 255.0 / 7), platform::roundHalfEven(((i >> 2) & 7) * 255.0 / 7),
                              (i & 3) * 85));
    } else if (bits >= 4) {
        out = {rgb(0, 0, 0),     rgb(128, 0, 0),     rgb(0, 128, 0),     rgb(128, 128, 0),  rgb(0, 0, 128), rgb(128, 0, 128),
               rgb(0, 128, 128), rgb(192, 192, 192), rgb(128, 128, 128), rgb(255, 0, 0),    rgb(0, 255, 0), rgb(255, 255, 0),
               rgb(0, 0, 255),   rgb(255, 0, 255),   rgb(0, 255, 255),   rgb(255, 255, 255)};
    } else {
        const int n = 1 << std::max(1, bits);
        for (int i = 0; i < n; ++i) {
            const int v = platform::roundHalfEven(i * 255.0 / (n - 1));
            out.push_back(rgb(v, v, v));
        }
    }
    return out;
}

// The palette entry nearest to a colour; the colours of the palette itself are found exactly, the
// others through cells of 6 bits a channel, each worked out once.
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::uint32_t>& palette) : palette_(palette), cells_(1u << 18, -1)
    {
        for (std::size_t i = 0; i < palette.size(); ++i) exact_.emplace(palette[i], static_cast<int>(i));
    }
    int operator()(int r, int g, int b)
    {
        if (const auto it = exact_.find(rgb(r, g, b)); it != exact_.end()) return it->second;
        std::int16_t& cell = cells_[(std::size_t(r >> 2) << 12) | (std::size_t(g >> 2) << 6) | std::size_t(b >> 2)];
        if (cell < 0) cell = static_cast<std::int16_t>(closest((r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2));
        return cell;
    }
    std::uint32_t colour(int index) const { return palette_[static_cast<std::size_t>(index)]; }

private:
    int closest(int r, int g, int b) const
    {
        int best = 0, bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const int dr = r - int((palette_[i] >> 16) & 0xFF), dg = g - int((palette_[i] >> 8) & 0xFF),
                      db = b - int(palette_[i] & 0xFF);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    const std::vector<std::uint32_t>& palette_;
    std::unordered_map<std::uint32_t, int> exact_;
    std::vector<std::int16_t> cells_;
};

// The ordered dither's thresholds, 0..63.
constexpr int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
                             {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
                             {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21}};

// The reduction, with the ordered pattern anchored at origin (device coordinates of pixel 0,0).
QImage reduce(const QImage& image, const std::vector<std::uint32_t>& palette, PxDither dither, QPoint origin)
{
    if (image.isNull() || palette.empty()) return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    NearestColour nearest(palette);
    const int w = out.width();
    // The step between neighbouring colours of a palette spread evenly over the colour cube.
    const double spread = std::min(255.0, 255.0 / std::max(1.0, std::cbrt(double(palette.size())) - 1.0));
    std::vector<int> error(dither == PxDither::Diffusion ? std::size_t(w + 2) * 3 * 2 : 0, 0);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        int* here = error.empty() ? nullptr : error.data() + std::size_t((y & 1) * (w + 2) * 3);
        int* below = error.empty() ? nullptr : error.data() + std::size_t(((y + 1) & 1) * (w + 2) * 3);
        if (below) std::fill(below, below + (w + 2) * 3, 0);
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            if (dither == PxDither::Ordered) {
                const double t = ((bayer[(y + origin.y()) & 7][(x + origin.x()) & 7] + 0.5) / 64.0 - 0.5) * spread;
                for (int& v : c) v = std::clamp(platform::roundHalfEven(v + t), 0, 255);
            } else if (here) {
                for (int k = 0; k < 3; ++k) c[k] = std::clamp(c[k] + here[(x + 1) * 3 + k] / 16, 0, 255);
            }
            const std::uint32_t chosen = nearest.colour(nearest(c[0], c[1], c[2]));
            const int got[3] = {int((chosen >> 16) & 0xFF), int((chosen >> 8) & 0xFF), int(chosen & 0xFF)};
            if (here) {
                // Floyd and Steinberg: 7 to the right, 3, 5, 1 below.
                for (int k = 0; k < 3; ++k) {
                    const int e = c[k] - got[k];
                    here[(x + 2) * 3 + k] += e * 7;
                    below[x * 3 + k] += e * 3;
                    below[(x + 1) * 3 + k] += e * 5;
                    below[(x + 2) * 3 + k] += e;
                }
            }
            line[x] = qRgba(got[0], got[1], got[2], qAlpha(p));
        }
    }
    return out;
}

// True when every pixel of rect is pure black or pure white.
bool blackAndWhite(const QImage& picture, const QRect& rect)
{
    if (rect.isEmpty()) return false;
    const QImage::Format f = picture.format();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::uint8_t* line = picture.constScanLine(y);
        for (int x = rect.left(); x <= rect.right(); ++x) {
            int r, g, b;
            if (f == QImage::Format_Grayscale8) {
                r = g = b = line[x];
            } else if (f == QImage::Format_BGR888 || f == QImage::Format_RGB888) {
                r = line[x * 3];
                g = line[x * 3 + 1];
                b = line[x * 3 + 2];
            } else if (f == QImage::Format_ARGB32 || f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied) {
                const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
                r = qRed(p);
                g = qGreen(p);
                b = qBlue(p);
            } else {
                const QRgb p = picture.pixel(x, y);
                r = qRed(p);
                g = qGreen(p);
                b = qBlue(p);
            }
            if (!((r == 0 && g == 0 && b == 0) || (r == 255 && g == 255 && b == 255))) return false;
        }
    }
    return true;
}

// A black-and-white picture made smaller with every black pixel kept: a pixel of the result is
// black when any pixel it covers is.
QImage keepBlack(const QImage& piece, const QSize& size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const double sx = double(piece.width()) / size.width(), sy = double(piece.height()) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        const int y0 = int(std::floor(y * sy)), y1 = std::max(y0 + 1, std::min(piece.height(), int(std::ceil((y + 1) * sy))));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int x0 = int(std::floor(x * sx)), x1 = std::max(x0 + 1, std::min(piece.width(), int(std::ceil((x + 1) * sx))));
            bool black = false;
            for (int v = y0; v < y1 && !black; ++v) {
                const auto* from = reinterpret_cast<const QRgb*>(piece.constScanLine(v));
                for (int u = x0; u < x1 && !black; ++u) black = qAlpha(from[u]) > 0 && qRed(from[u]) == 0;
            }
            line[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return out;
}

QImage resampled(const QImage& piece, const QSize& size, int flags)
{
    if (piece.size() == size) return piece;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const PxResampler resampler(piece.width(), piece.height(), size.width(), size.height(), flags);
    if (out.isNull() || !resampler.valid()) return {};
    resampler.Rows(piece.constBits(), piece.bytesPerLine(), 4, out.bits(), out.bytesPerLine(), 0, size.height());
    if (piece.hasAlphaChannel()) {
        // An overshoot of the bicubic filter beside a transparent pixel stays a valid colour.
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const int a = qAlpha(line[x]);
                line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a), std::min(qBlue(line[x]), a), a);
            }
        }
    }
    return out;
}

} // namespace

int PX_GetDisplayMode(int* mode)
{
    if (!mode) return PXERR_BADPARAM;
    *mode = state().mode;
    return PX_SUCCESS;
}

int PX_SetDisplayMode(int mask, int value)
{
    DisplayState& s = state();
    s.mode = (s.mode & ~mask) | (value & mask);
    return PX_SUCCESS;
}

int PX_CreatePaintPalette(const SdkBitmapHandle* bitmap, int displayBits, int paletteKind, PxPaintPalette* palette)
{
    if (!palette) return PXERR_BADPARAM;
    palette->Colors.clear();
    if (displayBits > 8 || displayBits < 1) return PX_SUCCESS;
    const int entries = 1 << displayBits;
    const bool fixed = paletteKind & displayFixedPalette;
    const bool web = (paletteKind & displayNetscapePalette) && entries >= 216;
    const bool picture = bitmap && bitmap->allocated();
    if (web) {
        palette->Colors = webColours();
        if (!fixed && picture && entries > 216) {
            // The rest of the entries: the picture's own colours beside the web's.
            for (std::uint32_t c : detail::pictureColours(*bitmap, entries - 216))
                if (std::find(palette->Colors.begin(), palette->Colors.end(), c) == palette->Colors.end())
                    palette->Colors.push_back(c);
        }
    } else if (fixed || !picture) {
        palette->Colors = fixedColours(displayBits);
    } else {
        palette->Colors = detail::pictureColours(*bitmap, entries);
    }
    return PX_SUCCESS;
}

int PX_SelectPaintPalette(const PxPaintPalette* palette, const PxPaintPalette** previous)
{
    DisplayState& s = state();
    if (previous) *previous = s.palette;
    s.palette = palette;
    return PX_SUCCESS;
}

QImage reduceToPalette(const QImage& image, const std::vector<std::uint32_t>& palette, PxDither dither)
{
    return reduce(image, palette, dither, QPoint(0, 0));
}

void paintPicture(QPainter& dc, const QImage& picture, const QRectF& source, const QRectF& target)
{
    if (picture.isNull() || source.isEmpty() || target.isEmpty()) return;
    const DisplayState& s = state();
    const int scaling = s.mode & displayScalingMask;
    const bool toPalette = s.palette && !s.palette->Colors.empty();
    const bool smaller = target.width() < source.width() || target.height() < source.height();
    const int bitonalRule = smaller ? s.mode & (displayFavorBlack | displayScaleToGray) : 0;
    const bool sameSize = target.size() == source.size();
    if ((!toPalette && (sameSize || (scaling == 0 && !bitonalRule))) || !dc.transform().isIdentity()) {
        dc.drawImage(target, picture, source);
        return;
    }
    // Only the part that reaches the device is worked out, with a margin for the filters.
    QRect area = target.toAlignedRect();
    if (const QPaintDevice* device = dc.device()) area &= QRect(0, 0, device->width(), device->height());
    if (dc.hasClipping()) area &= dc.clipBoundingRect().toAlignedRect();
    if (area.isEmpty()) return;
    const double sx = source.width() / target.width(), sy = source.height() / target.height();
    const QRectF need(source.left() + (area.left() - target.left()) * sx, source.top() + (area.top() - target.top()) * sy,
                      area.width() * sx, area.height() * sy);
    const QRect part = need.toAlignedRect().adjusted(-2, -2, 2, 2) & source.toAlignedRect() & picture.rect();
    if (part.isEmpty()) return;
    const QPoint from(platform::roundHalfEven(target.left() + (part.left() - source.left()) / sx),
                      platform::roundHalfEven(target.top() + (part.top() - source.top()) / sy));
    const QPoint to(platform::roundHalfEven(target.left() + (part.left() + part.width() - source.left()) / sx),
                    platform::roundHalfEven(target.top() + (part.top() + part.height() - source.top()) / sy));
    const QSize size(to.x() - from.x(), to.y() - from.y());
    if (size.isEmpty()) return;
    const QImage piece = picture.copy(part).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage shown;
    const bool bitonal = bitonalRule && blackAndWhite(picture, part);
    if (bitonal && (s.mode & displayFavorBlack)) {
        shown = keepBlack(piece, size);
    } else {
        int flags = sizeNearest;
        if (bitonal)
            flags = sizeFiltered; // grey levels: the average of the pixels covered
        else if (scaling == displayBicubic)
            flags = sizeFiltered;
        else if (scaling == displayResample)
            flags = smaller ? sizeFiltered : sizeBilinear;
        shown = resampled(piece, size, flags);
    }
    if (shown.isNull()) return;
    if (toPalette) {
        const PxDither dither = !(s.mode & displayDither)              ? PxDither::None
                                : (s.mode & displayOrderedDither) != 0 ? PxDither::Ordered
                                                                       : PxDither::Diffusion;
        shown = reduce(shown, s.palette->Colors, dither, from);
    }
    dc.drawImage(from, shown);
}

} // namespace sdk
