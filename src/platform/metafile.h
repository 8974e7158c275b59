#pragma once
// Windows metafiles (WMF and EMF) as pictures: what the platform's picture loader offers for
// them. A WMF is played by libwmf's raster device (on white, as it draws), an EMF translated by
// libemf2svg into SVG that Qt SVG renders (on a transparent ground). A page is drawn at its own
// size at 96 dots per inch, or scaled down to kMaxDrawnPixels when it is larger, as a JPEG is
// decoded reduced for a thumbnail; a painter stretches the drawing back to the page's size.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace platform {

enum class MetafileKind { None, Wmf, Emf };

// By content: a placeable or plain WMF header, or an EMF header record with its " EMF" signature.
MetafileKind metafileKind(const QByteArray& data);

struct MetafileImage {
    QImage image;  // null when the file could not be rendered; at most kMaxDrawnPixels
    QSize size;    // the picture's own size in pixels at 96 dots per inch
    QString error; // why it could not be rendered
};

// The most pixels a page is drawn with, and the longest side of the drawing.
constexpr qint64 kMaxDrawnPixels = qint64(4) * 1024 * 1024;
constexpr int kMaxDrawnSide = 8192;
// The most records a metafile may hold, and how deep a WMF may nest its saved drawing states.
constexpr int kMaxMetafileRecords = 100'000;
constexpr int kMaxSavedStates = 1024;
// The processor time a WMF may take to play, in seconds.
constexpr double kMaxDrawSeconds = 5.0;

// The picture's size from its header: a WMF's bounding box over its units per inch, an EMF's
// frame (hundredths of a millimetre) x 96 / 2540. Invalid when the header does not give one.
QSize metafileSize(const QByteArray& data);

// The size a page of the given size is drawn at: the page itself, or scaled down evenly to at
// most kMaxDrawnPixels and kMaxDrawnSide (at least 1 x 1).
QSize drawnSize(QSize page);

// Renders the metafile. A picture whose header declares more than maxPixels, one with more
// records or deeper saved states than the bounds above, one that plays longer than
// kMaxDrawSeconds and an EMF whose SVG would load anything from outside itself are refused
// before or while they are drawn. stop (when given) is asked between records; true ends the
// drawing as refused.
MetafileImage renderMetafile(const QByteArray& data, qint64 maxPixels, const std::function<bool()>& stop = {});

} // namespace platform
