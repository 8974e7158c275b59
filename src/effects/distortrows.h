#pragma once
// The rows of FishEye, Twist and Rotate worked out ahead on the row pipeline (rowpipeline.h) and
// finished in order: where each reads its pixels, the rows in flight, which source pixels are
// settled for a pixel worked out ahead, and the steps that take a row's samples ahead and finish
// it (internal to the effects library).
#include "effects/distortmath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace effects::detail {

// Where a distortion reads its source pixels. Run in place (one bitmap, or Reads::AsInPlace), a
// source pixel before the one being worked out, in the one-thread order, holds what the routine
// wrote there, and the others the source's pixel: at(p, q) is the pixel at byte offset p as the
// pixel at offset q reads it. With separate bitmaps every pixel is the source's.
struct Pixels {
    const std::uint8_t* written;  // the destination's bytes in place, else the source's
    const std::uint8_t* original; // the source's bytes
    bool inPlace;                 // some pixels read ones written before them: they wait for the finish
    bool buffered;                // one bitmap: the pixels worked out ahead wait beside it for their finish
    std::size_t bytes;            // the source's size in bytes (in place, the destination's as well)

    const std::uint8_t* at(std::size_t p, std::size_t q) const { return (p < q ? written : original) + p; }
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
    std::vector<std::uint8_t> values;          // 3 x width: the pixels worked out ahead, with one bitmap
    std::vector<std::pair<int, Item>> pending; // the column and sample of each pixel left, left to right

    explicit AheadRow(std::size_t valueBytes) : values(valueBytes) {}
    void clear() { pending.clear(); }
};

// The pixels of a row worked out together, their items on the stack.
constexpr int kChunk = kPolarChunk;
// The rows in flight at once: a few rows a thread, and at most kAheadBytes of them (a very wide
// picture has fewer).
constexpr int kRowsAhead = 32;
constexpr std::size_t kAheadBytes = std::size_t(64) << 20;
// Source pixels are prefetched this many samples ahead.
constexpr int kPrefetchAhead = 12;

// How many rows of rowBytes each may be in flight for a picture of the given height.
inline int rowsInFlight(std::size_t rowBytes, int height)
{
    return int(
        std::clamp<std::size_t>(kAheadBytes / std::max<std::size_t>(rowBytes, 1), 1, std::size_t(std::min(height, kRowsAhead))));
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
    std::size_t finished; // bytes of the rows finished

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
    std::size_t from = 0; // the next pixel to write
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

} // namespace effects::detail
