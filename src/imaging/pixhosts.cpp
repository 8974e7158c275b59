// The control's side of the interfaces through which its parts reach it.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"

#include <QApplication>

namespace imaging {

// ---- the window place ----

// The border of bsSingle: the scroll bars, the layout and the paint follow a change of it.
void TPixImage::Hosts::FollowEdge()
{
    c_.fParts->ScrollBars.Place();
    c_.UpdateLayout();
    c_.fState.FrameDirty = true;
    c_.update();
}

void TPixImage::Hosts::ChildrenFollowLook()
{
    for (QObject* o : c_.children())
        if (auto* child = qobject_cast<TPixImage*>(o); child && child->fState.ParentCtl3D) child->fParts->Place.EdgeChanged();
}

// ---- the drag ----

QWidget* TPixImage::Hosts::ControlAt(const QPoint& global) const
{
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (auto* control = qobject_cast<TPixImage*>(w)) return control;
    return nullptr;
}

void TPixImage::Hosts::StartDrag()
{
    if (c_.OnStartDrag) c_.OnStartDrag(&c_);
}

bool TPixImage::Hosts::AskDragOver(QWidget* target, const QPoint& at, TDragState state)
{
    auto* control = qobject_cast<TPixImage*>(target);
    if (!control || !control->OnDragOver) return false;
    // Leaving, the control is told with its answer already "no".
    bool accepted = state != dsDragLeave;
    control->OnDragOver(control, &c_, at.x(), at.y(), state, accepted);
    return accepted;
}

void TPixImage::Hosts::Drop(QWidget* target, const QPoint& at)
{
    if (auto* control = qobject_cast<TPixImage*>(target); control && control->OnDragDrop)
        control->OnDragDrop(control, &c_, at.x(), at.y());
}

void TPixImage::Hosts::EndDrag(QWidget* target, const QPoint& at)
{
    if (c_.OnEndDrag) c_.OnEndDrag(&c_, qobject_cast<TPixImage*>(target), at.x(), at.y());
}

// ---- the scroll bars ----

void TPixImage::Hosts::BeforeScroll()
{
    if (c_.OnBeforeScroll) c_.OnBeforeScroll(&c_);
}

void TPixImage::Hosts::Scrolled()
{
    if (c_.OnScroll) c_.OnScroll(&c_);
}

// ---- the drawing canvas ----

TPixCanvas::Style TPixImage::Hosts::DrawStyle(bool forText) const
{
    TPixCanvas::Style style;
    style.Mode = c_.fOpt.DrawMode;
    style.Font = c_.fState.TextFont;
    style.FontColor = c_.fOpt.TextFontColor;
    if (!forText) {
        style.PenColor = c_.fOpt.DrawPenColor;
        style.PenStyle = c_.fOpt.DrawPenStyle;
        style.PenWidth = c_.fOpt.DrawPenWidth;
        style.BrushColor = c_.fOpt.DrawFillColor;
        style.BrushStyle = c_.fOpt.DrawFillStyle;
    }
    return style;
}

void TPixImage::Hosts::BitmapDrawnOn()
{
    c_.fState.FrameDirty = true;
    c_.update();
    c_.fParts->PanGlass.PictureChanged();
    c_.markDataModified();
}

// What the window shows is drawn on; a paint under way (an OnPaint handler drawing) has the
// frame at hand already.
QImage* TPixImage::Hosts::FrameToDrawOn()
{
    if (!c_.fState.InPaint && (c_.fState.FrameDirty || c_.fState.Frame.size() != QSize(c_.ClientWidth(), c_.ClientHeight())))
        c_.composeFrame();
    return c_.fState.Frame.isNull() ? nullptr : &c_.fState.Frame;
}

void TPixImage::Hosts::FrameDrawnOn()
{
    if (!c_.fState.InPaint) c_.update();
}

// ---- the pan window and the glass ----

void TPixImage::Hosts::PanTo(const QPoint& to)
{
    c_.fState.Scrolling = true;
    if (c_.fOpt.CenterImage) c_.UpdateLayout();
    c_.PanWinMoved();
    c_.fState.Scrolling = false;
    if (c_.fOpt.AutoRepaint) c_.ScrollBy(to.x() - c_.fState.View.PosX, to.y() - c_.fState.View.PosY);
}

void TPixImage::Hosts::PanWinEvent(QWidget* panWin, int flag)
{
    if (c_.OnPanWin) c_.OnPanWin(&c_, panWin, flag);
}

const QImage* TPixImage::Hosts::ShownFrame()
{
    if (c_.fState.FrameDirty || c_.fState.Frame.isNull()) c_.composeFrame();
    return c_.fState.Frame.isNull() ? nullptr : &c_.fState.Frame;
}

bool TPixImage::Hosts::ClientRegion(QRegion* region) const
{
    if (!c_.hasRegion()) return false;
    const sdk::PxRgnTransform t = c_.bitmapToClient();
    return sdk::PX_GetBitmapRgnHandle(&c_.fState.Bitmap, &t, region) == sdk::PX_SUCCESS;
}

void TPixImage::Hosts::MagGlassMoved()
{
    if (c_.OnMagGlassCursor) c_.OnMagGlassCursor(&c_);
}

void TPixImage::Hosts::RestartMagGlass(const TMagGlassOptions& o)
{
    c_.StopMagGlass();
    c_.StartMagGlass(o.Width, o.Height, o.Zoom, o.PenColor, o.BackColor, o.Ellipse, o.BorderSize, o.Border3D, o.Crosshair,
                     o.Centered, o.RegionOnly);
}

// ---- the effect passes and the loads ----

void TPixImage::Hosts::ViewChanged() { c_.fParts->PanGlass.ViewChanged(); }

void TPixImage::Hosts::ScrollToOrigin() { c_.fParts->ScrollBars.ScrollToOrigin(); }

void TPixImage::Hosts::RunAsCurrent(const std::function<void()>& work)
{
    StatusScope scope(&c_, c_.fState, false);
    work();
}

} // namespace imaging
