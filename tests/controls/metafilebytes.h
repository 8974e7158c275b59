#pragma once
// Windows metafiles made by the tests: WMFs of given records on a page of a given size, and EMFs
// that write a given text or show a small bitmap.
#include <QByteArray>
#include <QString>

#include <vector>

namespace testhelp {

// One WMF record: its function and 16-bit parameters.
struct WmfRecord {
    quint16 function = 0;
    std::vector<qint16> params;
};
inline WmfRecord wmfRectangle(int left, int top, int right, int bottom)
{
    return {0x041B, {qint16(bottom), qint16(right), qint16(top), qint16(left)}};
}
inline WmfRecord wmfSaveDC() { return {0x001E, {}}; }

// A placeable WMF whose bounding box is 0, 0, right, bottom in units per inch, holding the
// records count times over and the end record.
QByteArray wmfBytes(int right, int bottom, int unitsPerInch, const std::vector<WmfRecord>& records, int count = 1);

// An EMF with a frame of 200 x 100 pixels holding one text record that writes text.
QByteArray emfWithText(const QString& text);
// An EMF of the same frame that draws a bitmap of 2 x 2 pixels, red, green, blue and white from
// the top left, stretched over it.
QByteArray emfWithBitmap();

} // namespace testhelp
