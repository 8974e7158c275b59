// TPixImage: the bitmap and its list, clearing, Size, the bitmap context and the edit commit.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"

#include <QEvent>

namespace imaging {

using namespace sdk;

SdkBitmapHandle* TPixImage::Bitmap()
{
    fState.LastResult = 1;
    if (!fState.HasImage || !fState.Bitmap.allocated()) return nullptr;
    if (fState.BusyDepth > 0 && fState.Processing && processState().current == this) return nullptr;
    return &fState.Bitmap;
}

void TPixImage::SetBitmap(SdkBitmapHandle* bitmap)
{
    busyCheck();
    fParts->PanGlass.ClosePanWindow();
    const bool given = bitmap && bitmap->allocated() && bitmap->Width > 0 && bitmap->Height > 0;
    // The copy is made before anything is replaced: when it cannot be made the old picture stays.
    SdkBitmapHandle copy;
    int result = PX_SUCCESS;
    if (given) {
        result = fOpt.RefBitmap ? PX_CopyBitmapHandle(&copy, bitmap) : PX_CopyBitmap(&copy, bitmap);
        if (result != PX_SUCCESS) {
            CheckMethodResult(QStringLiteral("Bitmap"), result);
            return;
        }
    }
    bool appendAtEnd = false;
    bool newList = false;
    int count = 0;
    if (fState.List) PX_GetBitmapListCount(fState.List, &count);
    if (!fState.List || count == 0) {
        if (!fState.List) PX_CreateBitmapList(&fState.List);
        fState.ListIndex = 0;
        newList = true;
    } else {
        PX_DeleteBitmapListItems(fState.List, fState.ListIndex, 1);
        PX_GetBitmapListCount(fState.List, &count);
        if (count == 0) {
            newList = true;
            fState.ListIndex = 0;
        } else if (fState.ListIndex > count - 1) {
            fState.ListIndex = count - 1;
            appendAtEnd = true;
        }
    }
    if (given) {
        PX_FreeBitmap(&fState.Bitmap);
        fState.Bitmap = std::move(copy);
        const int at = appendAtEnd ? count : fState.ListIndex;
        result = PX_InsertBitmapListItem(fState.List, at, &fState.Bitmap);
        if (result == PX_SUCCESS) {
            if (appendAtEnd) fState.ListIndex = count;
            fState.HasImage = true;
        } else {
            PX_FreeBitmap(&fState.Bitmap);
            fState.HasImage = false;
        }
        fState.View.ResetPages();
    } else {
        PX_GetBitmapListCount(fState.List, &count);
        if (count > 0) {
            result = selectListItem();
        } else {
            PX_DestroyBitmapList(&fState.List);
            PX_FreeBitmap(&fState.Bitmap);
            fState.HasImage = false;
            fState.ListIndex = 0;
        }
    }
    if (fState.List)
        PX_GetBitmapListCount(fState.List, &fState.ListCount);
    else
        fState.ListCount = 0;
    (void)newList;
    ImageChanged();
    markDataModified();
    CheckMethodResult(QStringLiteral("Bitmap"), result);
}

void TPixImage::dropList()
{
    PX_DestroyBitmapList(&fState.List);
    PX_FreeBitmap(&fState.Bitmap);
    fState.HasImage = false;
    fState.ListIndex = 0;
    fState.ListCount = 0;
}

void TPixImage::SetBitmapList(SdkBitmapListHandle list)
{
    busyCheck();
    dropList();
    int result = PX_SUCCESS;
    if (list) {
        result = PX_CreateBitmapList(&fState.List);
        if (result == PX_SUCCESS) result = PX_CopyBitmapListItems(fState.List, list, 0, -1);
        if (result == PX_SUCCESS) {
            fState.ListIndex = 0;
            PX_GetBitmapListCount(fState.List, &fState.ListCount);
            result = fState.ListCount > 0 ? PX_GetBitmapListItem(fState.List, 0, &fState.Bitmap) : PX_SUCCESS;
            fState.HasImage = result == PX_SUCCESS && fState.Bitmap.allocated();
        }
        if (result != PX_SUCCESS) dropList();
        fState.View.ResetPages();
    }
    ImageChanged();
    markDataModified();
    CheckMethodResult(QStringLiteral("BitmapList"), result);
}

int TPixImage::BitmapListCount()
{
    if (!fState.List) {
        fState.LastResult = PXERR_BADBITMAP;
        raiseProperty(QStringLiteral("BitmapListCount: No bitmap list."));
    }
    int count = 0;
    const int r = PX_GetBitmapListCount(fState.List, &count);
    CheckMethodResult(QStringLiteral("BitmapListCount"), r);
    if (r == PX_SUCCESS) fState.ListCount = count;
    return r == PX_SUCCESS ? count : 0;
}

int TPixImage::SetBitmapListIndex(int index)
{
    busyCheck();
    if (!fState.List) {
        fState.LastResult = PXERR_BADBITMAP;
        raiseProperty(QStringLiteral("BitmapListCount: No bitmap list."));
    }
    int count = 0;
    PX_GetBitmapListCount(fState.List, &count);
    if (index < 0 || index >= count) return CheckMethodResult(QStringLiteral("BitmapList"), PXERR_BADPARAM);
    fState.ListIndex = index;
    return CheckMethodResult(QStringLiteral("BitmapList"), selectListItem());
}

int TPixImage::selectListItem()
{
    PX_FreeBitmap(&fState.Bitmap);
    const int r = PX_GetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap);
    if (r == PX_SUCCESS) {
        fState.HasImage = true;
        ImageChanged();
        markDataModified();
    } else {
        PX_FreeBitmap(&fState.Bitmap);
        fState.HasImage = false;
    }
    return r;
}

int TPixImage::Clear()
{
    busyCheck();
    fParts->PanGlass.ClosePanWindow();
    fState.ListIndex = 0;
    PX_DestroyBitmapList(&fState.List);
    fState.ListCount = 0;
    PX_FreeBitmap(&fState.Bitmap);
    fState.HasImage = false;
    fState.Regions.Bounds = QRect();
    fParts->Selection.DropAutoFloater();
    fState.Regions.ClearFloater();
    fState.FrameDirty = true;
    ImageReset();
    return 1;
}

int TPixImage::ForceRepaint()
{
    int result = PX_SUCCESS;
    if (fState.HasImage && !fState.Bitmap.allocated()) {
        busyCheck();
        SdkBitmapHandle stale;
        result = fState.List ? PX_RemoveBitmapListItem(fState.List, fState.ListIndex, &stale) : PXERR_BADBITMAP;
        if (result == PX_SUCCESS) {
            int count = 0;
            PX_GetBitmapListCount(fState.List, &count);
            fState.ListIndex = count > 0 ? std::min(fState.ListIndex, count - 1) : 0;
            result = count > 0 ? PX_GetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap) : PXERR_BADBITMAP;
        }
        fState.HasImage = result == PX_SUCCESS;
        ImageChanged();
        markDataModified();
    }
    RepaintRequested();
    fState.LastResult = result;
    Refresh();
    return result;
}

void TPixImage::customEvent(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(RefreshMessage)) refreshMessage();
    QWidget::customEvent(event);
}

void TPixImage::refreshMessage()
{
    if (fParts->Anim.Playing) {
        fState.LastResult = PXERR_UNSUPPORTED;
        return;
    }
    if (fState.Processing || fState.BusyDepth > 0 || fParts->Feeds.FeedOpen()) {
        fState.LastResult = 0;
        return;
    }
    if (fState.HasImage && fState.Bitmap.allocated()) storeIntoList();
    ImageChanged();
    if (fOpt.AutoFloater) {
        if (fOpt.EnableFloater) fParts->Selection.DropAutoFloater();
        if (fState.HasImage) FreeRgn();
    } else {
        fParts->Selection.RebuildFloaterScreen();
    }
    ImageChanged();
    markDataModified();
    fState.LastResult = 1;
}

int TPixImage::GetBitmapDC(PxPixDC** dc)
{
    busyCheck();
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("GetBitmapDC"));
    const int r = PX_CreatePixDC(&fState.Bitmap, dc);
    if (r == PX_SUCCESS) fState.Processing = true;
    return CheckMethodResult(QStringLiteral("GetBitmapDC"), r);
}

int TPixImage::ReleaseBitmapDC(PxPixDC* dc)
{
    const int r = PX_DeletePixDC(dc);
    fState.HasImage = fState.Bitmap.allocated();
    fState.Processing = false;
    if (fState.List && fState.HasImage) PX_SetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap);
    invalidateIfAuto();
    return CheckMethodResult(QStringLiteral("ReleaseBitmapDC"), r);
}

void TPixImage::refreshAttributes()
{
    if (!fState.HasImage || !fState.Bitmap.allocated()) {
        fState.BitsPerPixel = fState.BytesPerLine = fState.Order = 0;
        fState.BitmapWidth = fState.BitmapHeight = 0;
        fState.XResolution = fState.YResolution = 0;
        fState.TransparentBitmap = false;
        fState.ViewPerspective = 0;
        return;
    }
    fState.BitsPerPixel = fState.Bitmap.BitsPerPixel;
    fState.BytesPerLine = fState.Bitmap.BytesPerLine;
    fState.Order = fState.Bitmap.Order;
    fState.XResolution = fState.Bitmap.XResolution;
    fState.YResolution = fState.Bitmap.YResolution;
    fState.TransparentBitmap = (fState.Bitmap.Flags & bfTransparent) != 0;
    fState.ViewPerspective = fState.Bitmap.ViewPerspective;
    const bool quarterTurn =
        fState.ViewPerspective == 4 || fState.ViewPerspective == 5 || fState.ViewPerspective == 7 || fState.ViewPerspective == 8;
    fState.BitmapWidth = quarterTurn ? fState.Bitmap.Height : fState.Bitmap.Width;
    fState.BitmapHeight = quarterTurn ? fState.Bitmap.Width : fState.Bitmap.Height;
}

void TPixImage::resetAttributesAndRects()
{
    refreshAttributes();
    if (fOpt.AutoSetRects) {
        fParts->ScrollBars.ScrollToOrigin();
        fState.View.ShowWholeBitmap(QSize(fState.BitmapWidth, fState.BitmapHeight));
        UpdateLayout();
    }
}

void TPixImage::ImageChanged()
{
    if (fState.Destroying) return;
    resetAttributesAndRects();
    fState.PaletteDirty = true;
    fParts->Selection.DropAutoFloater();
    fParts->Selection.RefreshBounds();
    // A new picture shows its own region: the outline starts again.
    fParts->Selection.RestartOutline();
    invalidateIfAuto();
    fParts->PanGlass.PictureChanged();
    if (OnChange) OnChange(this);
}

void TPixImage::BitmapChanged(SdkBitmapHandle* bitmap)
{
    const bool aborted = processState().aborted;
    if (aborted && fState.Backup.allocated()) PX_CopyBitmap(bitmap, &fState.Backup);
    PX_FreeBitmap(&fState.Backup);
    if (fState.LastResult == 1) markDataModified();
    if (!fOpt.AutoFloater && fState.Regions.Floater.allocated()) fParts->Selection.RebuildFloaterScreen();
    if (fState.List && fState.HasImage) PX_SetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap);
    fState.PaletteDirty = true;
    fState.Processing = false;
    refreshAttributes();
    invalidateIfAuto();
    fParts->PanGlass.PictureChanged();
    if (!aborted && OnChange) OnChange(this);
}

// Runs an edit of the bitmap inside the edit frame: backup, status callback, commit, report.
// With onFloater, an edit of a picture that has a region and EnableFloater works on the
// selection; shapeOp turns its shape the way call turns its pixels (empty: call does it).
int TPixImage::runEdit(const QString& methodName, bool guardFirst, const std::function<int(SdkBitmapHandle*)>& call,
                       const std::function<void(int)>& afterSuccess, bool onFloater,
                       const std::function<int(SdkBitmapHandle*)>& shapeOp)
{
    if (guardFirst) {
        busyCheck();
        fState.LastResult = 1;
    }
    if (!fState.HasImage) raiseNotAllocated(methodName);
    SdkBitmapHandle* target = &fState.Bitmap;
    busyCheck();
    // With EnableFloater the edit works on the selection alone.
    QRect selection;
    QRegion shapeBefore;
    QSize sizeBefore;
    const bool floater = onFloater && fOpt.EnableFloater && hasRegion();
    if (floater) {
        const int cut = fState.Regions.Cut(&selection);
        if (cut != PX_SUCCESS) return CheckMethodResult(methodName, cut);
        target = &fState.Regions.Lifted;
        shapeBefore = target->Region;
        sizeBefore = QSize(target->Width, target->Height);
    }
    fState.Processing = true;
    processState().aborted = false;
    PX_CopyBitmap(&fState.Backup, target);
    int result = PX_FAILURE;
    try {
        {
            StatusScope scope(this, fState, true);
            result = call(target);
        }
        fState.LastResult = result;
        if (result == PX_SUCCESS && !processState().aborted && afterSuccess) afterSuccess(result);
    } catch (...) {
        BitmapChanged(target);
        throw;
    }
    const bool succeeded = result == PX_SUCCESS && !processState().aborted;
    BitmapChanged(target);
    if (floater) {
        // The selection goes back into the picture at its place, with its new shape.
        if (!succeeded && target->Width == sizeBefore.width() && target->Height == sizeBefore.height())
            target->Region = shapeBefore;
        const int put = fState.Regions.Paste(selection, shapeBefore, sizeBefore, succeeded ? shapeOp : nullptr);
        storeIntoList();
        fState.FrameDirty = true;
        update();
        if (result == PX_SUCCESS) {
            fState.LastResult = put;
            fParts->Selection.RefreshBounds();
            if (put == PX_SUCCESS && fOpt.EnableFloater && hasRegion()) fState.Regions.BuildFloaterCopies();
            if (put == PX_SUCCESS) fParts->Selection.RestartOutline();
            result = put;
        }
        fState.LastResult = result;
    }
    rethrowHandlerError();
    return CheckMethodResult(methodName, result);
}

int TPixImage::Size(int Width, int Height, int Flags)
{
    busyCheck();
    const int oldWidth = fState.BitmapWidth;
    const int oldHeight = fState.BitmapHeight;
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("Size"));
    return runEdit(
        QStringLiteral("Size"), false, [&](SdkBitmapHandle* target) { return PX_SizeBitmap(target, Width, Height, Flags); },
        [&](int) {
            fParts->ScrollBars.ScrollToOrigin();
            SizeDone(oldWidth, oldHeight, Width, Height);
            resetAttributesAndRects();
            fState.FrameDirty = true;
            SetPaintSizeMode(fOpt.PaintSizeMode);
        },
        true, [&](SdkBitmapHandle* mask) { return PX_SizeBitmap(mask, Width, Height, Flags); });
}

TPixCanvas* TPixImage::GetDrawCanvas(bool ForText) { return fParts->Canvases.Lend(ForText); }

int TPixImage::ReleaseDrawCanvas(TPixCanvas* Canvas) { return fParts->Canvases.TakeBack(Canvas); }

} // namespace imaging
