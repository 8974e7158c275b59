// The selection of an image control as it shows it: the region's bounds, outline and shapes
// drawn with the mouse, and the automatic floater.
#include "imaging/pixselectionview.h"

#include "imaging/piximage.h"

#include <QPainter>

namespace imaging {

using namespace sdk;

namespace {

constexpr int outlineInterval = 1000; // milliseconds between two steps of the moving outline

} // namespace

PixSelectionView::PixSelectionView(TPixImage& control) : c_(control)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void PixSelectionView::RefreshBounds()
{
    if (!c_.fState.HasImage) {
        c_.fState.Regions.Bounds = QRect();
        return;
    }
    bool emptied = false, freed = false;
    const int r = c_.fState.Regions.RefreshBounds(&emptied, &freed);
    if (emptied) {
        if (freed) c_.storeIntoList();
        if (c_.fOpt.EnableFloater) DropAutoFloater();
        return;
    }
    c_.fState.LastResult = r;
}

// What follows every change of the region: bounds, floater copies, list, repaint, event.
void PixSelectionView::Changed()
{
    RefreshBounds();
    if (!c_.fState.HasImage) return;
    if (c_.fOpt.EnableFloater && c_.hasRegion()) {
        const int r = c_.fState.Regions.BuildFloaterCopies();
        if (r != PX_SUCCESS && c_.fOpt.EnableMethodErrors) {
            c_.fState.LastResult = r;
            throw EPixImageError(formatMethodError(c_.objectName(), r, QStringLiteral("Error Allocating Floater Bitmaps")));
        }
    }
    c_.storeIntoList();
    if (c_.fOpt.PaintRgnOnly || c_.fState.Regions.FrameType != 0) {
        c_.fState.FrameDirty = true;
        c_.update();
    }
    if (c_.OnRgnChange) c_.OnRgnChange(&c_);
}

void PixSelectionView::PaintOutline(QPainter& p)
{
    if (c_.fState.Regions.FrameType == 0 || !c_.hasRegion() || c_.fState.View.DstWidth <= 0 || c_.fState.View.DstHeight <= 0 ||
        c_.fState.View.Src.isEmpty())
        return;
    const int b = c_.BorderWidth();
    p.save();
    p.setClipRect(c_.fState.View.DstClip.translated(b, b) & QRect(0, 0, c_.ClientWidth(), c_.ClientHeight()));
    c_.fState.Regions.PaintRegion(p, c_.bitmapToClient());
    p.restore();
    if (c_.fState.Regions.FrameType == 2 && !c_.fState.Regions.Drawing) timer_.start(outlineInterval);
}

void PixSelectionView::drawOutlineNow()
{
    if (c_.fState.Frame.isNull() || c_.fState.View.DstWidth <= 0 || c_.fState.View.DstHeight <= 0 || c_.fState.View.Src.isEmpty()) return;
    const PxRgnTransform t = c_.bitmapToClient();
    const QSize size = c_.fState.Frame.size();
    c_.fState.Regions.PaintRegionOn(c_.fState.Frame, size, c_.innerRect(), t);
    c_.fState.Regions.PaintRegionOn(c_.fState.Regions.UnderFloaters, size, c_.innerRect(), t);
    c_.update();
}

void PixSelectionView::RestartOutline()
{
    if (c_.fState.Regions.FrameType != 0 && !timer_.isActive()) timer_.start(outlineInterval);
}

void PixSelectionView::tick()
{
    switch (c_.fState.Regions.TickOutline()) {
    case PixRegionEditor::OutlineTick::Stop: timer_.stop(); break;
    case PixRegionEditor::OutlineTick::Skip: break;
    case PixRegionEditor::OutlineTick::Draw: drawOutlineNow(); break;
    }
}

void PixSelectionView::FinishShape()
{
    c_.update(); // the shape drawn while dragging goes away
    const int r = c_.fState.Regions.FinishShape(c_.clientToBitmap(), c_.BorderWidth());
    c_.fState.LastResult = r;
    if (r == PX_SUCCESS) Changed();
    c_.fState.LastResult = r;
}

void PixSelectionView::SetFrameType(std::uint8_t Type)
{
    if (Type == 0) {
        timer_.stop();
        c_.fState.FrameDirty = true;
        c_.update();
    } else {
        if (!timer_.isActive()) timer_.start(outlineInterval);
        c_.fState.Regions.FrameType = Type;
        if (c_.hasRegion()) drawOutlineNow();
    }
    c_.fState.Regions.FrameType = Type;
}

// ---- the automatic floater ----

void PixSelectionView::PresentFloaters()
{
    if (c_.fState.FrameDirty || !c_.fState.Regions.PresentFloaters(c_.fState.Frame)) c_.fState.FrameDirty = true;
    c_.update();
}

void PixSelectionView::DropAutoFloater()
{
    if (c_.fState.Regions.DropAutoFloater()) {
        c_.fState.FrameDirty = true;
        c_.update();
    }
}

void PixSelectionView::PickUpFloater(const QPoint& at)
{
    QRect source;
    QRegion shape;
    int r = c_.fState.Regions.SelectionShape(&source, &shape);
    if (r != PX_SUCCESS || source.isEmpty()) {
        c_.fState.LastResult = r;
        c_.raiseProperty(QStringLiteral("Error Allocating Floater Bitmaps."));
    }
    r = c_.fState.Regions.Lift(source, shape);
    const bool shown =
        c_.fState.Regions.ShowLifted(c_.fState.View.ClientRectOf(source, c_.BorderWidth()), platform::colorToQColor(c_.fOpt.BackColor));
    if (r != PX_SUCCESS || !shown) {
        c_.storeIntoList();
        c_.fState.LastResult = r != PX_SUCCESS ? r : PXERR_NOMEMORY;
        c_.raiseProperty(QStringLiteral("Error Allocating Floater Bitmaps."));
    }
    c_.storeIntoList();
    c_.fState.Regions.BeginDrag(source, at);
    c_.fState.MouseCaptured = true;
    c_.fState.FrameDirty = true;
    c_.Refresh();
}

void PixSelectionView::DragFloater(const QPoint& at)
{
    c_.fState.Regions.DragTo(at);
    PresentFloaters();
}

void PixSelectionView::DropFloater()
{
    c_.fState.Regions.Drop(c_.fState.View.BitmapDistance(c_.fState.Regions.DragDistance));
    c_.fState.FrameDirty = true;
    c_.update();
    c_.fState.LastResult = PX_SUCCESS;
    RefreshBounds();
    c_.storeIntoList();
    if (c_.OnRgnChange) c_.OnRgnChange(&c_);
    c_.fState.MouseCaptured = false;
}

// The explicit floater's picture and shape at its display size; -1 when they cannot be made.
int PixSelectionView::RebuildFloaterScreen() { return c_.fState.Regions.RebuildFloaterScreen(platform::colorToQColor(c_.fOpt.BackColor)); }

} // namespace imaging
