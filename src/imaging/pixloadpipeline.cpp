// The steps every load of an image control runs through, and the rows of a save.
#include "imaging/pixloadpipeline.h"

#include "imaging/statusstack.h"
#include "platform/rounding.h"

namespace imaging {

using namespace sdk;

namespace {

// The last row of a page's last pass: the page is complete.
bool pageEnds(const PxLoadBand& band) { return (band.flags & bandLastRow) && (band.flags & bandLastPass); }

int percentOf(std::int64_t done, int height)
{
    if (height <= 0) return 100;
    return platform::roundHalfEven(static_cast<double>(done) * 100.0 / height);
}

} // namespace

// Shows the rows of the first page decoded so far, laid out as the whole page will be.
void PixLoadPipeline::paintWhileLoading(const PxLoadBand& band)
{
    if ((band.flags & bandFirstRow) && (band.flags & bandFirstPass)) {
        s_.File.LoadingPage = band.page;
        s_.Picture.BitmapWidth = band.page->Width;
        s_.Picture.BitmapHeight = band.page->Height;
        s_.Picture.XResolution = band.page->XResolution;
        s_.Picture.YResolution = band.page->YResolution;
        if (s_.Behaviour.AutoSetRects) {
            host_.ScrollToOrigin();
            s_.Layout.View.ShowWholeBitmap(QSize(s_.Picture.BitmapWidth, s_.Picture.BitmapHeight));
            host_.UpdateLayout();
        }
    }
    if (s_.File.LoadingPage != band.page) return;
    // A later pass goes over a page whose rows the first one has all shown.
    s_.File.LoadingRows = (band.flags & bandFirstPass) ? band.firstRow + band.rows : band.page->Height;
    host_.Refresh();
    // The page moves into the list when its last row is done.
    if (pageEnds(band)) s_.File.LoadingPage = nullptr;
}

int PixLoadPipeline::onBandChecked(const PxLoadBand& band, unsigned pageLimit, bool paintWhileLoad)
{
    try {
        return onBand(band, pageLimit, paintWhileLoad);
    } catch (...) {
        return host_.StopForHandlerError();
    }
}

int PixLoadPipeline::onBand(const PxLoadBand& band, unsigned pageLimit, bool paintWhileLoad)
{
    ProcessState& s = processState();
    if (static_cast<unsigned>(band.pagesDelivered) >= pageLimit) return PXERR_STOPPED;
    const int height = band.page ? band.page->Height : 0;
    if (band.flags & bandFirstRow) {
        if ((band.flags & bandFirstPass) && s_.Behaviour.EnableProgressEvent) host_.Status(0);
        s_.Run.RowsDone = band.rows;
    } else {
        s_.Run.RowsDone += band.rows;
    }
    if (s_.Anim.LoaderDriven && band.page && (band.flags & bandFirstPass) && (band.flags & bandFirstRow)) {
        // A new frame joins the playback; its rows follow band by band.
        const int r = PX_AppendPlayback(s_.Anim.Playback, band.page);
        if (r != PX_SUCCESS) return r;
    } else if (!s_.Anim.LoaderDriven && paintWhileLoad && s_.Paint.PaintWhileLoad && band.page && band.pagesDelivered == 0) {
        paintWhileLoading(band);
    }
    if (pageEnds(band)) {
        ++s_.Run.PagesDelivered;
        host_.FilePage();
    }
    if (s_.Anim.LoaderDriven && band.page) PX_ValidatePlaybackLines(s_.Anim.Playback, band.page, band.firstRow, band.rows);
    if (s_.Behaviour.EnableProgressEvent) {
        host_.Status(percentOf(s_.Run.RowsDone, height));
    } else if (s_.Anim.LoaderDriven) {
        host_.AnimationStep();
    }
    s_.Run.LastResult = 1;
    if (s.abortRequest) {
        s.abortRequest = false;
        s.aborted = true;
        return 0;
    }
    return 1;
}

int PixLoadPipeline::loadInfo(PxLoadInfo* record)
{
    if (!record || !host_.LoadInfoWanted()) return 0;
    s_.File.LoadInfo = PxLoadInfo();
    try {
        host_.LoadInfoEvent();
    } catch (...) {
        host_.StopForHandlerError();
        return 0;
    }
    if (s_.File.LoadInfo.Format == 0) return 0;
    *record = s_.File.LoadInfo;
    return 1;
}

PixLoadPipeline::InfoScope::InfoScope(PixLoadPipeline& pipeline)
    : previous(PX_SetLoadInfoCallback([&pipeline](PxLoadInfo* record) { return pipeline.loadInfo(record); }))
{
}

PixLoadPipeline::InfoScope::~InfoScope() { PX_SetLoadInfoCallback(std::move(previous)); }

// The band callback of a load that delivers at most Pages pages (-1: all); starts the count.
PxLoadCallback PixLoadPipeline::PageCallback(int Pages, bool paintWhileLoad)
{
    processState().aborted = false;
    s_.Run.RowsDone = 0;
    s_.Run.PagesDelivered = 0;
    const unsigned limit = static_cast<unsigned>(Pages);
    return [this, limit, paintWhileLoad](const PxLoadBand& band) { return onBandChecked(band, limit, paintWhileLoad); };
}

// After a read into the list: its first page becomes the picture.
int PixLoadPipeline::ShowLoadedPages(int result)
{
    s_.File.LoadingPage = nullptr;
    if (result == PXERR_STOPPED) result = PX_SUCCESS;
    if (result == PX_SUCCESS && !processState().aborted) {
        int count = 0;
        PX_GetBitmapListCount(s_.Picture.List, &count);
        s_.Picture.ListCount = count;
        s_.Picture.ListIndex = 0;
        result = count > 0 ? PX_GetBitmapListItem(s_.Picture.List, 0, &s_.Picture.Bitmap) : PXERR_EMPTY;
        s_.Picture.HasImage = result == PX_SUCCESS;
    }
    if (processState().aborted) result = PXERR_ABORTED;
    return result;
}

// An animated file loaded with AutoAnimate plays while it loads: the playback over the frames
// as they come, each band stepping it; after the read, the frames become the list.
int PixLoadPipeline::StartLoaderPlayback(int Bits)
{
    // The frames come as the engine decodes them at this depth.
    s_.Anim.Animation.bits = Bits == 8 || Bits == 32 ? Bits : 24;
    int r = host_.CreatePlaybackBitmap();
    if (r == PX_SUCCESS) r = PX_CreatePlayback(&s_.Anim.Playback, &s_.Picture.Bitmap, nullptr);
    if (r != PX_SUCCESS) {
        PX_FreeBitmap(&s_.Picture.Bitmap);
        s_.Picture.HasImage = false;
        return r;
    }
    s_.Anim.LoaderDriven = true;
    s_.Anim.LoaderFrameIndex = -1;
    host_.ResetAttributesAndRects();
    return r;
}

// The list taken over from the playback; *playFrom the frame to play on from, -1 for a still.
int PixLoadPipeline::FinishLoaderPlayback(int result, int* playFrom)
{
    s_.Anim.LoaderDriven = false;
    s_.Anim.LoaderFrameIndex = -1;
    *playFrom = -1;
    if (result == PXERR_STOPPED) result = PX_SUCCESS;
    if (processState().aborted) result = PXERR_ABORTED;
    if (!s_.Anim.Playback) return result == PX_SUCCESS ? PXERR_BADBITMAP : result;
    if (result != PX_SUCCESS) {
        PX_DestroyPlayback(&s_.Anim.Playback, nullptr);
        PX_FreeBitmap(&s_.Picture.Bitmap);
        s_.Picture.HasImage = false;
        return result;
    }
    int state = playbackReady, index = 0, count = 0;
    PX_GetPlaybackState(s_.Anim.Playback, &state);
    PX_GetPlaybackIndex(s_.Anim.Playback, &index);
    result = PX_DestroyPlayback(&s_.Anim.Playback, &s_.Picture.List);
    if (result == PX_SUCCESS) PX_GetBitmapListCount(s_.Picture.List, &count);
    s_.Picture.ListCount = count;
    s_.Picture.ListIndex = 0;
    // Played to its end during the load and not looping, or a single frame: a still picture.
    if (count > 1 && !(state == playbackEnded && !s_.File.LoopForever)) *playFrom = std::clamp(index, 0, count - 1);
    PX_FreeBitmap(&s_.Picture.Bitmap);
    if (result == PX_SUCCESS) result = count > 0 ? PX_GetBitmapListItem(s_.Picture.List, 0, &s_.Picture.Bitmap) : PXERR_EMPTY;
    s_.Picture.HasImage = result == PX_SUCCESS;
    return result;
}

// The end of every load: an empty control on failure, the notices, the report.
int PixLoadPipeline::Finish(const QString& methodName, int result)
{
    if (result != PX_SUCCESS) host_.DropList();
    s_.Run.Loading = false;
    host_.ImageChanged();
    host_.DataModified();
    s_.Run.LastResult = result;
    host_.RethrowHandlerError();
    return host_.CheckMethodResult(methodName, result);
}

int PixLoadPipeline::saveRowChecked(const SdkBitmapHandle* source, int y, std::uint8_t* buffer, int bytes)
{
    try {
        return saveRow(source, y, buffer, bytes);
    } catch (...) {
        return host_.StopForHandlerError();
    }
}

int PixLoadPipeline::saveRow(const SdkBitmapHandle* source, int y, std::uint8_t* buffer, int bytes)
{
    ProcessState& s = processState();
    if (PX_GetBitmapRow(source, y, buffer, bytes) != PX_SUCCESS) return 0;
    ++s_.Run.RowsDone;
    if (s_.Behaviour.EnableProgressEvent) host_.Status(percentOf(s_.Run.RowsDone, source->Height));
    if (s.abortRequest) {
        s.abortRequest = false;
        s.aborted = true;
        return 0;
    }
    return 1;
}

PxRowCallback PixLoadPipeline::SaveRowCallback(const SdkBitmapHandle* source)
{
    return [this, source](int y, std::uint8_t* buffer, int bytes) { return saveRowChecked(source, y, buffer, bytes); };
}

} // namespace imaging
