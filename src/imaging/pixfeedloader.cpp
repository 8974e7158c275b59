// The feed load of an image control and the download of BitmapDataPath that feeds it.
#include "imaging/pixfeedloader.h"

#include "sdk/errors.h"
#include "platform/dialogs.h"

namespace imaging {

using namespace sdk;

void PixFeedLoader::ShowFirstPage()
{
    if (s_.Picture.HasImage || !s_.Picture.List) return;
    int count = 0;
    if (PX_GetBitmapListCount(s_.Picture.List, &count) != PX_SUCCESS || count == 0) return;
    s_.Picture.ListCount = count;
    s_.Picture.ListIndex = 0;
    s_.Picture.HasImage = PX_GetBitmapListItem(s_.Picture.List, 0, &s_.Picture.Bitmap) == PX_SUCCESS;
    if (s_.Picture.HasImage) host_.ImageChanged();
}

void PixFeedLoader::CloseFeed()
{
    s_.File.LoadingPage = nullptr;
    feed_.Close();
}

void PixFeedLoader::Release()
{
    url_.Release();
    CloseFeed();
}

void PixFeedLoader::StopDownload()
{
    url_.Stop();
    CloseFeed();
    host_.DropList();
    s_.Run.Loading = false;
    s_.Look.ReadyState = rsComplete;
}

int PixFeedLoader::StartDownload(const QString& address)
{
    platform::UrlDownload::Handlers handlers;
    handlers.data = [this](const QByteArray& piece) {
        data(piece);
        return feed_.IsOpen();
    };
    handlers.progress = [this](qint64 done, qint64 total) {
        if (s_.Behaviour.EnableProgressEvent) host_.Status(total > 0 ? static_cast<int>(done * 100 / total) : 0);
    };
    handlers.finished = [this](platform::UrlDownload::Result r) { finished(r); };
    int result = url_.Start(address, std::move(handlers));
    if (result == PX_SUCCESS) {
        started();
        if (!feed_.IsOpen()) result = s_.Run.LastResult;
    }
    if (result != PX_SUCCESS) url_.Release();
    return result;
}

void PixFeedLoader::started()
{
    host_.SuspendMethodErrors();
    host_.StartFeedLoad(0, 0, -1);
    host_.ResumeMethodErrors();
    s_.Run.Loading = true;
    s_.Look.ReadyState = rsLoading;
    host_.ReadyStateChanged(rsLoading);
}

void PixFeedLoader::data(const QByteArray& data)
{
    if (!feed_.IsOpen()) return;
    host_.SuspendMethodErrors();
    try {
        host_.FeedLoad(data.constData(), data.size());
    } catch (...) {
        // An event handler failed: the download stops (nothing may leave through the transfer).
        CloseFeed();
        host_.DropList();
        host_.ImageChanged();
        s_.Run.LastResult = PXERR_ABORTED;
    }
    host_.ResumeMethodErrors();
}

void PixFeedLoader::finished(int error)
{
    const auto result = static_cast<platform::UrlDownload::Result>(error);
    const int failure = url_.Failure(result);
    const QString cause = url_.FailureText(result);
    url_.Release();
    s_.Run.Loading = false;
    if (result == platform::UrlDownload::Complete && feed_.IsOpen()) {
        // All arrived: the rest of the picture is decoded now. A picture that cannot be read is
        // reported as an error of the address.
        s_.Look.ReadyState = rsLoading;
        host_.SuspendMethodErrors();
        const int r = host_.StopFeedLoad();
        host_.ResumeMethodErrors();
        if (r != PX_SUCCESS) reportFailure(r, QString());
        if (!s_.Run.Destroying) host_.ReadyStateChanged(rsLoading);
    } else {
        // Nothing of a failed download is kept. A feed that refused the bytes keeps its own
        // result; the download's failure is named with its cause.
        const bool fed = feed_.IsOpen();
        CloseFeed();
        host_.DropList();
        host_.ImageChanged();
        if (!fed && result == platform::UrlDownload::Stopped)
            reportFailure(s_.Run.LastResult, QString());
        else
            reportFailure(failure, cause);
    }
    s_.Look.ReadyState = rsComplete;
    if (!s_.Run.Destroying) host_.ReadyStateChanged(rsComplete);
}

void PixFeedLoader::reportFailure(int result, const QString& cause)
{
    s_.Run.LastResult = result;
    if (!s_.Behaviour.EnableMethodErrors || s_.Run.Destroying) return;
    QString message = formatMethodError(host_.Name(), result, s_.Look.BitmapDataPath);
    if (!cause.isEmpty()) message += QStringLiteral("\n") + cause;
    platform::showError(message);
}

} // namespace imaging
