#pragma once
// PixScrollBars: the two scroll bars of an image control. It sets their range, page and step
// from the viewport's scroll information and shows a bar only while there is something to scroll,
// places them inside the control's edge, keeps their thumbs where the picture is, turns the
// user's work on a bar into the control's scroll messages, and moves the control's child windows
// with the picture when it scrolls.
#include "imaging/pixscrollinfo.h"
#include "imaging/pixtypes.h"
#include "imaging/pixviewport.h"

#include <QSize>

class QScrollBar;
class QWidget;

namespace imaging {

class PixScrollBars {
public:
    // What the bars ask of their control: the picture, its edge, and the scroll itself with its
    // events.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool HasImage() const = 0;
        virtual QSize BitmapSize() const = 0;
        // The width of the edge the bars lie inside.
        virtual int EdgeWidth() const = 0;
        // While a picture loads the child windows stay where they are.
        virtual bool Loading() const = 0;
        // Whether a scroll message is taken now (scrolling is enabled and no paint runs).
        virtual bool ScrollAllowed() const = 0;
        virtual bool AutoScroll() const = 0;
        // Marks a scroll under way, which the layout keeps the floater and the bars through.
        virtual void SetScrolling(bool scrolling) = 0;
        // OnBeforeScroll, the scroll by dx, dy, and OnScroll.
        virtual void BeforeScroll() = 0;
        virtual void ScrollBy(int dx, int dy) = 0;
        virtual void Scrolled() = 0;
    };

    // window: the control's window, whose children the bars are; view: its layout state.
    PixScrollBars(QWidget& window, PixViewport& view, Host& host) : window_(window), view_(view), host_(host) {}
    PixScrollBars(const PixScrollBars&) = delete;
    PixScrollBars& operator=(const PixScrollBars&) = delete;

    // Takes and connects the control's bars, once they exist.
    void Attach(QScrollBar* horz, QScrollBar* vert);
    // The bar of info: range positions past the page, shown only when range is above 0.
    void Set(TPixScrollInfo& info, int range);
    // The thumb of info's bar at pos, without a message back.
    void SetPos(TPixScrollInfo& info, int pos);
    // Both bars from the viewport's range and position.
    void Sync();
    void Place();
    // A scroll message of the vertical or the horizontal bar.
    void Message(bool vertical, TScrollCode code, int pos);
    // The picture goes back to its origin, with the bars and the children.
    void ScrollToOrigin();
    // Moves the child windows (not the bars) against the picture's move.
    void MoveChildren(int dx, int dy);

private:
    void barAction(bool vertical, int action);

    QWidget& window_;
    PixViewport& view_;
    Host& host_;
    QScrollBar* horz_ = nullptr;
    QScrollBar* vert_ = nullptr;
};

} // namespace imaging
