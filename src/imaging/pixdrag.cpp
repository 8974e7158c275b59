// Dragging an image control onto another image control with the mouse. The drag keeps the mouse
// on the control it started from; the control under the mouse is asked whether it takes the drop
// (OnDragOver) and gets it on release (OnDragDrop); the source hears the end (OnEndDrag).
#include "imaging/pixdrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace imaging {

// ---- the gesture ----

void PixDragGesture::Begin(const QPoint& at, bool immediate)
{
    start_ = at;
    ClearTarget();
    phase_ = immediate ? Active : Pending;
}

bool PixDragGesture::Moved(const QPoint& at, int startDistance)
{
    if (phase_ != Pending || (at - start_).manhattanLength() < startDistance) return false;
    phase_ = Active;
    return true;
}

bool PixDragGesture::End()
{
    const bool active = phase_ == Active;
    phase_ = Idle;
    return active;
}

TDragState PixDragGesture::Over(QObject* target, QObject** left)
{
    *left = target != target_ ? target_.data() : nullptr;
    const TDragState state = target == target_ ? dsDragMove : dsDragEnter;
    target_ = target;
    // A control that is not asked takes no drop.
    accepted_ = false;
    return state;
}

void PixDragGesture::ClearTarget()
{
    target_ = nullptr;
    accepted_ = false;
}

// ---- the control's drag ----

void PixDragger::Begin(bool immediate)
{
    if (gesture_.State() == PixDragGesture::Active) return;
    const QPoint at = QCursor::pos();
    window_.grabMouse();
    gesture_.Begin(at, immediate);
    if (immediate) {
        host_.StartDrag();
        overTarget(at);
    }
}

void PixDragger::overTarget(const QPoint& global)
{
    QWidget* target = host_.ControlAt(global);
    QObject* leftObject = nullptr;
    const TDragState state = gesture_.Over(target, &leftObject);
    if (auto* left = qobject_cast<QWidget*>(leftObject))
        (void)host_.AskDragOver(left, left->mapFromGlobal(global), dsDragLeave); // leaving: its answer does not count
    if (target) gesture_.SetAccepted(host_.AskDragOver(target, target->mapFromGlobal(global), state));
    window_.setCursor(gesture_.Accepted() ? cursorShapeOf(host_.DragCursor()) : Qt::ForbiddenCursor);
}

bool PixDragger::Press(const QMouseEvent* event)
{
    if (host_.DragMode() != dmAutomatic || event->button() != Qt::LeftButton || Dragging()) return false;
    Begin(false);
    // The drag distance counts from where the button went down, not from wherever the cursor was
    // last reported.
    gesture_.SetStart(event->globalPosition().toPoint());
    return true;
}

bool PixDragger::Move(const QMouseEvent* event)
{
    if (!Dragging()) return false;
    const QPoint global = event->globalPosition().toPoint();
    if (gesture_.State() == PixDragGesture::Pending) {
        if (!gesture_.Moved(global, QApplication::startDragDistance())) return true;
        host_.StartDrag();
    }
    overTarget(global);
    return true;
}

bool PixDragger::Release(const QMouseEvent* event)
{
    if (!Dragging() || event->button() != Qt::LeftButton) return false;
    const bool active = gesture_.End();
    window_.releaseMouse();
    window_.unsetCursor();
    if (!active) return true; // a click, not a drag
    const QPoint global = event->globalPosition().toPoint();
    overTarget(global);
    window_.unsetCursor();
    auto* target = gesture_.Accepted() ? qobject_cast<QWidget*>(gesture_.Target()) : nullptr;
    const QPoint at = target ? target->mapFromGlobal(global) : window_.mapFromGlobal(global);
    if (target) host_.Drop(target, at);
    gesture_.ClearTarget();
    host_.EndDrag(target, at);
    return true;
}

} // namespace imaging
