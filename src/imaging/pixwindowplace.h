#pragma once
// PixWindowPlace: an image control's place among the windows around it: where it aligns in its
// parent (following the parent's size), its place in the parent's tab order, and its edge (the
// border of bsSingle, drawn flat or sunken as its 3-D look says), whose change the layout, the
// scroll bars and child controls that take the look from it follow.
#include "imaging/pixtypes.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QPainter;

namespace imaging {

class PixWindowPlace {
public:
    // What the place asks of its control.
    class Host {
    public:
        virtual ~Host() = default;
        // Along which side of its parent the control lies.
        virtual TAlign Align() const = 0;
        // The width of the edge: 0 none, 1 a line, 2 sunken.
        virtual int EdgeWidth() const = 0;
        // The scroll bars, the layout and the paint follow a new edge.
        virtual void FollowEdge() = 0;
        // Child controls that take their look from this one follow it.
        virtual void ChildrenFollowLook() = 0;

    protected:
        Host() = default;
        Host(const Host&) = default;
        Host& operator=(const Host&) = default;
    };

    // window: the control's window; host: what it asks of the control.
    PixWindowPlace(QWidget& window, Host& host) : window_(window), host_(host) {}
    PixWindowPlace(const PixWindowPlace&) = delete;
    PixWindowPlace& operator=(const PixWindowPlace&) = delete;

    // The geometry of a window now at geometry aligned by align in area (the parent's contents):
    // along an edge it keeps its depth and spans the edge; alClient fills the area; alNone keeps
    // it where it is.
    static QRect Aligned(TAlign align, const QRect& area, const QRect& geometry);

    // ---- alignment ----
    // Follows the parent's size while the control aligns in it.
    void WatchParent();
    void ApplyAlign();
    // Whether watched is the parent the control aligns in.
    bool AlignsIn(const QObject* watched) const { return watched && watched == alignedIn_; }

    // ---- tab order ----
    // The parent's children in its tab order.
    QList<QWidget*> TabSiblings() const;

    // ---- edge ----
    void EdgeChanged();
    // Child controls that take their look from this one follow it.
    void Ctl3DChangedForChildren() { host_.ChildrenFollowLook(); }
    void DrawEdge(QPainter& p);

private:
    QWidget& window_;
    Host& host_;
    QPointer<QWidget> alignedIn_;
};

} // namespace imaging
