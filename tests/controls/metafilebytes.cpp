#include "metafilebytes.h"

#include <QtEndian>

namespace testhelp {

namespace {

void put16(QByteArray& b, int v)
{
    char c[2];
    qToLittleEndian<quint16>(quint16(v), c);
    b.append(c, 2);
}

void put32(QByteArray& b, qint64 v)
{
    char c[4];
    qToLittleEndian<quint32>(quint32(v), c);
    b.append(c, 4);
}

// An EMF record: its type, its size and its body (a multiple of four bytes).
QByteArray emfRecord(int type, const QByteArray& body)
{
    QByteArray r;
    put32(r, type);
    put32(r, 8 + body.size());
    return r + body;
}

// The header record (a frame of 5291 x 2646 hundredths of a millimetre: 200 x 100 pixels), the
// records and the end record.
QByteArray emfFile(const QByteArray& records, int recordCount)
{
    QByteArray body;
    for (int v : {0, 0, 199, 99}) put32(body, v);    // bounds, device pixels
    for (int v : {0, 0, 5291, 2646}) put32(body, v); // frame
    put32(body, 0x464D4520);                         // " EMF"
    put32(body, 0x10000);                            // version
    put32(body, 0);                                  // bytes, set below
    put32(body, recordCount + 2);
    put16(body, 1); // handles
    put16(body, 0);
    put32(body, 0); // description
    put32(body, 0);
    put32(body, 0);                                     // palette entries
    for (int v : {1024, 768, 320, 240}) put32(body, v); // device in pixels and millimetres
    QByteArray eof;
    for (int v : {0, 16, 20}) put32(eof, v);
    QByteArray file = emfRecord(1, body) + records + emfRecord(14, eof);
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 48);
    return file;
}

} // namespace

QByteArray wmfBytes(int right, int bottom, int unitsPerInch, const std::vector<WmfRecord>& records, int count)
{
    QByteArray b;
    put32(b, 0x9AC6CDD7);
    for (int v : {0, 0, 0, right, bottom, unitsPerInch}) put16(b, v);
    put32(b, 0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(b.constData() + 2 * i);
    put16(b, sum);
    const qsizetype header = b.size();
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x0300);
    put32(b, 0); // the file's size in words, set below
    put16(b, 1); // objects at most at once
    qint64 largest = 3;
    for (const WmfRecord& r : records) largest = std::max<qint64>(largest, 3 + qint64(r.params.size()));
    put32(b, largest);
    put16(b, 0);
    QByteArray once;
    for (const WmfRecord& r : records) {
        put32(once, 3 + qint64(r.params.size()));
        put16(once, r.function);
        for (qint16 p : r.params) put16(once, p);
    }
    b.reserve(b.size() + once.size() * count + 6);
    for (int i = 0; i < count; ++i) b.append(once);
    put32(b, 3);
    put16(b, 0);
    qToLittleEndian<quint32>(quint32((b.size() - header) / 2), b.data() + header + 6);
    return b;
}

QByteArray emfWithText(const QString& text)
{
    QByteArray chars(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    while (chars.size() % 4) chars.append('\0');
    const int fixed = 16 + 12 + 40; // bounds, mode and scales, the text block
    QByteArray body;
    for (int v : {0, 0, 100, 100}) put32(body, v);
    put32(body, 1);          // graphics mode
    put32(body, 0x3F800000); // x scale 1.0
    put32(body, 0x3F800000); // y scale 1.0
    put32(body, 10);         // reference point
    put32(body, 50);
    put32(body, text.size()); // characters
    put32(body, 8 + fixed);   // their offset in the record
    put32(body, 0);           // options
    for (int v : {0, 0, 0, 0}) put32(body, v);
    put32(body, 8 + fixed + chars.size()); // the advances' offset
    body += chars;
    for (int i = 0; i < text.size(); ++i) put32(body, 8);
    return emfFile(emfRecord(84, body), 1); // EMR_EXTTEXTOUTW
}

QByteArray emfWithBitmap()
{
    // A bottom-up 24-bit DIB: rows of blue, green, red, padded to four bytes.
    QByteArray info;
    put32(info, 40);
    put32(info, 2);
    put32(info, 2);
    put16(info, 1);
    put16(info, 24);
    for (int i = 0; i < 6; ++i) put32(info, 0);
    const QByteArray bits("\xFF\x00\x00"
                          "\xFF\xFF\xFF"
                          "\0\0" // bottom row: blue, white
                          "\x00\x00\xFF"
                          "\x00\xFF\x00"
                          "\0\0", // top row: red, green
                          16);
    const int fixed = 16 + 6 * 4 + 4 * 4 + 4 * 4; // bounds, places, the bitmap's offsets, usage to size
    QByteArray body;
    for (int v : {0, 0, 199, 99}) put32(body, v);
    for (int v : {0, 0, 0, 0, 2, 2}) put32(body, v); // destination, source and its size
    put32(body, 8 + fixed);                          // the header's offset and size
    put32(body, info.size());
    put32(body, 8 + fixed + info.size()); // the bits' offset and size
    put32(body, bits.size());
    put32(body, 0);          // colours as they are
    put32(body, 0x00CC0020); // SRCCOPY
    put32(body, 200);        // destination size
    put32(body, 100);
    body += info + bits;
    return emfFile(emfRecord(81, body), 1); // EMR_STRETCHDIBITS
}

} // namespace testhelp
