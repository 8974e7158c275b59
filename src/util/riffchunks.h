#pragma once
// Walks the chunks of a RIFF file (wave sound, AVI video): each chunk is an id of four
// characters, a little-endian 32-bit size and its data, padded to an even length; and reads the
// format record of a wave file, the one place that knows its layout. Header only, so that the
// programs beside the editor can use it without linking the editor's libraries.
#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <optional>
#include <utility>

namespace riff {

// Little-endian numbers at a byte offset; the caller has checked that they lie inside.
inline quint16 le16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
inline quint32 le32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Whether the twelve bytes at the start of a file open a RIFF file of the given form ("WAVE").
inline bool isRiffForm(const QByteArray& head, const char (&form)[5])
{
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == QByteArray(form, 4);
}

struct ChunkHeader {
    QByteArray id;         // the four characters
    quint32 size = 0;      // the bytes of data, without the pad byte
    qint64 dataOffset = 0; // where the data starts in the file

    // Where the next chunk starts.
    qint64 next() const { return dataOffset + qint64(size) + (size & 1); }
};

// Calls visit(header) for the chunks from offset from on whose headers end by end, in order,
// until visit returns false. Returns false when a header cannot be read.
template <typename Visit>
bool forEachChunk(QIODevice& device, qint64 from, qint64 end, Visit visit)
{
    for (qint64 pos = from; pos + 8 <= end;) {
        if (!device.seek(pos)) return false;
        const QByteArray h = device.read(8);
        if (h.size() < 8) return false;
        const ChunkHeader chunk{h.left(4), qFromLittleEndian<quint32>(h.constData() + 4), pos + 8};
        if (!visit(std::as_const(chunk))) return true;
        pos = chunk.next();
    }
    return true;
}

// The fixed part of a wave file's "fmt " record (16 bytes); what follows it (the extra size and
// the extra bytes of a compressed format) is the reader's to take when it needs it.
struct WaveFormat {
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 bytesPerSecond = 0; // the format's average
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;

    static constexpr qsizetype RecordSize = 16;

    // The record's fields; nullopt when fewer than 16 bytes are given.
    static std::optional<WaveFormat> fromRecord(const QByteArray& record)
    {
        if (record.size() < RecordSize) return std::nullopt;
        return WaveFormat{le16(record, 0), le16(record, 2), le32(record, 4), le32(record, 8), le16(record, 12), le16(record, 14)};
    }
};

// The format record of a "fmt " chunk of size bytes whose data starts at dataOffset; nullopt when
// the chunk is shorter than the record or the file ends inside it.
inline std::optional<WaveFormat> readWaveFormat(QIODevice& device, qint64 dataOffset, quint32 size)
{
    if (size < WaveFormat::RecordSize || !device.seek(dataOffset)) return std::nullopt;
    return WaveFormat::fromRecord(device.read(WaveFormat::RecordSize));
}
inline std::optional<WaveFormat> readWaveFormat(QIODevice& device, const ChunkHeader& chunk)
{
    return readWaveFormat(device, chunk.dataOffset, chunk.size);
}

} // namespace riff
