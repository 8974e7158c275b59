// TPixImage: pictures from memory, from bytes that arrive in pieces (the feed load) and from an
// http or https address (BitmapDataPath), whose download feeds the feed load.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"

namespace imaging {

using namespace sdk;

int TPixImage::LoadMemory(const void* Memory, int Bits, int Page, qint64 Size)
{
    Clear();
    fState.FrameDirty = true;
    fState.Loading = true;
    fState.View.ResetPages();
    int result;
    {
        StatusScope scope(this, fState, false);
        PixLoadPipeline::InfoScope infoScope(fParts->Loads);
        const PixMemorySource source(Memory, Size);
        result = source.Check();
        if (result == PX_SUCCESS) {
            PxLoadOptions options;
            options.Page = Page;
            PxFileInfo info;
            result = PX_CreateBitmapList(&fState.List);
            if (result == PX_SUCCESS)
                result = source.Read(Bits, fState.List, options, fParts->Loads.PageCallback(1, false), &info);
            result = fParts->Loads.ShowLoadedPages(result);
            if (fState.HasImage) {
                fState.FileInfo = info;
                fState.FileAnimated = false;
                fState.LoopForever = false;
            }
        }
    }
    return fParts->Loads.Finish(QStringLiteral("LoadMemory"), result);
}

int TPixImage::StartFeedLoad(int Bits, int Page, int Pages)
{
    Clear();
    fState.FrameDirty = true;
    fState.View.ResetPages();
    PxLoadOptions options;
    options.Page = std::max(1, Page);
    options.MaxPages = Pages < 0 ? -1 : Pages;
    int result = PX_CreateBitmapList(&fState.List);
    if (result == PX_SUCCESS)
        result = fParts->Feeds.Feed().Open(Bits, fState.List, options, fParts->Loads.PageCallback(Pages, true));
    if (result != PX_SUCCESS) dropList();
    return CheckMethodResult(QStringLiteral("StartFeedLoad"), result);
}

int TPixImage::FeedLoad(const void* Buffer, qint64 Size)
{
    if (!fParts->Feeds.FeedOpen()) {
        fState.LastResult = 0;
        throw EInvalidOperation(objectName() + QStringLiteral(" \nFeedLoad: Feed Load not Started."));
    }
    int result;
    {
        // The bytes may complete bands and pages: their events run now, and switching
        // EnableProgressEvent off in one of them stops the load.
        StatusScope scope(this, fState, false);
        result = fParts->Feeds.Feed().Feed(Buffer, Size);
    }
    if (result > 0) {
        result = 1;
        fParts->Feeds.ShowFirstPage();
    } else {
        fParts->Feeds.CloseFeed();
        dropList();
        ImageChanged();
    }
    rethrowHandlerError();
    return CheckMethodResult(QStringLiteral("FeedLoad"), result);
}

int TPixImage::StopFeedLoad()
{
    if (!fParts->Feeds.FeedOpen()) {
        fState.LastResult = 0;
        throw EInvalidOperation(objectName() + QStringLiteral(" \nFeedLoad: Feed Load not Started."));
    }
    fState.Loading = true;
    int result;
    {
        StatusScope scope(this, fState, false);
        PixLoadPipeline::InfoScope infoScope(fParts->Loads);
        PxFileInfo info;
        fState.LoadingPage = nullptr;
        PX_FreeBitmap(&fState.Bitmap);
        fState.HasImage = false;
        result = fParts->Loads.ShowLoadedPages(fParts->Feeds.Feed().Finish(&info));
        if (fState.HasImage) {
            fState.FileInfo = info;
            fState.FileAnimated = false;
            fState.LoopForever = false;
        }
    }
    return fParts->Loads.Finish(QStringLiteral("StopFeedLoad"), result);
}

// ---- BitmapDataPath ----

void TPixImage::SetBitmapDataPath(const QString& Value)
{
    if (fParts->Feeds.Downloading()) {
        fParts->Feeds.StopDownload();
        resetAttributesAndRects();
    }
    if (fState.Processing || fState.BusyDepth > 0 || fParts->Anim.Playing) {
        fState.LastResult = 0;
        throw EPixImageError(objectName() + QStringLiteral(": Can not be Interruptted"));
    }
    Clear();
    fState.BitmapDataPath = Value;
    int result = 0;
    if (!Value.isEmpty()) {
        result = fParts->Feeds.StartDownload(Value);
    }
    if (result != PX_SUCCESS) {
        dropList();
        ImageChanged();
        fParts->Selection.DropAutoFloater();
    }
    CheckMethodResult(QStringLiteral("BitmapDataPath"), result);
}

} // namespace imaging
