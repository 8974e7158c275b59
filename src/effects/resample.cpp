#include "effects/resample.h"

#include "effects/arith.h"
#include "effects/vectorcode.h"

#include <algorithm>
#include <cmath>

namespace effects {

namespace {

float sinc(float x)
{
    if (x == 0.0f) return 1.0f;
    x *= detail::kPiF;
    return std::sin(x) / x;
}

} // namespace

float BoxFilter(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float x)
{
    const float a = std::fabs(x);
    return a < 1.0f ? 1.0f - a : 0.0f;
}

float HermiteFilter(float x)
{
    const float a = std::fabs(x);
    return a < 1.0f ? (2.0f * a - 3.0f) * a * a + 1.0f : 0.0f;
}

float BellFilter(float x)
{
    const float a = std::fabs(x);
    if (a < 0.5f) return 0.75f - a * a;
    if (a < 1.5f) {
        const float t = a - 1.5f;
        return 0.5f * t * t;
    }
    return 0.0f;
}

float SplineFilter(float x)
{
    const float a = std::fabs(x);
    if (a < 1.0f) return 0.5f * a * a * a - a * a + 2.0f / 3.0f;
    if (a < 2.0f) {
        const float t = 2.0f - a;
        return t * t * t / 6.0f;
    }
    return 0.0f;
}

float Lanczos3Filter(float x)
{
    const float a = std::fabs(x);
    return a < 3.0f ? sinc(a) * sinc(a / 3.0f) : 0.0f;
}

float MitchellFilter(float x)
{
    const float a = std::fabs(x);
    const float a2 = a * a, a3 = a2 * a;
    if (a < 1.0f) return (7.0f * a3 - 12.0f * a2 + 16.0f / 3.0f) / 6.0f;
    if (a < 2.0f) return (-7.0f / 3.0f * a3 + 12.0f * a2 - 20.0f * a + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

const std::array<ResampleFilterRecord, 7> ResampleFilterTable = {{
    {"Box", &BoxFilter, 0.5f},
    {"Triangle", &TriangleFilter, 1.0f},
    {"Hermite", &HermiteFilter, 1.0f},
    {"Bell", &BellFilter, 1.5f},
    {"B-Spline", &SplineFilter, 2.0f},
    {"Lanczos3", &Lanczos3Filter, 3.0f},
    {"Mitchell", &MitchellFilter, 2.0f},
}};

std::vector<std::vector<ResampleContributor>> ResampleContributors(int n1, int n2, ResampleFilter filter, float support)
{
    std::vector<std::vector<ResampleContributor>> result;
    if (n1 <= 0 || n2 <= 0) return result;
    const float scale = (n1 == 1 || n2 == 1) ? float(n2) / float(n1) : float(n2 - 1) / float(n1 - 1);
    const bool reducing = scale < 1.0f;
    const float width = reducing ? support / scale : support;
    const float fscale = reducing ? 1.0f / scale : 1.0f;
    result.resize(std::size_t(n2));
    for (int i = 0; i < n2; ++i) {
        auto& list = result[std::size_t(i)];
        list.reserve(std::size_t(std::clamp(2.0f * width + 1.0f, 0.0f, 4096.0f)) + 1); // grows past this as needed
        const float centre = float(i) / scale;
        const std::int64_t left = detail::checkedTrunc64(std::floor(centre - width));
        const std::int64_t right = detail::checkedTrunc64(std::ceil(centre + width));
        for (std::int64_t j = left; j <= right; ++j) {
            const float weight = reducing ? filter((centre - float(j)) / fscale) / fscale : filter(centre - float(j));
            if (weight == 0.0f) continue;
            std::int64_t n = j;
            if (n < 0)
                n = -n;
            else if (n >= n1)
                n = std::int64_t(n1) - n + n1 - 1;
            n = std::clamp<std::int64_t>(n, 0, n1 - 1);
            list.push_back({int(n), weight});
        }
    }
    return result;
}

namespace {

inline std::uint8_t clampRound(float sum)
{
    // 0 below 0 and for NaN, 255 above 255 (the forms of the processors' max and min), else Round
    // with halves to even: within 0..255, adding 2^23 leaves no fraction, so the addition itself
    // rounds (to nearest, halves to even). No branch: the loops over a row vectorise.
    float c = sum > 0.0f ? sum : 0.0f;
    c = c < 255.0f ? c : 255.0f;
    constexpr float kTwo23 = 8388608.0f;
    return std::uint8_t(std::int32_t((c + kTwo23) - kTwo23));
}

// The horizontal pass's result (the work bitmap, W2 x H1) is made in blocks of kRows source rows
// on demand, as the vertical pass asks for its rows, and kept in a small cache that holds every
// block one target row needs: the same bytes as a whole work bitmap, without writing and reading
// it back through memory. Within a block the source rows are turned into one column of
// kRows x 3 floats per source pixel, so that each target column sums whole columns.
constexpr int kRows = 8;
constexpr int kLanes = kRows * 3;
using Contributors = std::vector<std::vector<ResampleContributor>>;

// n sums to n bytes.
[[gnu::always_inline]] inline void clampRoundRowSteps(const float* sums, std::uint8_t* out, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) out[k] = clampRound(sums[k]);
}

// The horizontal pass takes the block's target columns kColumnsPerStep at a time: their sums
// first, then the sums rounded to bytes in one loop, which vectorises (rounded one column at a
// time, the compiler splits the paths of clampRound's comparisons and the loop stays scalar),
// then the bytes into the rows. Sums and bytes stay in the first-level cache.
constexpr int kColumnsPerStep = 64;

// The block's target columns 0 .. w2 - 1 (each the kRows rows x 3 channels of one target column):
// each value the running single-precision sum of weight x channel in contributor order (the
// source's block as columns of kLanes floats), then clampRound, into the first `rows` rows of
// out (rowBytes apart).
[[gnu::always_inline]] inline void workBlockSteps(const float* block, const Contributors& columns, int w2, int rows,
                                                  std::uint8_t* out, std::size_t rowBytes)
{
    float sums[kColumnsPerStep * kLanes];
    std::uint8_t bytes[kColumnsPerStep * kLanes];
    for (int first = 0; first < w2; first += kColumnsPerStep) {
        const int count = std::min(kColumnsPerStep, w2 - first);
        for (int i = 0; i < count; ++i) {
            float acc[kLanes] = {};
            for (const ResampleContributor& c : columns[std::size_t(first + i)]) {
                const float* b = block + std::size_t(c.pixel) * kLanes;
                for (int t = 0; t < kLanes; ++t) acc[t] += b[t] * c.weight;
            }
            for (int t = 0; t < kLanes; ++t) sums[i * kLanes + t] = acc[t];
        }
        clampRoundRowSteps(sums, bytes, std::size_t(count) * kLanes);
        for (int r = 0; r < rows; ++r) {
            std::uint8_t* d = out + std::size_t(r) * rowBytes + std::size_t(first) * 3;
            const std::uint8_t* s = bytes + r * 3;
            for (int i = 0; i < count; ++i, d += 3, s += kLanes) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}

// Its vector and plain paths (vectorcode.h).
QUORBEL_VECTOR_CLONES void workBlockVector(const float* block, const Contributors& columns, int w2, int rows, std::uint8_t* out,
                                           std::size_t rowBytes)
{
    workBlockSteps(block, columns, w2, rows, out, rowBytes);
}
void workBlockPlain(const float* block, const Contributors& columns, int w2, int rows, std::uint8_t* out, std::size_t rowBytes)
{
    workBlockSteps(block, columns, w2, rows, out, rowBytes);
}

class WorkRows {
public:
    WorkRows(const Bitmap24& source, int w2, const Contributors& columns, const Contributors& rows)
        : source_(source), w2_(w2), columns_(columns), scratch_(std::size_t(source.width()) * kLanes),
          zeros_(source.height() % kRows ? source.stride() : 0)
    {
        // Enough blocks for the widest span of rows that one target row reads.
        int span = 1;
        for (const auto& list : rows) {
            if (list.empty()) continue;
            int lo = list.front().pixel, hi = lo;
            for (const auto& c : list) {
                lo = std::min(lo, c.pixel);
                hi = std::max(hi, c.pixel);
            }
            span = std::max(span, hi / kRows - lo / kRows + 1);
        }
        const int blocks = (source.height() + kRows - 1) / kRows;
        const int capacity = std::min(blocks, span + 1);
        slots_.resize(std::size_t(capacity));
        for (auto& slot : slots_) slot.pixels.resize(std::size_t(kRows) * std::size_t(w2) * 3);
    }

    const std::uint8_t* row(int y)
    {
        const int block = y / kRows;
        Slot* slot = nullptr;
        for (auto& s : slots_)
            if (s.block == block) slot = &s;
        if (!slot) {
            slot = &slots_[0];
            for (auto& s : slots_)
                if (s.lastUse < slot->lastUse) slot = &s;
            compute(block, slot->pixels.data());
            slot->block = block;
        }
        slot->lastUse = ++clock_;
        return slot->pixels.data() + std::size_t(y % kRows) * std::size_t(w2_) * 3;
    }

private:
    struct Slot {
        int block = -1;
        std::uint64_t lastUse = 0;
        std::vector<std::uint8_t> pixels;
    };

    void compute(int block, std::uint8_t* out)
    {
        const int w1 = source_.width(), y0 = block * kRows;
        const int rows = std::min(kRows, source_.height() - y0);
        // A source pixel's column of the block at a time, from the block's rows side by side (rows
        // past the source's end as zeros).
        const std::uint8_t* from[kRows];
        for (int r = 0; r < kRows; ++r) from[r] = r < rows ? source_.row(y0 + r) : zeros_.data();
        float* b = scratch_.data();
        for (std::size_t x = 0; x < std::size_t(w1); ++x, b += kLanes)
            for (int r = 0; r < kRows; ++r)
                for (std::size_t c = 0; c < 3; ++c) b[r * 3 + c] = from[r][x * 3 + c];
        (detail::UseVectorCode() ? &workBlockVector : &workBlockPlain)(scratch_.data(), columns_, w2_, rows, out,
                                                                       std::size_t(w2_) * 3);
    }

    const Bitmap24& source_;
    int w2_;
    const Contributors& columns_;
    std::vector<float> scratch_;
    std::vector<std::uint8_t> zeros_; // a row of zeros, for a last block short of kRows rows
    std::vector<Slot> slots_;
    std::uint64_t clock_ = 0;
};

// One contributing row of the vertical pass: sums[k] += weight x row[k].
[[gnu::always_inline]] inline void addRowSteps(float* sums, const std::uint8_t* row, float weight, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) sums[k] += float(row[k]) * weight;
}

// Their vector and plain paths (vectorcode.h).
QUORBEL_VECTOR_CLONES void addRowVector(float* sums, const std::uint8_t* row, float weight, std::size_t n)
{
    addRowSteps(sums, row, weight, n);
}
void addRowPlain(float* sums, const std::uint8_t* row, float weight, std::size_t n) { addRowSteps(sums, row, weight, n); }
QUORBEL_VECTOR_CLONES void clampRoundRowVector(const float* sums, std::uint8_t* out, std::size_t n)
{
    clampRoundRowSteps(sums, out, n);
}
void clampRoundRowPlain(const float* sums, std::uint8_t* out, std::size_t n) { clampRoundRowSteps(sums, out, n); }

void verticalPass(WorkRows& work, Bitmap24& dest, const Contributors& rows)
{
    const std::size_t n = dest.stride();
    std::vector<float> acc(n);
    const bool vector = detail::UseVectorCode();
    const auto addRow = vector ? &addRowVector : &addRowPlain;
    const auto clampRoundRow = vector ? &clampRoundRowVector : &clampRoundRowPlain;
    for (int i = 0; i < dest.height(); ++i) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (const ResampleContributor& c : rows[std::size_t(i)]) addRow(acc.data(), work.row(c.pixel), c.weight, n);
        clampRoundRow(acc.data(), dest.row(i), n);
    }
}

} // namespace

void ResampleStretch(const Bitmap24& source, Bitmap24& dest, ResampleFilter filter, float support)
{
    const int w1 = source.width(), h1 = source.height();
    if (w1 <= 0 || h1 <= 0) throw ResampleError("Source bitmap too small");
    const int w2 = dest.width(), h2 = dest.height();
    if (w2 <= 0 || h2 <= 0) return;
    if (&source == &dest) {
        // The passes interleave, so a source that is also the destination is read from a copy.
        const Bitmap24 copy = source;
        ResampleStretch(copy, dest, filter, support);
        return;
    }
    const Contributors columns = ResampleContributors(w1, w2, filter, support);
    const Contributors rows = ResampleContributors(h1, h2, filter, support);
    WorkRows work(source, w2, columns, rows);
    verticalPass(work, dest, rows);
}

} // namespace effects
