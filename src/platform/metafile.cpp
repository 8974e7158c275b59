#include "metafile.h"

#include "platform/rounding.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>
}

namespace platform {

namespace {

// A metafile is a few drawing records; one of more than this is refused rather than turned into
// an SVG text many times its size.
constexpr qsizetype kMaxMetafileBytes = 4 * 1024 * 1024;
// The pictures an EMF carries inside its SVG, all together.
constexpr qint64 kMaxEmbeddedPixels = qint64(16) * 1024 * 1024;

const QString kInvalidFormat = QStringLiteral("Could not load image. Invalid format");
const QString kNoMemory = QStringLiteral("Could not allocate memory for image");
const QString kNotLoaded = QStringLiteral("Could not load image");

quint32 u32At(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint32>(d.constData() + at); }
qint32 i32At(const QByteArray& d, qsizetype at) { return qFromLittleEndian<qint32>(d.constData() + at); }
quint16 u16At(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
qint16 i16At(const QByteArray& d, qsizetype at) { return qFromLittleEndian<qint16>(d.constData() + at); }

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableBytes = 22;

bool isPlaceableWmf(const QByteArray& d) { return d.size() >= kPlaceableBytes + 18 && u32At(d, 0) == kPlaceableKey; }

// A plain WMF starts with its 18-byte header: type 1 (memory) or 2 (disk), header size 9 words,
// version 0x0100 or 0x0300.
bool isPlainWmfAt(const QByteArray& d, qsizetype at)
{
    if (d.size() < at + 18) return false;
    const quint16 type = u16At(d, at), words = u16At(d, at + 2), version = u16At(d, at + 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

bool isEmf(const QByteArray& d) { return d.size() >= 88 && u32At(d, 0) == 1 && u32At(d, 40) == 0x464D4520; }

// Walks a WMF's records before libwmf reads them: each record's size (in 16-bit words, at least
// the three of its size and function) must lie within the file, the records must not outnumber
// kMaxMetafileRecords and saved drawing states must not nest deeper than kMaxSavedStates (libwmf
// takes time in the square of that depth). "" when the records may be played.
QString checkWmfRecords(const QByteArray& d)
{
    qsizetype at = isPlaceableWmf(d) ? kPlaceableBytes : 0;
    if (!isPlainWmfAt(d, at)) return kInvalidFormat;
    at += qsizetype(u16At(d, at + 2)) * 2;
    int records = 0, depth = 0;
    while (at + 6 <= d.size()) {
        const quint32 words = u32At(d, at);
        const quint16 function = u16At(d, at + 4);
        if (words < 3 || qint64(words) * 2 > d.size() - at) return kInvalidFormat;
        if (++records > kMaxMetafileRecords) return kNotLoaded;
        if (function == 0) break; // the end record
        if (function == 0x001E) { // SaveDC
            if (++depth > kMaxSavedStates) return kNotLoaded;
        } else if (function == 0x0127 && words >= 4) { // RestoreDC: back by -n states, or to the n-th
            const int n = i16At(d, at + 6);
            depth = n < 0 ? std::max(0, depth + n) : std::max(0, std::min(depth, n - 1));
        }
        at += qsizetype(words) * 2;
    }
    return {};
}

// The same for an EMF: each record's size (bytes, a multiple of four, at least its type and
// size) within the file, at most kMaxMetafileRecords records.
QString checkEmfRecords(const QByteArray& d)
{
    qsizetype at = 0;
    int records = 0;
    while (at + 8 <= d.size()) {
        const quint32 type = u32At(d, at), bytes = u32At(d, at + 4);
        if (bytes < 8 || bytes % 4 != 0 || qint64(bytes) > d.size() - at) return kInvalidFormat;
        if (++records > kMaxMetafileRecords) return kNotLoaded;
        if (type == 14) break; // the end record
        at += qsizetype(bytes);
    }
    return {};
}

// The pixels of a picture embedded as a data: address, read as Qt SVG reads it: the base64
// text after the last "base64,"; 0 when there is none or its header tells no size.
qint64 embeddedPixels(QStringView address)
{
    const qsizetype at = address.lastIndexOf(QLatin1String("base64,"));
    if (at < 0) return 0;
    QByteArray bytes = QByteArray::fromBase64(address.mid(at + 7).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// True when every url(...) in text names a part of the document itself ("#id").
bool urlsStayInside(QStringView text)
{
    for (qsizetype at = text.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(QLatin1String("url("), at + 4, Qt::CaseInsensitive)) {
        qsizetype i = at + 4;
        while (i < text.size() && (text[i].isSpace() || text[i] == u'"' || text[i] == u'\'')) ++i;
        if (i >= text.size() || text[i] != u'#') return false;
    }
    return true;
}

// The SVG that libemf2svg writes holds the metafile's texts, which can close the section they
// stand in and add elements of their own. Before Qt SVG sees it, it must load nothing from
// outside itself: every href is a data: address or names one of the document's own <image>
// elements (libemf2svg's pattern brushes), every url() names a part of the document, and there is
// no document type, entity or processing instruction; the pictures it embeds hold at most
// kMaxEmbeddedPixels together. It is read with the reader Qt SVG reads it with.
bool svgIsSelfContained(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    QSet<QString> imageIds, referenced;
    qint64 embedded = 0;
    int styleDepth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction: return false;
        case QXmlStreamReader::StartElement: {
            const bool image = xml.name() == QLatin1String("image");
            if (xml.name() == QLatin1String("style")) ++styleDepth;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                // The value as Qt SVG takes it, untrimmed: " data:" would be a file's name to it.
                const QStringView name = a.qualifiedName(), value = a.value();
                if (name.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0 ||
                    name.endsWith(QLatin1String(":href"), Qt::CaseInsensitive)) {
                    if (value.startsWith(u'#')) {
                        referenced.insert(value.mid(1).toString());
                    } else if (value.startsWith(QLatin1String("data:"))) {
                        if (image && (embedded += embeddedPixels(value)) > kMaxEmbeddedPixels) return false;
                    } else {
                        return false;
                    }
                } else if (!urlsStayInside(value)) {
                    return false;
                }
                if (image && name == QLatin1String("id")) imageIds.insert(value.toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("style")) --styleDepth;
            break;
        case QXmlStreamReader::Characters:
            if (styleDepth > 0 &&
                (!urlsStayInside(xml.text()) || xml.text().contains(QLatin1String("@import"), Qt::CaseInsensitive)))
                return false;
            break;
        default: break;
        }
    }
    if (xml.hasError()) return false;
    for (const QString& id : referenced)
        if (!imageIds.contains(id)) return false;
    return true;
}

QImage renderSvg(const QByteArray& svg, QSize size, QString& error)
{
    if (!svgIsSelfContained(svg)) {
        error = kInvalidFormat;
        return {};
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        error = kInvalidFormat;
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        error = kNoMemory;
        return {};
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

struct WmfApi {
    wmfAPI* api = nullptr;
    ~WmfApi()
    {
        if (api) wmf_api_destroy(api);
    }
};

// libwmf's raster device hands its PNG over in pieces.
int collectPng(void* context, char* buffer, int length)
{
    if (length > 0) static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Asked by libwmf after every record it plays: non-zero ends the play.
struct PlayLimit {
    double endCpu = 0;
    const std::function<bool()>* stop = nullptr;
};

int playStatus(void* context, float)
{
    const auto* limit = static_cast<const PlayLimit*>(context);
    if (threadCpuSeconds() > limit->endCpu) return 1;
    return (*limit->stop && (*limit->stop)()) ? 1 : 0;
}

MetafileImage renderWmf(const QByteArray& data, qint64 maxPixels, const std::function<bool()>& stop)
{
    MetafileImage out;
    out.error = checkWmfRecords(data);
    if (!out.error.isEmpty()) return out;
    WmfApi holder;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&holder.api, flags, &options) != wmf_E_None || !holder.api) {
        out.error = kNoMemory;
        return out;
    }
    wmfAPI* api = holder.api;
    wmf_gd_t* device = WMF_GD_GetData(api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) {
        out.error = kNotLoaded;
        return out;
    }
    // libwmf reads from the bytes it is given and never writes them.
    QByteArray bytes = data;
    wmfD_Rect bbox{};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None ||
        wmf_scan(api, 0, &bbox) != wmf_E_None) {
        out.error = kInvalidFormat;
        return out;
    }
    QSize size = metafileSize(data);
    if (!size.isValid()) {
        unsigned int w = 0, h = 0;
        if (wmf_display_size(api, &w, &h, 96, 96) != wmf_E_None) {
            out.error = kInvalidFormat;
            return out;
        }
        size = QSize(int(std::min(w, 1u << 30)), int(std::min(h, 1u << 30)));
    }
    if (size.isEmpty()) {
        out.error = kNotLoaded;
        return out;
    }
    if (qint64(size.width()) * size.height() > maxPixels) {
        out.error = kNoMemory;
        return out;
    }
    const QSize drawn = drawnSize(size);
    QByteArray png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = &collectPng;
    device->file = nullptr;
    device->bbox = bbox;
    device->width = unsigned(drawn.width());
    device->height = unsigned(drawn.height());
    PlayLimit limit{threadCpuSeconds() + kMaxDrawSeconds, &stop};
    wmf_status_function(api, &limit, &playStatus);
    const wmf_error_t played = wmf_play(api, 0, &bbox);
    if (played == wmf_E_UserExit) {
        out.error = kNotLoaded;
        return out;
    }
    QImage image;
    if (played != wmf_E_None || png.isEmpty() || !image.loadFromData(png, "PNG")) {
        out.error = kInvalidFormat;
        return out;
    }
    out.size = size;
    out.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out;
}

MetafileImage renderEmf(const QByteArray& data, qint64 maxPixels, const std::function<bool()>& stop)
{
    MetafileImage out;
    const QSize size = metafileSize(data);
    if (!size.isValid() || size.isEmpty()) {
        out.error = kNotLoaded;
        return out;
    }
    if (qint64(size.width()) * size.height() > maxPixels) {
        out.error = kNoMemory;
        return out;
    }
    out.error = checkEmfRecords(data);
    if (!out.error.isEmpty()) return out;
    const QSize drawn = drawnSize(size);
    generatorOptions options{};
    char nameSpace[] = "svg";
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = drawn.width();
    options.imgHeight = drawn.height();
    QByteArray bytes = data; // the converter takes a writable pointer and only reads through it
    char* svg = nullptr;
    size_t length = 0;
    const int ok = emf2svg(bytes.data(), size_t(bytes.size()), &svg, &length, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
    if (!ok || !svg || length == 0) {
        out.error = kInvalidFormat;
        return out;
    }
    if (stop && stop()) {
        out.error = kNotLoaded;
        return out;
    }
    out.size = size;
    out.image = renderSvg(QByteArray(svg, qsizetype(length)), drawn, out.error);
    return out;
}

} // namespace

MetafileKind metafileKind(const QByteArray& data)
{
    if (isPlaceableWmf(data) || isPlainWmfAt(data, 0)) return MetafileKind::Wmf;
    if (isEmf(data)) return MetafileKind::Emf;
    return MetafileKind::None;
}

QSize metafileSize(const QByteArray& data)
{
    if (isPlaceableWmf(data)) {
        const int units = u16At(data, 14);
        const int w = int(i16At(data, 10)) - i16At(data, 6), h = int(i16At(data, 12)) - i16At(data, 8);
        if (units <= 0) return {};
        return QSize(roundHalfEven(std::abs(w) * 96.0 / units), roundHalfEven(std::abs(h) * 96.0 / units));
    }
    if (isEmf(data)) {
        // The frame, in hundredths of a millimetre.
        const qint64 w = qint64(i32At(data, 32)) - i32At(data, 24), h = qint64(i32At(data, 36)) - i32At(data, 28);
        const double pw = std::abs(double(w)) * 96.0 / 2540.0, ph = std::abs(double(h)) * 96.0 / 2540.0;
        if (pw > double(1 << 30) || ph > double(1 << 30)) return QSize(1 << 30, 1 << 30);
        return QSize(roundHalfEven(pw), roundHalfEven(ph));
    }
    return {};
}

QSize drawnSize(QSize page)
{
    if (page.isEmpty()) return page;
    const double pixels = double(page.width()) * page.height();
    const double scale = std::min(
        {1.0, std::sqrt(double(kMaxDrawnPixels) / pixels), double(kMaxDrawnSide) / std::max(page.width(), page.height())});
    if (scale >= 1.0) return page;
    return QSize(std::max(1, int(page.width() * scale)), std::max(1, int(page.height() * scale)));
}

MetafileImage renderMetafile(const QByteArray& data, qint64 maxPixels, const std::function<bool()>& stop)
{
    if (data.size() > kMaxMetafileBytes) {
        MetafileImage out;
        out.error = kNoMemory;
        return out;
    }
    switch (metafileKind(data)) {
    case MetafileKind::Wmf: return renderWmf(data, maxPixels, stop);
    case MetafileKind::Emf: return renderEmf(data, maxPixels, stop);
    case MetafileKind::None: break;
    }
    MetafileImage out;
    out.error = kInvalidFormat;
    return out;
}

} // namespace platform
