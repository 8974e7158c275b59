// The selection of an image control as it shows it: the region's bounds, outline and shapes
// drawn with the mouse, and the automatic floater.
#include "imaging/pixselectionview.h"

#include "sdk/errors.h"

#include <QPainter>

namespace imaging {

using namespace sdk;

namespace {

constexpr int outlineInterval = 1000; // milliseconds between two steps of the moving outline

} // namespace

PixSelectionView::PixSelectionView(Host& host, const Parts& parts) : host_(host), s_(parts)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void PixSelectionView::RefreshBounds()
{
    if (!s_.Picture.HasImage) {
        s_.Picture.Regions.Bounds = QRect();
        return;
    }
    bool emptied = false, freed = false;
    const int r = s_.Picture.Regions.RefreshBounds(&emptied, &freed);
    if (emptied) {
        if (freed) host_.StoreIntoList();
        if (s_.Behaviour.EnableFloater) DropAutoFloater();
        return;
    }
    s_.Run.LastResult = r;
}

// What follows every change of the region: bounds, floater copies, list, repaint, event.
void PixSelectionView::Changed()
{
    RefreshBounds();
    if (!s_.Picture.HasImage) return;
    if (s_.Behaviour.EnableFloater && host_.HasRegion()) {
        const int r = s_.Picture.Regions.BuildFloaterCopies();
        if (r != PX_SUCCESS && s_.Behaviour.EnableMethodErrors) {
            s_.Run.LastResult = r;
            throw EPixImageError(formatMethodError(host_.Name(), r, QStringLiteral("Error Allocating Floater Bitmaps")));
        }
    }
    host_.StoreIntoList();
    if (s_.PaintOptions.PaintRgnOnly || s_.Picture.Regions.FrameType != 0) {
        s_.Paint.FrameDirty = true;
        host_.Update();
    }
    host_.RgnChanged();
}

void PixSelectionView::PaintOutline(QPainter& p)
{
    if (s_.Picture.Regions.FrameType == 0 || !host_.HasRegion() || s_.Layout.View.DstWidth <= 0 ||
        s_.Layout.View.DstHeight <= 0 || s_.Layout.View.Src.isEmpty())
        return;
    const int b = host_.BorderWidth();
    p.save();
    p.setClipRect(s_.Layout.View.DstClip.translated(b, b) & QRect(QPoint(0, 0), host_.ClientSize()));
    s_.Picture.Regions.PaintRegion(p, host_.BitmapToClient());
    p.restore();
    if (s_.Picture.Regions.FrameType == 2 && !s_.Picture.Regions.Drawing) timer_.start(outlineInterval);
}

void PixSelectionView::drawOutlineNow()
{
    if (s_.Paint.Frame.isNull() || s_.Layout.View.DstWidth <= 0 || s_.Layout.View.DstHeight <= 0 || s_.Layout.View.Src.isEmpty())
        return;
    const PxRgnTransform t = host_.BitmapToClient();
    const QSize size = s_.Paint.Frame.size();
    s_.Picture.Regions.PaintRegionOn(s_.Paint.Frame, size, host_.InnerRect(), t);
    s_.Picture.Regions.PaintRegionOn(s_.Picture.Regions.UnderFloaters, size, host_.InnerRect(), t);
    host_.Update();
}

void PixSelectionView::RestartOutline()
{
    if (s_.Picture.Regions.FrameType != 0 && !timer_.isActive()) timer_.start(outlineInterval);
}

void PixSelectionView::tick()
{
    switch (s_.Picture.Regions.TickOutline()) {
    case PixRegionEditor::OutlineTick::Stop: timer_.stop(); break;
    case PixRegionEditor::OutlineTick::Skip: break;
    case PixRegionEditor::OutlineTick::Draw: drawOutlineNow(); break;
    }
}

void PixSelectionView::FinishShape()
{
    host_.Update(); // the shape drawn while dragging goes away
    const int r = s_.Picture.Regions.FinishShape(host_.ClientToBitmap(), host_.BorderWidth());
    s_.Run.LastResult = r;
    if (r == PX_SUCCESS) Changed();
    s_.Run.LastResult = r;
}

void PixSelectionView::SetFrameType(std::uint8_t Type)
{
    if (Type == 0) {
        timer_.stop();
        s_.Paint.FrameDirty = true;
        host_.Update();
    } else {
        if (!timer_.isActive()) timer_.start(outlineInterval);
        s_.Picture.Regions.FrameType = Type;
        if (host_.HasRegion()) drawOutlineNow();
    }
    s_.Picture.Regions.FrameType = Type;
}

// ---- the automatic floater ----

void PixSelectionView::PresentFloaters()
{
    if (s_.Paint.FrameDirty || !s_.Picture.Regions.PresentFloaters(s_.Paint.Frame)) s_.Paint.FrameDirty = true;
    host_.Update();
}

void PixSelectionView::DropAutoFloater()
{
    if (s_.Picture.Regions.DropAutoFloater()) {
        s_.Paint.FrameDirty = true;
        host_.Update();
    }
}

void PixSelectionView::PickUpFloater(const QPoint& at)
{
    QRect source;
    QRegion shape;
    int r = s_.Picture.Regions.SelectionShape(&source, &shape);
    if (r != PX_SUCCESS || source.isEmpty()) {
        s_.Run.LastResult = r;
        host_.RaiseProperty(QStringLiteral("Error Allocating Floater Bitmaps."));
    }
    r = s_.Picture.Regions.Lift(source, shape);
    const bool shown = s_.Picture.Regions.ShowLifted(s_.Layout.View.ClientRectOf(source, host_.BorderWidth()),
                                                     platform::colorToQColor(s_.Behaviour.BackColor));
    if (r != PX_SUCCESS || !shown) {
        host_.StoreIntoList();
        s_.Run.LastResult = r != PX_SUCCESS ? r : PXERR_NOMEMORY;
        host_.RaiseProperty(QStringLiteral("Error Allocating Floater Bitmaps."));
    }
    host_.StoreIntoList();
    s_.Picture.Regions.BeginDrag(source, at);
    s_.Pointer.MouseCaptured = true;
    s_.Paint.FrameDirty = true;
    host_.Refresh();
}

void PixSelectionView::DragFloater(const QPoint& at)
{
    s_.Picture.Regions.DragTo(at);
    PresentFloaters();
}

void PixSelectionView::DropFloater()
{
    s_.Picture.Regions.Drop(s_.Layout.View.BitmapDistance(s_.Picture.Regions.DragDistance));
    s_.Paint.FrameDirty = true;
    host_.Update();
    s_.Run.LastResult = PX_SUCCESS;
    RefreshBounds();
    host_.StoreIntoList();
    host_.RgnChanged();
    s_.Pointer.MouseCaptured = false;
}

// The explicit floater's picture and shape at its display size; -1 when they cannot be made.
int PixSelectionView::RebuildFloaterScreen()
{
    return s_.Picture.Regions.RebuildFloaterScreen(platform::colorToQColor(s_.Behaviour.BackColor));
}

} // namespace imaging
