// The wave format record as the sound analysis, the wave streams and the encoder plug-in read it.
#include "util/riffchunks.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char* id, const QByteArray& body, qint64 declared = -1)
{
    QByteArray b = QByteArray(id, 4) + le32(quint32(declared < 0 ? body.size() : declared)) + body;
    if (body.size() & 1) b += '\0';
    return b;
}

QByteArray record(quint16 tag, quint16 channels, quint32 rate, quint32 perSecond, quint16 align, quint16 bits)
{
    return le16(tag) + le16(channels) + le32(rate) + le32(perSecond) + le16(align) + le16(bits);
}

// The format record of the first "fmt " chunk of a wave file's bytes, read as the readers do.
std::optional<riff::WaveFormat> formatOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!riff::isRiffForm(buffer.read(12), "WAVE")) return std::nullopt;
    std::optional<riff::WaveFormat> found;
    riff::forEachChunk(buffer, 12, buffer.size(), [&](const riff::ChunkHeader& c) {
        if (c.id != "fmt ") return true;
        found = riff::readWaveFormat(buffer, c);
        return false;
    });
    return found;
}

} // namespace

TEST(WaveFormatRecord, IsReadFieldByFieldOrRefusedWhenShortOrCutOff)
{
    const QByteArray pcm = record(1, 2, 44100, 176400, 4, 16);
    // WAVE_FORMAT_EXTENSIBLE: a 40-byte record whose first 16 bytes are the fixed part.
    const QByteArray extensible = record(0xFFFE, 6, 48000, 864000, 18, 24) + le16(22) + QByteArray(22, '\x7f');
    const QByteArray head = QByteArray("RIFF") + le32(0) + "WAVE";
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<riff::WaveFormat> expected;
    };
    const std::vector<Case> cases = {
        {"PCM stereo", head + chunk("fmt ", pcm), riff::WaveFormat{1, 2, 44100, 176400, 4, 16}},
        {"after an odd-sized chunk and its pad byte", head + chunk("JUNK", "abc") + chunk("fmt ", pcm),
         riff::WaveFormat{1, 2, 44100, 176400, 4, 16}},
        {"extensible, the extra bytes left to the reader", head + chunk("fmt ", extensible),
         riff::WaveFormat{0xFFFE, 6, 48000, 864000, 18, 24}},
        {"a chunk of 14 bytes", head + chunk("fmt ", pcm.left(14)), std::nullopt},
        {"the file ends inside the record", head + QByteArray("fmt ") + le32(16) + pcm.left(10), std::nullopt},
        {"another RIFF form", QByteArray("RIFF") + le32(0) + "AVI " + chunk("fmt ", pcm), std::nullopt},
        {"shorter than the RIFF header", QByteArray("RIFF"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<riff::WaveFormat> got = formatOf(c.bytes);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->formatTag, c.expected->formatTag) << c.name;
        EXPECT_EQ(got->channels, c.expected->channels) << c.name;
        EXPECT_EQ(got->sampleRate, c.expected->sampleRate) << c.name;
        EXPECT_EQ(got->bytesPerSecond, c.expected->bytesPerSecond) << c.name;
        EXPECT_EQ(got->blockAlign, c.expected->blockAlign) << c.name;
        EXPECT_EQ(got->bitsPerSample, c.expected->bitsPerSample) << c.name;
    }
}
