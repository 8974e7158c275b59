// TPixImage: loading and saving picture files, with progress and the stop protocol.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"

namespace imaging {

using namespace sdk;

namespace {

// The save of a picture with layers: the list's first item is the base, the rest its layers,
// placed as layers says.
int saveWithLayers(const QString& FileName, SdkBitmapListHandle list, const std::vector<PxLayerInfo>& layers, int Format,
                   int Bits, int QFactor, const PxSaveOptions& options)
{
    // The base comes out of the list for the save and goes back to its place, moved both ways
    // so that no copy can fail and lose it.
    SdkBitmapHandle base;
    int result = PX_RemoveBitmapListItem(list, 0, &base);
    if (result != PX_SUCCESS) return result;
    int count = 0;
    PX_GetBitmapListCount(list, &count);
    std::vector<PxLayerInfo> info(static_cast<std::size_t>(count));
    std::copy_n(layers.begin(), std::min(layers.size(), info.size()), info.begin());
    result = PX_SaveBitmapWithLayers(FileName, &base, Format, Bits, QFactor, list, info.data(), count, options);
    PX_InsertBitmapListItemHandle(list, 0, &base);
    return result;
}

} // namespace

int TPixImage::GetFileInfo(const QString& FileName)
{
    PxFileInfo info;
    const int r = PixFileSource(FileName).Info(1, &info);
    if (r == PX_SUCCESS) fState.FileInfo = info;
    return CheckMethodResult(QStringLiteral("GetFileInfo"), r);
}

int TPixImage::Load(const QString& FileName, int Bits, int Page, int Pages)
{
    // Clear the control; this refuses while an operation of this control runs.
    Clear();
    fState.FrameDirty = true;
    fState.Loading = true;
    struct LoadingFlag {
        bool& flag;
        ~LoadingFlag() { flag = false; }
    } loadingFlag{fState.Loading};
    fState.View.ResetPages();
    if (Pages == 0) {
        ImageChanged();
        markDataModified();
        fState.Loading = false;
        fState.LastResult = 1;
        return 1;
    }
    int result;
    int playFrom = -1;
    {
        StatusScope scope(this, fState, false);
        PixLoadPipeline::InfoScope infoScope(fParts->Loads);
        const PixFileSource source(FileName);
        PxFileInfo info;
        result = source.Info(Page, &info);
        if (result == PX_SUCCESS) {
            fState.FileInfo = info;
            fState.FileAnimated = PixFileSource::IsAnimated(info);
            fState.LoopForever = fState.FileAnimated && ((fOpt.AutoAnimationLoop == 1 && fOpt.AutoAnimate) ||
                                                         (info.Format == fmtGIF && info.Loops && info.LoopCount == 0));
            fParts->Anim.Animation = PixAnimator::Format();
            if (fState.FileAnimated) {
                fParts->Anim.Animation.known = true;
                fParts->Anim.Animation.width = info.Width;
                fParts->Anim.Animation.height = info.Height;
                fParts->Anim.Animation.background = info.HasBackground ? info.BackgroundColor : 0;
            }
            // An animation plays while it loads, the frames going into the playback.
            result = fOpt.AutoAnimate && fState.FileAnimated ? fParts->Loads.StartLoaderPlayback(Bits)
                                                             : PX_CreateBitmapList(&fState.List);
        }
        if (result == PX_SUCCESS) {
            PxLoadOptions options;
            options.Page = std::max(1, Page);
            options.MaxPages = Pages < 0 ? -1 : Pages;
            PxFileInfo loaded;
            // While an animation plays as it loads, the playback keeps the frames; the engine's
            // own copies are dropped after the read.
            SdkBitmapListHandle decoded = nullptr;
            if (fParts->Anim.LoaderDriven) result = PX_CreateBitmapList(&decoded);
            if (result == PX_SUCCESS)
                result = source.Read(Bits, fParts->Anim.LoaderDriven ? decoded : fState.List, options,
                                     fParts->Loads.PageCallback(Pages, true), &loaded);
            PX_DestroyBitmapList(&decoded);
        }
        result = fParts->Anim.LoaderDriven || fParts->Anim.Playback ? fParts->Loads.FinishLoaderPlayback(result, &playFrom)
                                                                    : fParts->Loads.ShowLoadedPages(result);
        if (fState.HasImage) {
            fState.FileName = FileName;
            // The display bitmap takes the depth of the frames as they were read.
            fParts->Anim.Animation.bits = fState.Bitmap.BitsPerPixel;
        }
    }
    if (result == PX_SUCCESS && playFrom >= 0) {
        fState.Loading = false;
        result = startLoadedAnimation(playFrom);
        if (result == PX_SUCCESS) {
            fState.LastResult = 1;
            rethrowHandlerError();
            return 1;
        }
    }
    return fParts->Loads.Finish(QStringLiteral("Load"), result);
}

int TPixImage::Save(const QString& FileName, int Format, int Bits, int QFactor, int Flags)
{
    busyCheck();
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("Save"));
    fState.RowsDone = 0;
    processState().aborted = false;
    // Flags choose the pass count of the file, or one of the two coding options with the
    // engine's own count (the control keeps no count setting of its own).
    PxSaveOptions options;
    switch (Flags) {
    case 0: options.Count = 1; break;
    case 1:
    case -1: options.Count = 2; break;
    case 2: options.OptimizeCoding = true; break;
    case 3: options.RestartMarkers = true; break;
    default: fState.LastResult = PXERR_BADPARAM; return CheckMethodResult(QStringLiteral("Save"), PXERR_BADPARAM);
    }
    int result;
    {
        StatusScope scope(this, fState, true);
        if (fOpt.LayerMode && fState.List) {
            result = saveWithLayers(FileName, fState.List, fState.LayerInfo, Format, Bits, QFactor, options);
        } else if (Format == fmtGIF && fState.List) {
            // An animation repeats as the file it came from did.
            options.LoopCount =
                fState.LoopForever ? 0 : (fState.FileAnimated && fState.FileInfo.Loops ? fState.FileInfo.LoopCount : -1);
            result = PX_SaveBitmapList(FileName, fState.List, Format, Bits, QFactor, options);
        } else if (fOpt.EnableProgressEvent) {
            // The rows report the progress; the engine's own reports would come twice.
            PxStatusCallback outer = PX_SetStatusCallBack({});
            const SdkBitmapHandle* source = &fState.Bitmap;
            SdkBitmapHandle frame;
            result = PX_SUCCESS;
            if (fState.Bitmap.ViewPerspective != perspectiveTopLeft) {
                // Rows go out as they are stored and no file written here says how to show them
                // (a TIFF included): the picture is turned upright first.
                result = PX_ChangeBitmapViewPerspective(&fState.Bitmap, perspectiveTopLeft);
                if (result == PX_SUCCESS) {
                    storeIntoList();
                    refreshAttributes();
                }
            }
            if (Format == fmtJPEGFrame &&
                (fState.Bitmap.Width != frameFormatWidth || fState.Bitmap.Height != frameFormatHeight)) {
                // The frame format has one size: a resampled copy is written, the picture stays.
                result = PX_CopyBitmap(&frame, &fState.Bitmap);
                if (result == PX_SUCCESS) result = PX_SizeBitmap(&frame, frameFormatWidth, frameFormatHeight, sizeFiltered);
                source = &frame;
            }
            if (result == PX_SUCCESS)
                result = PX_SaveFile(FileName, source, Format, Bits, QFactor, fParts->Loads.SaveRowCallback(source), options);
            PX_SetStatusCallBack(std::move(outer));
        } else {
            result = PX_SaveBitmap(FileName, &fState.Bitmap, Format, Bits, QFactor, options);
        }
    }
    // A stopped save has left the file that was there as it was; it is never deleted.
    if (processState().aborted) result = PXERR_ABORTED;
    fState.LastResult = result;
    rethrowHandlerError();
    return CheckMethodResult(QStringLiteral("Save"), result);
}

} // namespace imaging
