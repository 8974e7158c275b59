#include "sdk/losslessturn.h"

#include "sdk/bands.h"

#include "platform/files.h"
#include "sdk/bitmap.h"
#include "sdk/errors.h"
#include "sdk/pictureio.h"

#include "sdk/jpegerrors.h"

#include <turbojpeg.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <limits>
#include <tuple>
#include <thread>
#include <vector>

#include <QThread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sdk {

namespace {

// The first frame header of the data: its marker (0xC0..0xCF but 0xC4, 0xC8 and 0xCC), or 0.
int frameMarker(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return 0;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return 0;
        const int marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
        if (marker == 0xD9 || marker == 0xDA) return 0; // end or scan before any frame
        const int length = (p[i + 2] << 8) | p[i + 3];
        if (length < 2) return 0;
        i += 2 + length;
    }
    return 0;
}

bool isProgressive(int marker) { return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE; }

struct TjHandle {
    tjhandle h = tjInitTransform();
    ~TjHandle()
    {
        if (h) tjDestroy(h);
    }
};

bool isJfifOrAdobe(const jpeg_saved_marker_ptr m, const j_compress_ptr dst)
{
    const auto starts = [m](const char* tag, unsigned len) {
        return m->data_length >= len && std::memcmp(m->data, tag, len) == 0;
    };
    // The encoder writes these itself from the frame's parameters.
    if (dst->write_JFIF_header && m->marker == JPEG_APP0 && starts("JFIF\0", 5)) return true;
    if (dst->write_Adobe_marker && m->marker == JPEG_APP0 + 14 && starts("Adobe", 5)) return true;
    return false;
}

JDIMENSION roundUp(JDIMENSION n, int multiple) { return (n + JDIMENSION(multiple) - 1) / JDIMENSION(multiple) * JDIMENSION(multiple); }

constexpr bool transposes(PxTurn turn) { return turn == PxTurn::Right90 || turn == PxTurn::Left90; }

// Whether the turn reverses the source's columns or its rows (which must then be whole MCUs).
constexpr bool reversesColumns(PxTurn turn) { return turn == PxTurn::Left90 || turn == PxTurn::Half || turn == PxTurn::MirrorLeftRight; }
constexpr bool reversesRows(PxTurn turn) { return turn == PxTurn::Right90 || turn == PxTurn::Half || turn == PxTurn::MirrorTopBottom; }

// One block of the turned picture from its block in the source. Coefficients are in natural
// order, row v (vertical frequency) by column u; a mirrored axis flips the sign of the odd
// frequencies along it.
template <PxTurn turn>
inline void turnBlock(const JCOEF* from, JCOEF* to)
{
    for (int v = 0; v < DCTSIZE; ++v)
        for (int u = 0; u < DCTSIZE; ++u) {
            const JCOEF c = transposes(turn) ? from[u * DCTSIZE + v] : from[v * DCTSIZE + u];
            const bool odd = turn == PxTurn::Right90 || turn == PxTurn::MirrorLeftRight ? (u & 1)
                             : turn == PxTurn::Left90 || turn == PxTurn::MirrorTopBottom ? (v & 1)
                                                                                         : ((u + v) & 1);
            to[v * DCTSIZE + u] = odd ? JCOEF(-c) : c;
        }
}

// The rows of one component, before and after the turn, as the memory manager hands them out.
struct ComponentRows {
    std::vector<JBLOCKROW> source; // h rows of w blocks
    std::vector<JBLOCKROW> turned; // every row of the turned array, padding included
    JDIMENSION w = 0, h = 0;       // the source's blocks
    JDIMENSION tw = 0, th = 0;     // the turned picture's blocks
    JDIMENSION padded = 0;         // blocks in a turned row, padding included
};

// Fills rows [first, last) of the turned component. Touches nothing but the blocks, so that
// bands of rows can be filled on several threads. A quarter turn fills eight rows at a time from
// eight neighbouring blocks of each source row, so that the source is read along its rows.
template <PxTurn turn>
void moveRowsOf(const ComponentRows& c, JDIMENSION first, JDIMENSION last)
{
    constexpr JDIMENSION group = 8;
    for (JDIMENSION y = first; y < last;) {
        if (y >= c.th) { // blocks past the picture's edge are padding the encoder replaces
            std::memset(c.turned[y], 0, c.padded * sizeof(JBLOCK));
            ++y;
            continue;
        }
        const JDIMENSION end = std::min({y + (transposes(turn) ? group : 1), last, c.th});
        if constexpr (transposes(turn)) {
            for (JDIMENSION x = 0; x < c.tw; ++x) {
                const JBLOCKROW in = c.source[turn == PxTurn::Right90 ? c.h - 1 - x : x];
                for (JDIMENSION row = y; row < end; ++row)
                    turnBlock<turn>(in[turn == PxTurn::Left90 ? c.w - 1 - row : row], c.turned[row][x]);
            }
        } else {
            const JBLOCKROW in = c.source[reversesRows(turn) ? c.h - 1 - y : y];
            for (JDIMENSION x = 0; x < c.tw; ++x) turnBlock<turn>(in[reversesColumns(turn) ? c.w - 1 - x : x], c.turned[y][x]);
        }
        for (JDIMENSION row = y; row < end; ++row)
            if (c.padded > c.tw) std::memset(c.turned[row] + c.tw, 0, (c.padded - c.tw) * sizeof(JBLOCK));
        y = end;
    }
}

void moveRows(const ComponentRows& c, PxTurn turn, JDIMENSION first, JDIMENSION last)
{
    switch (turn) {
    case PxTurn::Right90: return moveRowsOf<PxTurn::Right90>(c, first, last);
    case PxTurn::Half: return moveRowsOf<PxTurn::Half>(c, first, last);
    case PxTurn::Left90: return moveRowsOf<PxTurn::Left90>(c, first, last);
    case PxTurn::MirrorLeftRight: return moveRowsOf<PxTurn::MirrorLeftRight>(c, first, last);
    case PxTurn::MirrorTopBottom: return moveRowsOf<PxTurn::MirrorTopBottom>(c, first, last);
    }
}

// The state of one turn: on the heap, so that nothing the library changes lives in a local that
// a longjmp would leave undefined. The source's blocks are read once, moved into the turned
// picture's arrays and written with Huffman tables made for them, as an optimising encoder does.
struct TurnPass {
    jpeg_decompress_struct src{};
    jpeg_compress_struct dst{};
    detail::JpegErrorManager srcErr{};
    detail::JpegErrorManager dstErr{};
    QByteArray first;               // where the turned file is written while it fits
    unsigned char* buffer = nullptr; // the encoder's output: first's data, or a larger one of its own
    unsigned long size = 0;
    jvirt_barray_ptr* turnedBlocks = nullptr;
    std::vector<ComponentRows> components;
    PxTurn turn = PxTurn::Right90;
    bool turnedRowsTaken = false;
    jpeg_progress_mgr progress{};
    std::vector<std::thread> prefaulting; // touching the turned arrays' memory while the blocks are read
    void joinPrefaulting()
    {
        for (std::thread& t : prefaulting) t.join();
        prefaulting.clear();
    }
    ~TurnPass()
    {
        joinPrefaulting(); // before the arrays they touch go
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        if (buffer != reinterpret_cast<const unsigned char*>(first.constData())) std::free(buffer);
    }
};

// Takes the turned picture's rows of every component from the memory manager (each written in
// order, as it asks). They are kept in the pass, not in locals that a longjmp would skip.
void takeTurnedRows(TurnPass& p)
{
    const auto common = reinterpret_cast<j_common_ptr>(&p.src);
    const PxTurn turn = p.turn;
    p.components.resize(std::size_t(p.src.num_components));
    for (int ci = 0; ci < p.src.num_components; ++ci) {
        const jpeg_component_info& info = p.src.comp_info[ci];
        ComponentRows& c = p.components[std::size_t(ci)];
        c.w = info.width_in_blocks;
        c.h = info.height_in_blocks;
        c.tw = transposes(turn) ? c.h : c.w;
        c.th = transposes(turn) ? c.w : c.h;
        c.padded = roundUp(c.tw, transposes(turn) ? info.v_samp_factor : info.h_samp_factor);
        const JDIMENSION rows = roundUp(c.th, transposes(turn) ? info.h_samp_factor : info.v_samp_factor);
        c.turned.reserve(rows);
        for (JDIMENSION y = 0; y < rows; ++y)
            c.turned.push_back((*p.src.mem->access_virt_barray)(common, p.turnedBlocks[ci], y, 1, TRUE)[0]);
    }
    p.turnedRowsTaken = true;
}

// Called by the decoder as it reads the source's blocks, first once the arrays exist: the turned
// arrays' memory, not touched yet, is touched on other threads meanwhile, so that the move later
// finds it mapped. The rows are taken here, on the decoder's thread; the threads make no
// library call.
void prefaultTurnedArrays(j_common_ptr cinfo)
{
    TurnPass& p = *static_cast<TurnPass*>(cinfo->client_data);
    if (p.turnedRowsTaken) return;
    try {
        takeTurnedRows(p);
    } catch (const std::bad_alloc&) {
        // Nothing thrown through the library's frames: the rows are taken again after the read.
        p.components.clear();
        p.turnedRowsTaken = false;
        return;
    }
    const unsigned helpers = unsigned(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
    char* const output = p.first.data(); // where the turned file will be encoded
    const auto outputSize = std::size_t(p.first.size());
    try {
        p.prefaulting.reserve(helpers);
        for (unsigned k = 0; k < helpers; ++k)
            p.prefaulting.emplace_back([&components = p.components, k, helpers, output, outputSize] {
                for (const ComponentRows& c : components) {
                    const std::uint64_t rows = c.turned.size();
                    for (auto y = std::size_t(rows * k / helpers); y < std::size_t(rows * (k + 1) / helpers); ++y)
                        std::memset(c.turned[y], 0, c.padded * sizeof(JBLOCK));
                }
                if (k + 1 == helpers) std::memset(output, 0, outputSize);
            });
    } catch (const std::exception&) {
        // No thread to spare (nothing is thrown through the library's frames): the rows not
        // handed out are touched when the blocks are moved.
    }
}

// Takes the source's rows (and the turned ones, unless taken while the blocks were read).
void takeRows(TurnPass& p, jvirt_barray_ptr* source)
{
    if (!p.turnedRowsTaken) takeTurnedRows(p);
    const auto common = reinterpret_cast<j_common_ptr>(&p.src);
    for (int ci = 0; ci < p.src.num_components; ++ci) {
        ComponentRows& c = p.components[std::size_t(ci)];
        c.source.reserve(c.h);
        for (JDIMENSION y = 0; y < c.h; ++y) c.source.push_back((*p.src.mem->access_virt_barray)(common, source[ci], y, 1, FALSE)[0]);
    }
}

// Moves every block into the turned picture's rows, in bands on up to four threads: the first
// touch of the new arrays' memory is most of the work. No library call is made here.
void moveBlocks(const std::vector<ComponentRows>& components, PxTurn turn)
{
    std::size_t mostRows = 1;
    for (const ComponentRows& c : components) mostRows = std::max(mostRows, c.turned.size());
    const unsigned bands = detail::BandsFor((long long)mostRows, 4, 1);
    detail::RunBands(bands, [&components, turn, bands](unsigned k) {
        for (const ComponentRows& c : components) {
            const std::uint64_t rows = c.turned.size();
            moveRows(c, turn, JDIMENSION(rows * k / bands), JDIMENSION(rows * (k + 1) / bands));
        }
    });
}

// The zigzag order of a block's coefficients (natural index of the k-th coefficient).
constexpr int kZigzag[DCTSIZE2] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                   41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                   30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The bits of |v| (0 for 0).
inline int sizeCategory(int v) { return std::bit_width(unsigned(v < 0 ? -v : v)); }

// A block's coefficients in zigzag order (zz: 16-byte aligned), and a bit for each of them that is
// not zero (bit k: the k-th in zigzag order).
inline std::uint64_t zigzagged(const JCOEF* block, JCOEF* zz)
{
    for (int z = 0; z < DCTSIZE2; ++z) zz[z] = block[kZigzag[z]];
    std::uint64_t nonzero = 0;
#ifdef __SSE2__
    // Sixteen coefficients at a time: compared with zero, packed to bytes, one bit each.
    const __m128i zero = _mm_setzero_si128();
    for (int z = 0; z < DCTSIZE2; z += 16) {
        const __m128i low = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(zz + z)), zero);
        const __m128i high = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(zz + z + 8)), zero);
        nonzero |= std::uint64_t(~unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFFu) << z;
    }
#else
    for (int z = 0; z < DCTSIZE2; ++z) nonzero |= std::uint64_t(zz[z] != 0) << z;
#endif
    return nonzero;
}

// An optimal table of code lengths at most 16 from symbol counts, the all-ones code left unused
// (the procedure of the JPEG standard, annex K.2). counts has 257 entries; counts[256] is used.
void optimalTable(std::array<long, 257> counts, JHUFF_TBL& table)
{
    constexpr int kLongest = 32;
    std::array<int, 257> length{}, next{};
    next.fill(-1);
    counts[256] = 1; // the reserved code point: no real symbol gets the all-ones code
    for (;;) {
        // The two least frequent (ties: the larger symbol), merged.
        int c1 = -1, c2 = -1;
        long v1 = std::numeric_limits<long>::max(), v2 = v1;
        for (int i = 0; i <= 256; ++i)
            if (counts[std::size_t(i)] && counts[std::size_t(i)] <= v1) {
                v1 = counts[std::size_t(i)];
                c1 = i;
            }
        for (int i = 0; i <= 256; ++i)
            if (counts[std::size_t(i)] && counts[std::size_t(i)] <= v2 && i != c1) {
                v2 = counts[std::size_t(i)];
                c2 = i;
            }
        if (c2 < 0) break;
        counts[std::size_t(c1)] += counts[std::size_t(c2)];
        counts[std::size_t(c2)] = 0;
        ++length[std::size_t(c1)];
        while (next[std::size_t(c1)] >= 0) {
            c1 = next[std::size_t(c1)];
            ++length[std::size_t(c1)];
        }
        next[std::size_t(c1)] = c2;
        ++length[std::size_t(c2)];
        while (next[std::size_t(c2)] >= 0) {
            c2 = next[std::size_t(c2)];
            ++length[std::size_t(c2)];
        }
    }
    std::array<int, kLongest + 1> bits{};
    for (int i = 0; i <= 256; ++i)
        if (length[std::size_t(i)]) ++bits[std::size_t(std::min(length[std::size_t(i)], kLongest))];
    // Codes longer than 16 bits moved up the tree.
    for (int i = kLongest; i > 16; --i)
        while (bits[std::size_t(i)] > 0) {
            int j = i - 2;
            while (bits[std::size_t(j)] == 0) --j;
            bits[std::size_t(i)] -= 2;
            ++bits[std::size_t(i - 1)];
            bits[std::size_t(j + 1)] += 2;
            --bits[std::size_t(j)];
        }
    int i = 16;
    while (bits[std::size_t(i)] == 0) --i;
    --bits[std::size_t(i)]; // the reserved code point's
    std::memset(table.bits, 0, sizeof table.bits);
    for (int k = 1; k <= 16; ++k) table.bits[k] = UINT8(bits[std::size_t(k)]);
    int at = 0;
    for (int len = 1; len <= kLongest; ++len)
        for (int sym = 0; sym <= 255; ++sym)
            if (length[std::size_t(sym)] == len) table.huffval[at++] = UINT8(sym);
    table.sent_table = FALSE;
}

// Huffman tables made for the turned blocks from symbol counts gathered in bands of MCU rows on
// threads, instead of libjpeg's own counting pass (one thread, about as long as the encoding).
// The counts are those of a baseline encoder: per component the DC difference's size category,
// per block the AC run/size symbols, ZRL and EOB. Only for one interleaved scan of whole MCUs
// (or one component), where every block the encoder writes is a block of the arrays: the tables
// must hold a code for every symbol it writes. False when the picture is not of that kind;
// else dst has the tables, to be written in one pass.
bool makeTablesInBands(TurnPass& p)
{
    const jpeg_compress_struct& dst = p.dst;
    const int n = dst.num_components;
    if (n < 1 || n > MAX_COMPS_IN_SCAN || int(p.components.size()) != n) return false;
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
        const ComponentRows* rows;
    };
    std::array<Part, MAX_COMPS_IN_SCAN> parts{};
    for (int ci = 0; ci < n; ++ci) {
        const jpeg_component_info& c = dst.comp_info[ci];
        Part& part = parts[std::size_t(ci)];
        part.h = single ? 1 : c.h_samp_factor;
        part.v = single ? 1 : c.v_samp_factor;
        part.dc = c.dc_tbl_no;
        part.ac = c.ac_tbl_no;
        part.rows = &p.components[std::size_t(ci)];
        if (part.dc < 0 || part.dc >= NUM_HUFF_TBLS || part.ac < 0 || part.ac >= NUM_HUFF_TBLS) return false;
        const JDIMENSION wib = blocksFor(dst.image_width, c.h_samp_factor, maxH);
        const JDIMENSION hib = blocksFor(dst.image_height, c.v_samp_factor, maxV);
        if (wib != part.rows->tw || hib != part.rows->th || wib != mcuCols * JDIMENSION(part.h) || hib != mcuRows * JDIMENSION(part.v))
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
        const JDIMENSION first = JDIMENSION(std::uint64_t(mcuRows) * k / bands), last = JDIMENSION(std::uint64_t(mcuRows) * (k + 1) / bands);
        // Each component's DC before the band: its last block in the MCU row above (0 at the top).
        std::array<int, MAX_COMPS_IN_SCAN> lastDc{};
        if (first > 0)
            for (int ci = 0; ci < n; ++ci) {
                const Part& part = parts[std::size_t(ci)];
                lastDc[std::size_t(ci)] = part.rows->turned[first * JDIMENSION(part.v) - 1][mcuCols * JDIMENSION(part.h) - 1][0];
            }
        for (JDIMENSION my = first; my < last; ++my)
            for (JDIMENSION mx = 0; mx < mcuCols; ++mx)
                for (int ci = 0; ci < n; ++ci) {
                    const Part& part = parts[std::size_t(ci)];
                    Counts& dc = t.dc[std::size_t(part.dc)];
                    Counts& ac = t.ac[std::size_t(part.ac)];
                    for (int yy = 0; yy < part.v; ++yy)
                        for (int xx = 0; xx < part.h; ++xx) {
                            const JCOEF* block = part.rows->turned[my * JDIMENSION(part.v) + JDIMENSION(yy)][mx * JDIMENSION(part.h) + JDIMENSION(xx)];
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
    const auto common = reinterpret_cast<j_common_ptr>(&p.dst);
    for (int ci = 0; ci < n; ++ci) {
        const Part& part = parts[std::size_t(ci)];
        for (const auto& [slot, counts, ptrs] : {std::tuple{part.dc, &dc, p.dst.dc_huff_tbl_ptrs}, std::tuple{part.ac, &ac, p.dst.ac_huff_tbl_ptrs}}) {
            JHUFF_TBL*& table = ptrs[slot];
            if (!table) table = jpeg_alloc_huff_table(common);
            optimalTable((*counts)[std::size_t(slot)], *table);
        }
    }
    return true;
}

// The turned picture's frame: width and height, sampling, quantisation tables and pixel
// aspect are transposed for a quarter turn.
void transposeFrame(j_compress_ptr dst)
{
    std::swap(dst->image_width, dst->image_height);
    std::swap(dst->X_density, dst->Y_density);
    for (int ci = 0; ci < dst->num_components; ++ci) std::swap(dst->comp_info[ci].h_samp_factor, dst->comp_info[ci].v_samp_factor);
    for (JQUANT_TBL* table : dst->quant_tbl_ptrs) {
        if (!table) continue;
        for (int i = 0; i < DCTSIZE; ++i)
            for (int j = 0; j < i; ++j) std::swap(table->quantval[i * DCTSIZE + j], table->quantval[j * DCTSIZE + i]);
    }
}

// Whether every Huffman table the source's components use is the standard table of its slot,
// which jpeg_set_defaults (through jpeg_copy_critical_parameters) put into dst.
bool codedWithStandardTables(const jpeg_decompress_struct& src, const jpeg_compress_struct& dst)
{
    auto same = [](const JHUFF_TBL* a, const JHUFF_TBL* b) {
        if (!a || !b || std::memcmp(a->bits, b->bits, sizeof a->bits) != 0) return false;
        int symbols = 0;
        for (int k = 1; k <= 16; ++k) symbols += a->bits[k];
        return symbols <= 256 && std::memcmp(a->huffval, b->huffval, std::size_t(symbols)) == 0;
    };
    for (int ci = 0; ci < src.num_components; ++ci) {
        const jpeg_component_info& c = src.comp_info[ci];
        if (c.dc_tbl_no < 0 || c.dc_tbl_no >= NUM_HUFF_TBLS || c.ac_tbl_no < 0 || c.ac_tbl_no >= NUM_HUFF_TBLS) return false;
        if (!same(src.dc_huff_tbl_ptrs[c.dc_tbl_no], dst.dc_huff_tbl_ptrs[c.dc_tbl_no]) ||
            !same(src.ac_huff_tbl_ptrs[c.ac_tbl_no], dst.ac_huff_tbl_ptrs[c.ac_tbl_no]))
            return false;
    }
    return true;
}

// The turn of a JPEG whose size allows it (checked by the caller); false when the data is broken.
bool turnBlocks(const QByteArray& in, PxTurn turn, bool progressive, QByteArray* out)
{
    const auto pass = std::make_unique<TurnPass>();
    TurnPass& p = *pass;
    detail::installJpegErrors(p.srcErr.pub);
    detail::installJpegErrors(p.dstErr.pub);
    p.src.err = &p.srcErr.pub;
    p.dst.err = &p.dstErr.pub;
    jpeg_create_decompress(&p.src);
    jpeg_create_compress(&p.dst);
    if (setjmp(p.srcErr.jump)) return false;
    if (setjmp(p.dstErr.jump)) return false;
    jpeg_mem_src(&p.src, reinterpret_cast<const unsigned char*>(in.constData()), static_cast<unsigned long>(in.size()));
    jpeg_save_markers(&p.src, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&p.src, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&p.src, TRUE);
    // The reversed axis must hold whole MCUs (the caller's check, made again on the frame as
    // this decoder reads it).
    const unsigned mcuWidth = unsigned(p.src.max_h_samp_factor) * DCTSIZE, mcuHeight = unsigned(p.src.max_v_samp_factor) * DCTSIZE;
    if ((reversesColumns(turn) && p.src.image_width % mcuWidth != 0) || (reversesRows(turn) && p.src.image_height % mcuHeight != 0))
        return false;
    // The turned picture's arrays, made with the source's before its blocks are read.
    p.turnedBlocks = static_cast<jvirt_barray_ptr*>((*p.src.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&p.src), JPOOL_IMAGE, sizeof(jvirt_barray_ptr) * std::size_t(p.src.num_components)));
    for (int ci = 0; ci < p.src.num_components; ++ci) {
        const jpeg_component_info& c = p.src.comp_info[ci];
        const int hs = transposes(turn) ? c.v_samp_factor : c.h_samp_factor;
        const int vs = transposes(turn) ? c.h_samp_factor : c.v_samp_factor;
        const JDIMENSION tw = transposes(turn) ? c.height_in_blocks : c.width_in_blocks;
        const JDIMENSION th = transposes(turn) ? c.width_in_blocks : c.height_in_blocks;
        p.turnedBlocks[ci] = (*p.src.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&p.src), JPOOL_IMAGE, FALSE,
                                                                roundUp(tw, hs), roundUp(th, vs), JDIMENSION(vs));
    }
    // The turned file is about the source's size: encoded where it stays, not grown by doubling.
    p.first.resize(in.size() + in.size() / 8 + 65536);
    p.turn = turn;
    p.src.client_data = &p;
    p.progress.progress_monitor = prefaultTurnedArrays;
    p.src.progress = &p.progress;
    jvirt_barray_ptr* source = jpeg_read_coefficients(&p.src);
    p.src.progress = nullptr;
    p.joinPrefaulting();
    jpeg_copy_critical_parameters(&p.src, &p.dst);
    if (transposes(turn)) transposeFrame(&p.dst);
    if (progressive) jpeg_simple_progression(&p.dst);
    // Tables made for the turned blocks cost a pass over them of their own. A picture coded with
    // the standard tables (as cameras write them) keeps them, so it keeps its size; one coded with
    // tables of its own gets tables made for it anew, and so does a progressive one.
    p.dst.optimize_coding = progressive || !codedWithStandardTables(p.src, p.dst);
    takeRows(p, source);
    moveBlocks(p.components, turn);
    // Tables made for the blocks: counted in bands where the picture allows it.
    if (p.dst.optimize_coding && !progressive && makeTablesInBands(p)) p.dst.optimize_coding = FALSE;
    p.buffer = reinterpret_cast<unsigned char*>(p.first.data());
    p.size = static_cast<unsigned long>(p.first.size());
    jpeg_mem_dest(&p.dst, &p.buffer, &p.size);
    jpeg_write_coefficients(&p.dst, p.turnedBlocks);
    for (jpeg_saved_marker_ptr m = p.src.marker_list; m; m = m->next)
        if (!isJfifOrAdobe(m, &p.dst)) jpeg_write_marker(&p.dst, m->marker, m->data, m->data_length);
    jpeg_finish_compress(&p.dst);
    jpeg_finish_decompress(&p.src);
    if (p.buffer == reinterpret_cast<const unsigned char*>(p.first.constData())) {
        p.first.truncate(qsizetype(p.size));
        *out = std::move(p.first);
        p.first = QByteArray();
        p.buffer = nullptr;
    } else {
        *out = QByteArray(reinterpret_cast<const char*>(p.buffer), qsizetype(p.size));
    }
    return true;
}

} // namespace

bool PerfectTurn(PxTurn turn, int width, int height, int mcuWidth, int mcuHeight)
{
    if (width <= 0 || height <= 0 || mcuWidth <= 0 || mcuHeight <= 0) return false;
    const bool wholeColumns = width % mcuWidth == 0;
    const bool wholeRows = height % mcuHeight == 0;
    switch (turn) {
    case PxTurn::MirrorLeftRight:
    case PxTurn::Left90: return wholeColumns;
    case PxTurn::MirrorTopBottom:
    case PxTurn::Right90: return wholeRows;
    case PxTurn::Half: return wholeColumns && wholeRows;
    }
    return false;
}

int PX_LosslessTurnMemory(const QByteArray& jpeg, PxTurn turn, QByteArray* out)
{
    out->clear();
    if (jpeg.isEmpty() || jpeg.size() > maxPictureBytes) return PXERR_UNSUPPORTED;
    const int marker = frameMarker(jpeg);
    if (marker == 0) return PXERR_UNSUPPORTED;
    TjHandle tj;
    if (!tj.h) return PXERR_NOMEMORY;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(jpeg.constData()));
    const auto length = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsampling = -1, colorspace = -1;
    // A block layout the transform does not know is no error of the picture: it is turned decoded.
    if (tjDecompressHeader3(tj.h, data, length, &width, &height, &subsampling, &colorspace) != 0) return PXERR_UNSUPPORTED;
    if (subsampling < 0 || subsampling >= TJ_NUMSAMP) return PXERR_UNSUPPORTED;
    if (std::int64_t(width) * height > maxPixels) return PXERR_NOMEMORY;
    if (!PerfectTurn(turn, width, height, tjMCUWidth[subsampling], tjMCUHeight[subsampling])) return PXERR_UNSUPPORTED;

    QByteArray result;
    try {
        if (!turnBlocks(jpeg, turn, isProgressive(marker), &result) || result.isEmpty()) return PXERR_BADFORMAT;
    } catch (const std::bad_alloc&) {
        return PXERR_NOMEMORY;
    }
    *out = std::move(result);
    return PX_SUCCESS;
}

int PX_LosslessTurnFile(const QString& fileName, PxTurn turn, QByteArray* written)
{
    if (written) written->clear();
    if (fileName.isEmpty()) return PXERR_BADFILENAME;
    if (!platform::fileExists(fileName)) return PXERR_FILENOTFOUND;
    if (!platform::isRegularFile(fileName)) return PXERR_OPEN;
    if (platform::fileSize(fileName) > maxPictureBytes) return PXERR_UNSUPPORTED;
    const auto bytes = platform::readFile(fileName, maxPictureBytes);
    if (!bytes) return PXERR_READ;
    QByteArray turned;
    const int r = PX_LosslessTurnMemory(*bytes, turn, &turned);
    if (r != PX_SUCCESS) return r;
    if (!platform::writeFileReplacing(fileName, turned)) return PXERR_WRITE;
    if (written) *written = std::move(turned);
    return PX_SUCCESS;
}

} // namespace sdk
