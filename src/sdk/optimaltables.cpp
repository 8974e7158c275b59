#include "sdk/optimaltables.h"

#include "sdk/bands.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <tuple>

// libjpeg's builder of optimal tables from symbol counts (exported by the library, declared in
// its internal header only).
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace sdk::detail {

namespace {

// The zigzag order of a block's coefficients (natural index of the k-th coefficient).
constexpr int kZigzag[DCTSIZE2] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                   41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                   30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The bits of |v| (0 for 0).
inline int sizeCategory(int v) { return std::bit_width(unsigned(v < 0 ? -v : v)); }

// A block's coefficients in zigzag order, and a bit for each of them that is not zero (bit k: the
// k-th in zigzag order).
inline std::uint64_t zigzagged(const JCOEF* block, JCOEF* zz)
{
    std::uint64_t nonzero = 0;
    for (int z = 0; z < DCTSIZE2; ++z) {
        zz[z] = block[kZigzag[z]];
        nonzero |= std::uint64_t(zz[z] != 0) << z;
    }
    return nonzero;
}

} // namespace

// The counts are those of a baseline encoder: per component the DC difference's size category,
// per block the AC run/size symbols, ZRL and EOB.
bool MakeOptimalTables(j_compress_ptr cinfo, const std::vector<ComponentBlocks>& components)
{
    const jpeg_compress_struct& dst = *cinfo;
    const int n = dst.num_components;
    if (n < 1 || n > MAX_COMPS_IN_SCAN || int(components.size()) != n) return false;
    int maxH = 1, maxV = 1;
    for (int ci = 0; ci < n; ++ci) {
        maxH = std::max(maxH, dst.comp_info[ci].h_samp_factor);
        maxV = std::max(maxV, dst.comp_info[ci].v_samp_factor);
    }
    auto blocksFor = [](JDIMENSION size, int samp, int maxSamp) {
        return JDIMENSION((std::uint64_t(size) * unsigned(samp) + unsigned(maxSamp * DCTSIZE) - 1) / unsigned(maxSamp * DCTSIZE));
    };
    // One component: its blocks in rows, no MCU padding. Several: MCUs of maxH x maxV, and
    // every component's blocks fill them whole.
    const bool single = n == 1;
    const JDIMENSION mcuCols = single ? blocksFor(dst.image_width, 1, 1) : blocksFor(dst.image_width, 1, maxH);
    const JDIMENSION mcuRows = single ? blocksFor(dst.image_height, 1, 1) : blocksFor(dst.image_height, 1, maxV);
    struct Part {
        int h, v, dc, ac;
        const ComponentBlocks* rows;
    };
    std::array<Part, MAX_COMPS_IN_SCAN> parts{};
    for (int ci = 0; ci < n; ++ci) {
        const jpeg_component_info& c = dst.comp_info[ci];
        Part& part = parts[std::size_t(ci)];
        part.h = single ? 1 : c.h_samp_factor;
        part.v = single ? 1 : c.v_samp_factor;
        part.dc = c.dc_tbl_no;
        part.ac = c.ac_tbl_no;
        part.rows = &components[std::size_t(ci)];
        if (part.dc < 0 || part.dc >= NUM_HUFF_TBLS || part.ac < 0 || part.ac >= NUM_HUFF_TBLS) return false;
        const JDIMENSION wib = blocksFor(dst.image_width, c.h_samp_factor, maxH);
        const JDIMENSION hib = blocksFor(dst.image_height, c.v_samp_factor, maxV);
        if (wib != part.rows->width || hib != part.rows->height || wib != mcuCols * JDIMENSION(part.h) ||
            hib != mcuRows * JDIMENSION(part.v))
            return false;
    }
    using Counts = std::array<long, 257>;
    struct Tally {
        std::array<Counts, NUM_HUFF_TBLS> dc{}, ac{};
        bool beyondBaseline = false; // a coefficient too large for baseline coding
    };
    const unsigned bands = detail::BandsFor((long long)mcuRows, 64, 16);
    std::vector<Tally> tallies(bands);
    detail::RunBands(bands, [&](unsigned k) {
        Tally& t = tallies[k];
        const JDIMENSION first = JDIMENSION(std::uint64_t(mcuRows) * k / bands),
                         last = JDIMENSION(std::uint64_t(mcuRows) * (k + 1) / bands);
        // Each component's DC before the band: its last block in the MCU row above (0 at the top).
        std::array<int, MAX_COMPS_IN_SCAN> lastDc{};
        if (first > 0)
            for (int ci = 0; ci < n; ++ci) {
                const Part& part = parts[std::size_t(ci)];
                lastDc[std::size_t(ci)] = part.rows->rows[first * JDIMENSION(part.v) - 1][mcuCols * JDIMENSION(part.h) - 1][0];
            }
        for (JDIMENSION my = first; my < last; ++my)
            for (JDIMENSION mx = 0; mx < mcuCols; ++mx)
                for (int ci = 0; ci < n; ++ci) {
                    const Part& part = parts[std::size_t(ci)];
                    Counts& dc = t.dc[std::size_t(part.dc)];
                    Counts& ac = t.ac[std::size_t(part.ac)];
                    for (int yy = 0; yy < part.v; ++yy)
                        for (int xx = 0; xx < part.h; ++xx) {
                            const JCOEF* block =
                                part.rows
                                    ->rows[my * JDIMENSION(part.v) + JDIMENSION(yy)][mx * JDIMENSION(part.h) + JDIMENSION(xx)];
                            const int dcSize = sizeCategory(block[0] - lastDc[std::size_t(ci)]);
                            t.beyondBaseline |= dcSize > 11;
                            ++dc[std::size_t(std::min(dcSize, 16))];
                            lastDc[std::size_t(ci)] = block[0];
                            // The coefficients that are not zero, each with the run of zeros before it.
                            alignas(32) JCOEF zz[DCTSIZE2];
                            std::uint64_t nonzero = zigzagged(block, zz) & ~std::uint64_t(1);
                            int last = 0;
                            while (nonzero) {
                                const int z = std::countr_zero(nonzero);
                                nonzero &= nonzero - 1;
                                int run = z - last - 1;
                                for (; run > 15; run -= 16) ++ac[0xF0];
                                const int acSize = sizeCategory(zz[z]);
                                t.beyondBaseline |= acSize > 10;
                                ++ac[std::size_t((run << 4) + std::min(acSize, 10))];
                                last = z;
                            }
                            if (last < DCTSIZE2 - 1) ++ac[0]; // end of block
                        }
                }
    });
    std::array<Counts, NUM_HUFF_TBLS> dc{}, ac{};
    for (const Tally& t : tallies) {
        // Coefficients a baseline coder refuses: libjpeg's own pass reports them.
        if (t.beyondBaseline) return false;
        for (int i = 0; i < NUM_HUFF_TBLS; ++i)
            for (int s = 0; s < 257; ++s) {
                dc[std::size_t(i)][std::size_t(s)] += t.dc[std::size_t(i)][std::size_t(s)];
                ac[std::size_t(i)][std::size_t(s)] += t.ac[std::size_t(i)][std::size_t(s)];
            }
    }
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    for (int ci = 0; ci < n; ++ci) {
        const Part& part = parts[std::size_t(ci)];
        for (const auto& [slot, counts, ptrs] :
             {std::tuple{part.dc, &dc, cinfo->dc_huff_tbl_ptrs}, std::tuple{part.ac, &ac, cinfo->ac_huff_tbl_ptrs}}) {
            JHUFF_TBL*& table = ptrs[slot];
            if (!table) table = jpeg_alloc_huff_table(common);
            Counts frequencies = (*counts)[std::size_t(slot)]; // the builder changes them
            jpeg_gen_optimal_table(cinfo, table, frequencies.data());
        }
    }
    return true;
}

} // namespace sdk::detail
