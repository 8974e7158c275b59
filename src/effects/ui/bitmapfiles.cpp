#include "bitmapfiles.h"

#include "sdk/bitmap.h"
#include "sdk/errors.h"
#include "sdk/operations.h"
#include "sdk/pictureio.h"

#include "platform/rounding.h"

#include "util/orderedwork.h"

#include <QThread>

#include <algorithm>
#include <cstring>

namespace effectsui {

namespace {

// The engine's bitmap of the same pixels; the engine's result.
int toHandle(const effects::Bitmap24& bitmap, sdk::SdkBitmapHandle& handle)
{
    // Every byte is written here (a row's padding set to 0): the memory is not cleared first.
    const int result = sdk::allocateUninitialised(handle, bitmap.width(), bitmap.height(), 24);
    if (result != sdk::PX_SUCCESS) return result;
    const std::size_t padding = std::size_t(handle.BytesPerLine) - bitmap.stride();
    for (int y = 0; y < bitmap.height(); ++y) {
        std::memcpy(handle.row(y), bitmap.row(y), bitmap.stride());
        std::memset(handle.row(y) + bitmap.stride(), 0, padding);
    }
    return result;
}

// The pixels of a 24-bit engine bitmap.
effects::Bitmap24 fromHandle(const sdk::SdkBitmapHandle& handle)
{
    effects::Bitmap24 out(handle.Width, handle.Height, effects::ForOverwrite{});
    for (int y = 0; y < handle.Height; ++y) std::memcpy(out.row(y), handle.row(y), out.stride());
    return out;
}

// The first page of a load (from a file or from bytes) as a 24-bit bitmap.
int firstPageAs24(int result, sdk::SdkBitmapHandle& page, effects::Bitmap24& bitmap)
{
    if (result == sdk::PXERR_STOPPED && page.allocated()) result = sdk::PX_SUCCESS;
    if (result != sdk::PX_SUCCESS) return result;
    if (!page.allocated() || page.Width <= 0 || page.Height <= 0) return sdk::PXERR_BADBITMAP;
    if (page.BitsPerPixel != 24) {
        result = sdk::PX_ConvertBitmap(&page, 24);
        if (result != sdk::PX_SUCCESS) return result;
    }
    bitmap = fromHandle(page);
    return sdk::PX_SUCCESS;
}

sdk::PxLoadOptions firstPage()
{
    sdk::PxLoadOptions options;
    options.MaxPages = 1;
    return options;
}

} // namespace

int LoadBitmapFile(const QString& fileName, effects::Bitmap24& bitmap)
{
    sdk::SdkBitmapHandle page;
    return firstPageAs24(sdk::PX_LoadFile(fileName, &page, 24, nullptr, firstPage()), page, bitmap);
}

int LoadBitmapMemory(const QByteArray& data, effects::Bitmap24& bitmap)
{
    sdk::SdkBitmapHandle page;
    return firstPageAs24(sdk::PX_LoadMemory(data, &page, 24, nullptr, firstPage()), page, bitmap);
}

int PictureHeightAtWidth(const QString& fileName, int width, int* height)
{
    sdk::PxFileInfo header;
    const int result = sdk::PX_FileInfo(fileName, &header);
    if (result != sdk::PX_SUCCESS) return result;
    if (header.Width <= 0 || header.Height <= 0 || width <= 0) return sdk::PXERR_BADBITMAP;
    *height = std::max(1, platform::roundHalfEven(double(header.Height) * width / header.Width));
    return sdk::PX_SUCCESS;
}

int SaveBitmapAsJpeg(const QString& fileName, const effects::Bitmap24& bitmap, int qualityFactor)
{
    if (bitmap.empty()) return sdk::PXERR_BADBITMAP;
    sdk::SdkBitmapHandle handle;
    const int result = toHandle(bitmap, handle);
    if (result != sdk::PX_SUCCESS) return result;
    return sdk::PX_SaveBitmap(fileName, &handle, sdk::fmtJPEG, 24, qualityFactor);
}

int SaveBitmapAsJpeg(const QString& fileName, const effects::Bitmap24& bitmap, int qualityFactor, QByteArray* written)
{
    written->clear();
    if (bitmap.empty()) return sdk::PXERR_BADBITMAP;
    sdk::SdkBitmapHandle handle;
    int result = toHandle(bitmap, handle);
    if (result != sdk::PX_SUCCESS) return result;
    QByteArray bytes;
    result = sdk::PX_SaveMemory(&bytes, &handle, sdk::fmtJPEG, 24, qualityFactor);
    if (result == sdk::PX_SUCCESS) result = sdk::PX_WriteFileBytes(fileName, bytes);
    if (result == sdk::PX_SUCCESS) *written = std::move(bytes);
    return result;
}

QString BitmapFileErrorText(int result) { return sdk::ErrorCodeMessage(result); }

QImage ToImage(const effects::Bitmap24& bitmap)
{
    if (bitmap.empty()) return {};
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_BGR888);
    for (int y = 0; y < bitmap.height(); ++y) std::memcpy(image.scanLine(y), bitmap.row(y), bitmap.stride());
    return image;
}

effects::Bitmap24 FromImage(const QImage& image)
{
    if (image.isNull()) return {};
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    effects::Bitmap24 out(bgr.width(), bgr.height());
    for (int y = 0; y < bgr.height(); ++y) std::memcpy(out.row(y), bgr.constScanLine(y), out.stride());
    return out;
}

bool ScaleDownRows(const std::uint8_t* bits, std::ptrdiff_t stride, int bytesPerPixel, int fromWidth, int fromHeight,
                   std::uint8_t* out, std::ptrdiff_t outStride, int width, int height, int threads)
{
    // The engine's area average, as the colour dialog's panes are made, read straight from the
    // rows; bands of rows of the result on worker threads, each with the bytes one thread gives.
    const sdk::PxResampler resampler(fromWidth, fromHeight, width, height, sdk::sizeFiltered);
    if (!resampler.valid()) return false;
    auto band = [&](int top, int bottom) {
        resampler.Rows(bits, stride, bytesPerPixel, out + top * outStride, outStride, top, bottom);
    };
    const int workers = std::min(height, threads > 0 ? threads : QThread::idealThreadCount());
    if (workers <= 1) {
        band(0, height);
        return true;
    }
    // A few bands a thread, so that one held up does not hold up the rest.
    const int rows = std::max(1, height / (2 * workers));
    const int count = (height + rows - 1) / rows;
    util::OrderedWork work(
        count, [&](int i) { band(i * rows, std::min(height, (i + 1) * rows)); }, workers);
    for (int i = 0; i < count; ++i) (void)work.take(i); // never cancelled: every band ends
    return true;
}

effects::Bitmap24 ScaledDown(const effects::Bitmap24& bitmap, int width, int height, int threads)
{
    if (bitmap.empty() || width <= 0 || height <= 0 || !sdk::sizeAllowed(width, height, 24)) return {};
    if (width == bitmap.width() && height == bitmap.height()) {
        effects::Bitmap24 same = bitmap; // its pixels alone, as any other size gives
        same.transparent = false;
        same.transparentColor = effects::clBlack;
        return same;
    }
    effects::Bitmap24 out(width, height);
    if (!ScaleDownRows(bitmap.bits(), static_cast<std::ptrdiff_t>(bitmap.stride()), 3, bitmap.width(), bitmap.height(),
                       out.bits(), static_cast<std::ptrdiff_t>(out.stride()), width, height, threads))
        return {};
    return out;
}

} // namespace effectsui
