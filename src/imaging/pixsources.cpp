// The picture sources of an image control: file, memory, blob, feed and address.
#include "imaging/pixsources.h"

#include "imaging/pixblob.h"

#include <algorithm>

namespace imaging {

using namespace sdk;

namespace {

// A read that stopped at the page limit it was given has read what was asked for.
int pagesRead(int result) { return result == PXERR_STOPPED ? PX_SUCCESS : result; }

} // namespace

// ---- file ----

int PixFileSource::Info(int page, PxFileInfo* info) const { return PX_FileInfo(fileName_, info, std::max(1, page)); }

bool PixFileSource::IsAnimated(const PxFileInfo& info)
{
    return (info.Format == fmtGIF && info.Pages != 1) || info.Format == 59 || info.Format == 61 || info.Format == 119 ||
           info.Format == 134;
}

int PixFileSource::Read(int bits, SdkBitmapListHandle list, const PxLoadOptions& options, const PxLoadCallback& callback,
                        PxFileInfo* info) const
{
    return pagesRead(PX_LoadFile(fileName_, nullptr, bits, list, options, callback, info));
}

// ---- memory ----

int PixMemorySource::Check() const
{
    if (!memory_ || size_ < 0) return NotReadable;
    if (size_ > maxPictureBytes) return PXERR_NOMEMORY;
    return PX_SUCCESS;
}

int PixMemorySource::Read(int bits, SdkBitmapListHandle list, PxLoadOptions options, const PxLoadCallback& callback,
                          PxFileInfo* info) const
{
    const int checked = Check();
    if (checked != PX_SUCCESS) return checked;
    const QByteArray data = QByteArray::fromRawData(static_cast<const char*>(memory_), static_cast<qsizetype>(size_));
    options.Page = std::max(1, options.Page);
    options.MaxPages = 1;
    return pagesRead(PX_LoadMemory(data, nullptr, bits, list, options, callback, info));
}

// ---- blob ----

int PixBlobSource::Read(int bits, SdkBitmapListHandle list, const PxLoadCallback& callback, PxFileInfo* info) const
{
    QByteArray picture;
    if (!UnpackPictureBlob(value_.toByteArray(), &picture)) return PXERR_BADFORMAT;
    PxLoadOptions options;
    options.MaxPages = 1;
    return pagesRead(PX_LoadMemory(picture, nullptr, bits, list, options, callback, info));
}

// ---- feed ----

int PixFeedSource::Open(int bits, SdkBitmapListHandle list, const PxLoadOptions& options, const PxLoadCallback& callback)
{
    Close();
    const int result = PX_StartFeedLoad(&feed_, bits, list, options, callback);
    if (result != PX_SUCCESS) feed_ = nullptr;
    return result;
}

int PixFeedSource::Feed(const void* buffer, qint64 size)
{
    if (!feed_) return PXERR_BADPARAM;
    return PX_FeedLoad(feed_, static_cast<const char*>(buffer), size);
}

int PixFeedSource::Finish(PxFileInfo* info)
{
    if (!feed_) return PXERR_BADPARAM;
    return PX_StopFeedLoad(&feed_, info);
}

void PixFeedSource::Close()
{
    if (feed_) PX_StopFeedLoad(&feed_);
    feed_ = nullptr;
}

// ---- address ----

int PixUrlSource::FailureResult(Result result, int httpStatus)
{
    using D = platform::UrlDownload;
    switch (result) {
    case D::BadAddress: return 0;
    case D::HostNotFound: return -273;       // "Host Not Found"
    case D::ConnectFailed: return -276;      // "Connection Refused"
    case D::ConnectTimedOut: return -279;    // "Connection attempt timeout"
    case D::Stalled: return -286;            // "Transfer was aborted"
    case D::TooLarge: return PXERR_NOMEMORY; // as for a file too large to read
    case D::CutShort: return PXERR_READ;
    case D::RedirectRefused: return -286; // "Transfer was aborted"
    case D::HttpError:
        if (httpStatus == 404 || httpStatus == 410) return PXERR_FILENOTFOUND;
        return httpStatus >= 500 ? -218 : -284; // "Server not found or down", "Unknown network error has occured"
    default: return -284;
    }
}

qint64 PixUrlSource::BodyBound(const PxFileInfo& info)
{
    const qint64 pixels = qint64(std::max(1, info.Width)) * std::max(1, info.Height);
    // A page stored raw at 64 bits a pixel (four samples of 16 bits) is more than any coder the
    // engine reads needs for it; GIF's codes take at most 12 bits a pixel, with the block lengths.
    const qint64 pageBytes = info.Format == fmtGIF ? 2 * pixels : 8 * pixels;
    // Formats with several pages: as many as one load holds within its bound of decoded bytes, and
    // no more than an animation or a document of a thousand pages, which no show takes from the web.
    constexpr qint64 mostPages = 1000;
    qint64 pages = 1;
    if (info.Format == fmtGIF || info.Format == fmtTIFF) {
        const qint64 pageBytes24 = std::max<qint64>(pageBookkeepingBytes, bytesPerLineFor(info.Width, 24) * info.Height);
        pages = std::clamp<qint64>(maxBytesPerLoad / pageBytes24, 1, mostPages);
    }
    // Headers, colour profiles, metadata and embedded previews.
    constexpr qint64 allowance = qint64(16) << 20;
    return std::min<qint64>(maxPictureBytes, allowance + pages * pageBytes);
}

void PixUrlSource::boundBody(const QByteArray& piece)
{
    constexpr qsizetype headBytes = 256 * 1024; // where every format the engine reads tells its size
    if (sized_ || head_.size() >= headBytes) return;
    head_.append(piece.left(headBytes - head_.size()));
    PxFileInfo info;
    if (PX_FileInfoMemory(head_, &info, 1) != PX_SUCCESS || info.Width <= 0 || info.Height <= 0) return;
    sized_ = true;
    width_ = info.Width;
    height_ = info.Height;
    head_ = QByteArray();
    sizeBound_ = BodyBound(info);
    download_->LowerLimit(sizeBound_);
}

int PixUrlSource::Start(const QString& address, platform::UrlDownload::Handlers handlers)
{
    Stop();
    head_ = QByteArray();
    sized_ = false;
    auto data = std::move(handlers.data);
    handlers.data = [this, data = std::move(data)](const QByteArray& piece) {
        boundBody(piece);
        return data ? data(piece) : true;
    };
    download_ = std::make_unique<platform::UrlDownload>(address, maxPictureBytes, std::move(handlers));
    const Result started = download_->Start();
    if (started == platform::UrlDownload::Complete) return PX_SUCCESS;
    const int failure = Failure(started);
    download_.reset();
    return failure;
}

void PixUrlSource::Stop()
{
    if (download_) download_->Abort();
    download_.reset();
}

int PixUrlSource::Failure(Result result) const { return FailureResult(result, download_ ? download_->HttpStatus() : 0); }

QString PixUrlSource::FailureText(Result result) const
{
    if (!download_) return {};
    QString text = download_->FailureText(result);
    // The picture's own bound, when it was the one passed.
    if (result == platform::UrlDownload::TooLarge && sized_ && download_->Limit() == sizeBound_ && sizeBound_ < maxPictureBytes)
        text += QStringLiteral(", more than a picture of %1 x %2 pixels can take").arg(width_).arg(height_);
    return text;
}

} // namespace imaging
