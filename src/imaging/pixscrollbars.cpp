// The scroll bars of an image control.
#include "imaging/pixscrollbars.h"

#include <QScrollBar>
#include <QWidget>

namespace imaging {

void PixScrollBars::Attach(QScrollBar* horz, QScrollBar* vert)
{
    horz_ = horz;
    vert_ = vert;
    QObject::connect(horz_, &QScrollBar::actionTriggered, &window_, [this](int action) { barAction(false, action); });
    QObject::connect(vert_, &QScrollBar::actionTriggered, &window_, [this](int action) { barAction(true, action); });
}

void PixScrollBars::ScrollToOrigin()
{
    const QPoint left = view_.ScrollToOrigin();
    MoveChildren(-left.x(), -left.y());
    SetPos(view_.Horz, 0);
    SetPos(view_.Vert, 0);
}

void PixScrollBars::Set(TPixScrollInfo& info, int range)
{
    const bool vertical = info.Kind == sbVertical;
    if (host_.HasImage()) PixViewport::InitPage(info, vertical ? host_.BitmapSize().height() : host_.BitmapSize().width());
    const int page = std::max(1, info.Page);
    info.Min = 0;
    info.Max = range + page - 1;
    QScrollBar* bar = vertical ? vert_ : horz_;
    bar->setRange(0, std::max(0, range));
    bar->setPageStep(page);
    bar->setSingleStep(vertical ? PixViewport::LineStepY : PixViewport::LineStepX);
    const bool show = range > 0;
    if (show != !bar->isHidden()) {
        bar->setVisible(show);
        Place();
    }
}

void PixScrollBars::Place()
{
    // Inside the border, along the right and the bottom edge.
    const int e = host_.EdgeWidth();
    const int vw = vert_->sizeHint().width();
    const int hh = horz_->sizeHint().height();
    const bool v = !vert_->isHidden();
    const bool h = !horz_->isHidden();
    vert_->setGeometry(window_.width() - e - vw, e, vw, window_.height() - 2 * e - (h ? hh : 0));
    horz_->setGeometry(e, window_.height() - e - hh, window_.width() - 2 * e - (v ? vw : 0), hh);
}

void PixScrollBars::SetPos(TPixScrollInfo& info, int pos)
{
    info.Pos = pos;
    QScrollBar* bar = info.Kind == sbVertical ? vert_ : horz_;
    const QSignalBlocker block(bar);
    bar->setValue(pos);
}

void PixScrollBars::Sync()
{
    Set(view_.Horz, view_.MaxX);
    SetPos(view_.Horz, view_.PosX);
    Set(view_.Vert, view_.MaxY);
    SetPos(view_.Vert, view_.PosY);
}

void PixScrollBars::Message(bool vertical, TScrollCode code, int pos)
{
    if (!host_.ScrollAllowed()) return;
    host_.SetScrolling(true);
    const int delta = view_.ScrollDelta(vertical, code, pos);
    if (delta != 0 && host_.AutoScroll()) host_.BeforeScroll();
    if (host_.AutoScroll()) {
        if (vertical)
            host_.ScrollBy(0, delta);
        else
            host_.ScrollBy(delta, 0);
    }
    host_.SetScrolling(false);
    if (host_.AutoScroll()) host_.Scrolled();
}

void PixScrollBars::barAction(bool vertical, int action)
{
    QScrollBar* bar = vertical ? vert_ : horz_;
    TScrollCode code = scEndScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    case QAbstractSlider::SliderMove: code = scTrack; break;
    default: break;
    }
    Message(vertical, code, bar->sliderPosition());
    // The bar shows where the picture is, whatever the bar computed for itself.
    bar->setSliderPosition(vertical ? view_.PosY : view_.PosX);
}

void PixScrollBars::MoveChildren(int dx, int dy)
{
    if (host_.Loading() || (dx == 0 && dy == 0)) return;
    for (QObject* o : window_.children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child == horz_ || child == vert_) continue;
        child->move(child->x() - dx, child->y() - dy);
    }
}

} // namespace imaging
