// Geometric distortions and displacement. Most routines take a source and a destination; the
// drawing control passes the same bitmap for both, so every read below is of the present
// contents: with one bitmap, later pixels see the pixels already written.
//
// Every real coordinate is compared in floating point before it becomes an integer, and becomes
// one through a checked 64-bit step: no argument leads to undefined behaviour or to a read or
// write outside a bitmap.
//
// FishEye, Twist and Rotate work out their rows ahead on the row pipeline (rowpipeline.h,
// distortrows.h); FishEye and Twist sample through the wrap sampler (wrapsampler.h).
#include "effects/arith.h"
#include "effects/distortmath.h"
#include "effects/distortrows.h"
#include "effects/paintfx.h"
#include "effects/rowpipeline.h"
#include "effects/wrapsampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

using detail::AheadRow;
using detail::aheadRows;
using detail::finishRow;
using detail::kChunk;
using detail::Pixels;
using detail::rowsInFlight;
using detail::sampleAhead;
using detail::SampleWrap;
using detail::Settled;
using detail::WrapSampler;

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
    const SampleWrap sample = detail::WrapSampling();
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
        return [a, cx, cy](const float* dx, float dy, float* sx, float* sy, int n) {
            detail::TwistPoints(dx, dy, cx, cy, a, sx, sy, n);
        };
    });
}

namespace {

// Rotate's bilinear sample: pCE, pC2E (the pixel to its right), pCE2 (below), pC2E2 at the
// fractions fx and fy. All four are read before `d` is written: `d` may be one of them.
inline void rotateSample(const std::uint8_t* pCE, const std::uint8_t* pC2E, const std::uint8_t* pCE2, const std::uint8_t* pC2E2,
                         double fx, double fy, std::uint8_t* d)
{
    int out[3];
    for (int k = 0; k < 3; ++k) {
        const double top = fx * (pC2E[k] - pCE[k]) + pCE[k];
        const double bottom = fx * (pC2E2[k] - pCE2[k]) + pCE2[k];
        out[k] = ClampByte(roundHalfEvenNear(top + fy * (bottom - top))); // within -255 .. 510
    }
    d[0] = std::uint8_t(out[0]);
    d[1] = std::uint8_t(out[1]);
    d[2] = std::uint8_t(out[2]);
}

struct RotateTap {
    std::size_t pCE, pC2E, pCE2, pC2E2; // byte offsets in the source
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
                    taps[n] = RotateTap{std::size_t(E) * stride + std::size_t(C) * 3,
                                        std::size_t(E) * stride + std::size_t(C2) * 3,
                                        std::size_t(E2) * stride + std::size_t(C) * 3,
                                        std::size_t(E2) * stride + std::size_t(C2) * 3,
                                        X - C,
                                        Y - E};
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
            if (px.inPlace)
                finishRow(rows[std::size_t(slot)], wd, dest.row(i), std::size_t(i) * dest.stride(), px.buffered, apply, prefetch);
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
        for (int f = 0; f < w; ++f) std::memcpy(bitmap.pixelPtr(f, int(y + r + g[std::size_t(f)])), src + std::size_t(f) * 3, 3);
    }
}

namespace {

enum class WingsKind { Deep, Down, Up, Fold, Touche, Flyer, Flipover, Wavy };

void wings(const Bitmap24& source, Bitmap24& dest, double x, int a, WingsKind kind, int threads)
{
    if (x == 0.0 || std::isnan(x) || a == 0 || source.empty()) return;
    if (&dest != &source) dest = source; // sized like the source, with its pixels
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
void TvelPaintFX::WingsFlipover(const Bitmap24& s, Bitmap24& d, double x, int a, int t)
{
    wings(s, d, x, a, WingsKind::Flipover, t);
}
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
        case 7:
            left = a;
            right = w - a;
            break;
        case 8:
            u = fastRound(double(a) * (h - y - 1) / h);
            left = u;
            right = w - u;
            break;
        case 9:
            u = fastRound(double(a) * y / h);
            left = u;
            right = w - u;
            break;
        case 10:
            u = fastRound(a * std::fabs(std::cos(turn)));
            left = u;
            right = w - u;
            break;
        case 11:
            u = fastRound(a * std::fabs(std::sin(turn)));
            left = u;
            right = w - u;
            break;
        case 12:
            u = fastRound(a * std::fabs(std::sin(turn)));
            left = half - u;
            right = half + u;
            break;
        default:
            u = fastRound(std::fabs(std::sin(double(y) / double(h - 1) * 2 * kPi)) * a);
            left = half - u;
            right = half + u;
            break;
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
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) std::memmove(dest.pixelPtr(x, y), first.pixelPtr(int(sx), int(sy)), 3);
        }
    }
}

} // namespace effects
