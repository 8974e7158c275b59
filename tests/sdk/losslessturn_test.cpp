// Lossless turns and mirrors of JPEG data, judged by jpegtran and ImageMagick on the same files.
#include "helpers.h"
#include "sdk/losslessturn.h"
#include "sdk/optimaltables.h"
#include "support/fixture.h"
#include "support/jpegbytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

using namespace sdk;
using namespace sdktest;

namespace {

class LosslessTurnTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        if (!testsupport::haveHostProgram("convert") || !testsupport::haveHostProgram("jpegtran")) GTEST_SKIP();
    }
    QString host(const QString& name) const { return dir.path() + "/" + name; }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A noisy JPEG made by ImageMagick (which makes its own Huffman tables) of w x h with the
    // given chroma sampling ("2x2" is 4:2:0, "1x1" 4:4:4) and further options.
    QByteArray photo(int w, int h, const QString& sampling, const QString& options = {})
    {
        const QString file = host(QString("photo%1x%2_%3.jpg").arg(w).arg(h).arg(sampling));
        mustRun(
            QString("convert -seed 5 -size %1x%2 plasma: -attenuate 0.4 +noise Gaussian -sampling-factor %3 -quality 88 %4 %5")
                .arg(w)
                .arg(h)
                .arg(sampling, options, quoted(file)));
        return read(file);
    }
    static SdkBitmapHandle decode(const QByteArray& jpeg)
    {
        SdkBitmapHandle b;
        EXPECT_EQ(PX_LoadMemory(jpeg, &b, 24, nullptr), PX_SUCCESS);
        return b;
    }
    QByteArray jpegtran(const QByteArray& jpeg, const char* args)
    {
        write(host("in.jpg"), jpeg);
        mustRun(
            QString("jpegtran -copy all -perfect %1 -outfile %2 %3").arg(args, quoted(host("out.jpg")), quoted(host("in.jpg"))));
        return read(host("out.jpg"));
    }
};

struct Case {
    PxTurn turn;
    const char* jpegtranArgs;
    PxTurn inverse;
    int turnsToOriginal;
};

const Case cases[] = {
    {PxTurn::Right90, "-rotate 90", PxTurn::Left90, 4},
    {PxTurn::Half, "-rotate 180", PxTurn::Half, 2},
    {PxTurn::Left90, "-rotate 270", PxTurn::Right90, 4},
    {PxTurn::MirrorLeftRight, "-flip horizontal", PxTurn::MirrorLeftRight, 2},
    {PxTurn::MirrorTopBottom, "-flip vertical", PxTurn::MirrorTopBottom, 2},
};

} // namespace

TEST_F(LosslessTurnTest, EveryTurnIsJpegtransAndComesBackToTheSamePixels)
{
    // 4:2:0, 4:4:4, 4:2:2 (whose quarter turn is 4:4:0), grey and progressive sources.
    const struct {
        const char* sampling;
        const char* options;
    } sources[] = {{"2x2", ""}, {"1x1", ""}, {"2x1", ""}, {"1x1", "-colorspace Gray"}, {"2x2", "-interlace JPEG"}};
    for (const auto& s : sources) {
        const QByteArray source = photo(96, 64, s.sampling, s.options);
        const SdkBitmapHandle original = decode(source);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.sampling) + " " + s.options + " " + c.jpegtranArgs);
            QByteArray turned;
            ASSERT_EQ(PX_LosslessTurnMemory(source, c.turn, &turned), PX_SUCCESS);
            // The same blocks as jpegtran moves them: the decoded pictures are equal.
            EXPECT_TRUE(samePixels(decode(turned), decode(jpegtran(source, c.jpegtranArgs))));
            // The inverse, and the same turn repeated, give back the source's pixels exactly.
            QByteArray back;
            ASSERT_EQ(PX_LosslessTurnMemory(turned, c.inverse, &back), PX_SUCCESS);
            EXPECT_TRUE(samePixels(decode(back), original));
            QByteArray round = source;
            for (int i = 0; i < c.turnsToOriginal; ++i) {
                QByteArray next;
                ASSERT_EQ(PX_LosslessTurnMemory(round, c.turn, &next), PX_SUCCESS);
                round = next;
            }
            EXPECT_TRUE(samePixels(decode(round), original));
            // An optimised source keeps its size (within 2 %) through the round.
            EXPECT_LT(std::abs(round.size() - source.size()), source.size() / 50) << round.size() << " " << source.size();
        }
    }
}

TEST_F(LosslessTurnTest, ASizeThatSplitsBlocksIsLeftToTheDecodedTurn)
{
    // 4:2:0 blocks are 16 x 16, 4:4:4 blocks 8 x 8. A turn that would move a partial block at the
    // right or bottom edge to the left or top is refused, and the data is left alone.
    struct Size {
        int w, h;
        const char* sampling;
        bool right, half, left, mirrorLeftRight, mirrorTopBottom;
    };
    const Size sizes[] = {
        {72, 40, "2x2", false, false, false, false, false}, {80, 40, "2x2", false, false, true, true, false},
        {72, 48, "2x2", true, false, false, false, true},   {72, 40, "1x1", true, true, true, true, true},
        {75, 41, "1x1", false, false, false, false, false},
    };
    for (const Size& s : sizes) {
        const QByteArray source = photo(s.w, s.h, s.sampling);
        const bool perfect[] = {s.right, s.half, s.left, s.mirrorLeftRight, s.mirrorTopBottom};
        const PxTurn turns[] = {PxTurn::Right90, PxTurn::Half, PxTurn::Left90, PxTurn::MirrorLeftRight, PxTurn::MirrorTopBottom};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(QString("%1x%2 %3 turn %4").arg(s.w).arg(s.h).arg(s.sampling).arg(i).toStdString());
            QByteArray turned("left over");
            const int r = PX_LosslessTurnMemory(source, turns[i], &turned);
            EXPECT_EQ(r, perfect[i] ? PX_SUCCESS : PXERR_UNSUPPORTED);
            if (!perfect[i]) {
                EXPECT_TRUE(turned.isEmpty());
            } else if (r == PX_SUCCESS) {
                // The partial blocks stay at the edge they were on: the same picture as jpegtran's.
                EXPECT_TRUE(samePixels(decode(turned), decode(jpegtran(source, cases[i].jpegtranArgs))));
            }
        }
    }
}

// The Huffman tables a JPEG defines (its DHT segments' payloads, in order).
QByteArrayList huffmanTables(const QByteArray& jpeg)
{
    QByteArrayList tables;
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF;) {
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xDA) break; // the first scan
        if (marker == 0xC4) tables << jpeg.mid(at + 4, length - 2);
        at += 2 + length;
    }
    return tables;
}

// A picture coded with the standard tables (as cameras write them) keeps them through a turn, as
// jpegtran's turn does: no pass to make tables, and the same size. One with tables of its own
// gets tables made for the turned blocks.
TEST_F(LosslessTurnTest, StandardTablesStayAndTablesOfItsOwnAreMadeAnew)
{
    for (const char* sampling : {"2x2", "1x1"}) {
        SCOPED_TRACE(sampling);
        const QByteArray standard = photo(96, 64, sampling, "-define jpeg:optimize-coding=false");
        const QByteArray own = photo(96, 64, sampling);
        ASSERT_NE(huffmanTables(standard), huffmanTables(own));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.jpegtranArgs);
            QByteArray turned;
            ASSERT_EQ(PX_LosslessTurnMemory(standard, c.turn, &turned), PX_SUCCESS);
            const QByteArray theirs = jpegtran(standard, c.jpegtranArgs);
            EXPECT_TRUE(samePixels(decode(turned), decode(theirs)));
            EXPECT_EQ(huffmanTables(turned), huffmanTables(theirs));
            EXPECT_LT(std::abs(turned.size() - standard.size()), standard.size() / 50) << turned.size() << " " << standard.size();
            ASSERT_EQ(PX_LosslessTurnMemory(own, c.turn, &turned), PX_SUCCESS);
            EXPECT_NE(huffmanTables(turned), huffmanTables(standard));
            EXPECT_LT(std::abs(turned.size() - own.size()), own.size() / 50) << turned.size() << " " << own.size();
        }
    }
}

// The tables made for a picture with tables of its own are the optimal ones for the turned blocks,
// those jpegtran -optimize makes: 4:2:0, 4:4:4, 4:2:2 (turned 4:4:0), grey, and sizes whose last
// MCU row or column is padded.
TEST_F(LosslessTurnTest, TablesMadeForTheTurnedBlocksAreTheOptimalOnes)
{
    const struct {
        int w, h;
        const char* sampling;
        const char* options;
    } sources[] = {{96, 64, "2x2", ""}, {96, 64, "1x1", ""},  {96, 64, "2x1", ""}, {96, 64, "1x1", "-colorspace Gray"},
                   {96, 72, "2x2", ""}, {100, 64, "2x2", ""}, {21, 803, "1x1", ""}};
    int turnedHere = 0;
    for (const auto& src : sources) {
        const QByteArray own = photo(src.w, src.h, src.sampling, src.options);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << src.w << "x" << src.h << " " << src.sampling << " " << src.options << " "
                                            << c.jpegtranArgs);
            QByteArray turned;
            if (PX_LosslessTurnMemory(own, c.turn, &turned) != PX_SUCCESS) continue; // not a whole-block turn
            ++turnedHere;
            const QByteArray optimised = jpegtran(own, (QByteArray(c.jpegtranArgs) + " -optimize").constData());
            EXPECT_EQ(huffmanTables(turned), huffmanTables(optimised));
            EXPECT_TRUE(samePixels(decode(turned), decode(optimised)));
        }
    }
    EXPECT_GE(turnedHere, 20); // most of them are whole-block turns
}

namespace {

// The blocks of a JPEG written anew, the tables made by libjpeg's optimize_coding or, with
// inBands, by MakeOptimalTables where it takes the picture. True when MakeOptimalTables made them.
bool rewritten(const QByteArray& jpeg, bool inBands, QByteArray* out)
{
    jpeg_decompress_struct src{};
    jpeg_compress_struct dst{};
    jpeg_error_mgr srcErr{}, dstErr{};
    src.err = jpeg_std_error(&srcErr);
    dst.err = jpeg_std_error(&dstErr);
    jpeg_create_decompress(&src);
    jpeg_create_compress(&dst);
    jpeg_mem_src(&src, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&src, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
    jpeg_copy_critical_parameters(&src, &dst);
    dst.optimize_coding = TRUE;
    bool counted = false;
    std::vector<std::vector<JBLOCKROW>> rows(std::size_t(src.num_components));
    if (inBands) {
        std::vector<detail::ComponentBlocks> blocks;
        for (int ci = 0; ci < src.num_components; ++ci) {
            const jpeg_component_info& c = src.comp_info[ci];
            const JDIMENSION padded = (c.height_in_blocks + JDIMENSION(c.v_samp_factor) - 1) / JDIMENSION(c.v_samp_factor) *
                                      JDIMENSION(c.v_samp_factor);
            for (JDIMENSION y = 0; y < padded; ++y)
                rows[std::size_t(ci)].push_back(
                    (*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src), coefficients[ci], y, 1, FALSE)[0]);
            blocks.push_back({rows[std::size_t(ci)].data(), c.width_in_blocks, c.height_in_blocks});
        }
        counted = detail::MakeOptimalTables(&dst, blocks);
        if (counted) dst.optimize_coding = FALSE;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&dst, &buffer, &size);
    jpeg_write_coefficients(&dst, coefficients);
    jpeg_finish_compress(&dst);
    *out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    jpeg_finish_decompress(&src);
    jpeg_destroy_compress(&dst);
    jpeg_destroy_decompress(&src);
    return counted;
}

} // namespace

// The tables whose symbols are counted in bands are those libjpeg's optimize_coding writes for the
// same blocks: 4:2:0, 4:4:4, 4:2:2, grey, and a picture of several bands. One whose last MCUs are
// padded is left to libjpeg's own pass.
TEST_F(LosslessTurnTest, TablesCountedInBandsAreLibjpegsOwnForTheSameBlocks)
{
    const struct {
        int w, h;
        const char* sampling;
        const char* options;
        bool counted;
    } sources[] = {{96, 64, "2x2", "", true},    {96, 64, "1x1", "", true},
                   {96, 64, "2x1", "", true},    {96, 64, "1x1", "-colorspace Gray", true},
                   {1024, 768, "2x2", "", true}, {100, 64, "2x2", "", false}};
    for (const auto& src : sources) {
        SCOPED_TRACE(testing::Message() << src.w << "x" << src.h << " " << src.sampling << " " << src.options);
        const QByteArray source = photo(src.w, src.h, src.sampling, src.options);
        QByteArray ours, libjpegs;
        EXPECT_EQ(rewritten(source, true, &ours), src.counted);
        EXPECT_FALSE(rewritten(source, false, &libjpegs));
        EXPECT_EQ(huffmanTables(ours), huffmanTables(libjpegs));
        EXPECT_TRUE(samePixels(decode(ours), decode(libjpegs)));
    }
}

TEST_F(LosslessTurnTest, MarkersAndProgressionStay)
{
    // A comment and a progressive source: both are what they were after the turn.
    const QByteArray source = photo(64, 48, "2x2", "-interlace JPEG -set comment 'Sommer am See'");
    QByteArray turned;
    ASSERT_EQ(PX_LosslessTurnMemory(source, PxTurn::Right90, &turned), PX_SUCCESS);
    write(host("turned.jpg"), turned);
    EXPECT_EQ(mustRun("identify -format '%c|%[interlace]|%wx%h' " + quoted(host("turned.jpg"))), "Sommer am See|JPEG|48x64");

    // A baseline file with a comment keeps it also when its tables are made anew.
    const QByteArray baseline = photo(64, 48, "2x2", "-set comment 'Winter'");
    ASSERT_EQ(PX_LosslessTurnMemory(baseline, PxTurn::Left90, &turned), PX_SUCCESS);
    write(host("baseline.jpg"), turned);
    EXPECT_EQ(mustRun("identify -format '%c|%[interlace]' " + quoted(host("baseline.jpg"))), "Winter|None");
}

TEST_F(LosslessTurnTest, WhatIsNoJpegOrTooLargeIsRefusedAndTheFileStays)
{
    QByteArray out;
    EXPECT_EQ(PX_LosslessTurnMemory(QByteArray(), PxTurn::Half, &out), PXERR_UNSUPPORTED);
    EXPECT_EQ(PX_LosslessTurnMemory("\x89PNG\r\n\x1a\n not a jpeg", PxTurn::Half, &out), PXERR_UNSUPPORTED);
    // A header that declares 400 megapixels is refused before anything is allocated.
    const QByteArray huge = testsupport::withJpegFrameSize(testsupport::jpegBytes(16, 16), 20000, 20000);
    EXPECT_EQ(PX_LosslessTurnMemory(huge, PxTurn::Right90, &out), PXERR_NOMEMORY);
    // A file that ends inside its headers is left to the decoder, which reports it.
    QByteArray broken = photo(64, 48, "2x2");
    broken.truncate(broken.indexOf("\xFF\xDA") + 4);
    EXPECT_EQ(PX_LosslessTurnMemory(broken, PxTurn::Right90, &out), PXERR_UNSUPPORTED);
    EXPECT_TRUE(out.isEmpty());
}
