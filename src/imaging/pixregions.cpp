// TPixImage: the region carried by the bitmap, how it is shown (outline, moving outline, filled),
// and regions drawn with the mouse.
#include "imaging/pixhosts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace imaging {

using namespace sdk;

namespace {

int mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return 0;
    }
}

} // namespace

// ---- transforms ----

PxRgnTransform TPixImage::clientToBitmap() const { return fState.View.ClientToBitmap(fState.Bitmap.ViewPerspective); }

PxRgnTransform TPixImage::bitmapToClient() const { return fState.View.BitmapToClient(BorderWidth()); }

// ---- region state ----

bool TPixImage::hasRegion() const { return fState.HasImage && fState.Regions.HasRegion(); }

void TPixImage::storeIntoList()
{
    if (fState.List && fState.HasImage) PX_SetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap);
}

int TPixImage::SetRgnRect(int Left, int Top, int Width, int Height, int CombineMode)
{
    busyCheck();
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("SetRgnRect"));
    const int r = fState.Regions.SetRect(clientToBitmap(), Left, Top, Width, Height, CombineMode);
    if (r == PX_SUCCESS) fParts->Selection.Changed();
    return CheckMethodResult(QStringLiteral("SetRgnRect"), r);
}

int TPixImage::SetRgnHandle(const TRgnHandle Handle, int XOffset, int YOffset, int CombineMode)
{
    busyCheck();
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("SetRgnHandle"));
    const int r = fState.Regions.SetHandle(Handle, XOffset, YOffset, CombineMode);
    if (r == PX_SUCCESS) fParts->Selection.Changed();
    return CheckMethodResult(QStringLiteral("SetRgnHandle"), r);
}

TRgnHandle TPixImage::GetRgnHandle()
{
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("GetRgnHandle"));
    auto handle = std::make_unique<QRegion>();
    const int r = fState.Regions.GetHandle(handle.get());
    if (r != PX_SUCCESS) handle.reset();
    CheckMethodResult(QStringLiteral("GetRgnHandle"), r);
    return handle.release();
}

bool TPixImage::DeleteRgnHandle(TRgnHandle Handle)
{
    fState.LastResult = Handle ? 1 : 0;
    delete Handle;
    return Handle != nullptr;
}

int TPixImage::FreeRgn()
{
    busyCheck();
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("FreeRgn"));
    const int r = fState.Regions.Free();
    if (fOpt.EnableFloater) fParts->Selection.DropAutoFloater();
    storeIntoList();
    // An outline shown for the region goes with it.
    if (fOpt.PaintRgnOnly || fState.Regions.FrameType != 0) invalidateIfAuto();
    return CheckMethodResult(QStringLiteral("FreeRgn"), r);
}

bool TPixImage::HasRgn()
{
    fState.LastResult = 1;
    return hasRegion();
}

bool TPixImage::IsPtInRgn(int X, int Y) { return fState.HasImage && fState.Regions.Contains(clientToBitmap(), X, Y); }

QPoint TPixImage::PolygonPoint(int Index)
{
    QPoint point;
    if (!fState.Regions.PolygonPoint(Index, &point)) {
        fState.LastResult = 0;
        throw ERangeError(objectName() + QStringLiteral(" \nPolygonPoint[]: Index out of range."));
    }
    return point;
}

// ---- showing the region ----

bool TPixImage::RgnOutlineTimerActive() const { return fParts->Selection.OutlineTimerActive(); }

void TPixImage::SetRgnFrameType(std::uint8_t Type) { fParts->Selection.SetFrameType(Type); }

// ---- regions drawn with the mouse ----

QRect TPixImage::visiblePicture() const
{
    const int b = BorderWidth();
    return innerRect() & fState.View.DisplayRect(b);
}

void TPixImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = clientPoint(event->position());
    if (fParts->Dragger.Press(event)) return;
    if (OnMouseDown) OnMouseDown(this, mouseButton(event->button()), shiftStateOf(event->modifiers()), at.x(), at.y());
    if (event->button() == Qt::RightButton || (event->buttons() & Qt::RightButton)) return;
    if (event->button() == Qt::MiddleButton) {
        // The middle button drags a zoom-in capture of the screen around the mouse, where the
        // caller has switched it on; otherwise it does nothing here.
        if (!fOpt.EnableZoomInCapture) return;
        if (fState.Processing || fState.BusyDepth > 0 || fParts->Anim.Playing) return;
        fState.ZoomInDragging = true;
        grabMouse();
        StartZoomInCapture();
        return;
    }
    if (fState.Regions.Floater.allocated() && fState.Regions.FloaterVisible &&
        (fState.Regions.FloaterRect & fState.Regions.FloaterClip).contains(at))
        return;
    if (fState.Processing || fState.BusyDepth > 0 || fParts->Anim.Playing || MagGlassActive()) return;
    const QRect visible = visiblePicture();
    fState.Regions.Drawing = false;
    setFocus(Qt::MouseFocusReason);
    fState.MouseCaptured = true;
    if (!fState.HasImage || !visible.contains(at)) return;
    try {
        if (fOpt.EnableFloater && hasRegion()) {
            const int b = BorderWidth();
            const PxRgnTransform t = clientToBitmap();
            if (PX_IsPtInBitmapRgn(&fState.Bitmap, &t, at.x() - b, at.y() - b) == 1) {
                fParts->Selection.PickUpFloater(at);
                return;
            }
        }
        if (fState.Regions.Shape != rsNone) {
            if (fOpt.AutoFloater) fParts->Selection.DropAutoFloater();
            if (hasRegion()) {
                fState.Regions.Free();
                storeIntoList();
                // The outline shown for it is cleared by a repaint.
                fState.FrameDirty = true;
                update();
            }
        }
    } catch (const std::exception&) {
        // The failure is kept as the last result; a mouse event cannot carry it further.
        return;
    }
    if (fState.Regions.Shape == rsNone && !fOpt.RubberBandMode) return;
    if (fState.Regions.Shape == rsNone) {
        // A rubber band: the one shown before goes.
        fState.RubberShown = false;
        RubberBandBegin(at.x(), at.y());
    }
    fState.Regions.BeginShape(at);
}

void TPixImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = clientPoint(event->position());
    if (fParts->Dragger.Move(event)) return;
    if (MagGlassActive()) fParts->PanGlass.FollowMagGlass(at);
    if (fState.ZoomInDragging) StartZoomInCapture();
    if (!(event->buttons() & Qt::RightButton) && !fState.Processing && fState.BusyDepth == 0 && !fParts->Anim.Playing &&
        !MagGlassActive() && fState.MouseCaptured) {
        if (fState.Regions.Dragging) {
            fParts->Selection.DragFloater(at);
        } else if (fState.Regions.Drawing) {
            // Kept on the picture: the far edges are reached, not passed.
            const QRect visible = visiblePicture();
            const QPoint p(std::clamp(at.x(), visible.left(), visible.left() + visible.width()),
                           std::clamp(at.y(), visible.top(), visible.top() + visible.height()));
            if (fState.Regions.Shape == rsNone) RubberBandMove(p.x(), p.y());
            fState.Regions.MoveShape(p);
            update();
        }
    }
    if (OnMouseMove) OnMouseMove(this, shiftStateOf(event->modifiers()), at.x(), at.y());
}

void TPixImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = clientPoint(event->position());
    if (fParts->Dragger.Release(event)) return;
    if (fState.ZoomInDragging && event->button() == Qt::MiddleButton) {
        fState.ZoomInDragging = false;
        releaseMouse();
        fState.ZoomInTimer->stop();
        if (fState.ZoomInFrame) fState.ZoomInFrame->hide();
        const QPoint screen = QCursor::pos();
        if (OnZoomInDone) OnZoomInDone(this, screen.x(), screen.y());
    }
    if (event->button() != Qt::RightButton && !(event->buttons() & Qt::RightButton) && !fState.Processing &&
        fState.BusyDepth == 0 && !fParts->Anim.Playing) {
        try {
            if (fState.Regions.Dragging)
                fParts->Selection.DropFloater();
            else if (fState.Regions.Drawing && fState.Regions.Shape == rsNone)
                finishRubberBand();
            else if (fState.Regions.Drawing)
                fParts->Selection.FinishShape();
        } catch (const std::exception&) {
            // Kept as the last result, as for the press.
        }
        fState.Regions.Drawing = false;
    }
    if (event->buttons() == Qt::NoButton) fState.MouseCaptured = false;
    if (OnMouseUp) OnMouseUp(this, mouseButton(event->button()), shiftStateOf(event->modifiers()), at.x(), at.y());
    if (event->button() == Qt::LeftButton && rect().contains(at) && OnClick) OnClick(this);
}

void TPixImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

} // namespace imaging
