#pragma once
// PixDrawCanvas: the drawing canvas an image control lends out. One canvas is out at a time: on
// the bitmap (through a bitmap context the lender keeps until the canvas comes back, when the
// picture has changed) with DrawPersistence, else on the frame the window shows.
#include "imaging/pixcanvas.h"
#include "imaging/pixviewport.h"

#include <functional>
#include <memory>

class QPainter;

namespace sdk {
struct PxPixDC;
}

namespace imaging {

class PixDrawCanvas {
public:
    // What the canvas asks of its control: its drawing style, its bitmap context, the frame it
    // shows, and its results.
    class Host {
    public:
        virtual ~Host() = default;
        // The pen, brush and text style of the control's Draw and Text properties (the text
        // style only with forText).
        virtual TPixCanvas::Style DrawStyle(bool forText) const = 0;
        virtual bool DrawPersistence() const = 0;
        virtual int BorderWidth() const = 0;
        virtual int GetBitmapDC(sdk::PxPixDC** dc) = 0;
        virtual int ReleaseBitmapDC(sdk::PxPixDC* dc) = 0;
        // The picture itself has changed: everything that shows or keeps it follows.
        virtual void BitmapDrawnOn() = 0;
        // The frame the window shows, composed first when it is out of date; null when none.
        virtual QImage* FrameToDrawOn() = 0;
        // The client area inside the frame around the picture.
        virtual QRect InnerRect() const = 0;
        // Shows the frame drawn on (a paint under way shows it anyway).
        virtual void FrameDrawnOn() = 0;
        // The control's results: success, a failure checked as its methods' are, and the
        // failure raised always.
        virtual void Succeeded() = 0;
        virtual int CheckMethodResult(const QString& methodName, int result) = 0;
        [[noreturn]] virtual void RaiseMethodError(const QString& methodName, int code) = 0;
    };

    // view: the control's layout state.
    PixDrawCanvas(const PixViewport& view, Host& host) : view_(view), host_(host) {}
    ~PixDrawCanvas() { Drop(); }
    PixDrawCanvas(const PixDrawCanvas&) = delete;
    PixDrawCanvas& operator=(const PixDrawCanvas&) = delete;

    // A canvas with the control's drawing style (its text style with forText); null when the
    // bitmap context could not be had (the failure is the control's last result).
    TPixCanvas* Lend(bool forText);
    // Takes canvas back; PXERR_BADPARAM for one not lent out.
    int TakeBack(TPixCanvas* canvas);
    bool Out() const { return canvas_ != nullptr; }
    // Lets go of a canvas out and its context without showing anything (the control is going).
    void Drop();
    // With DrawPersistence the canvas maps the client rectangle where the picture is shown onto
    // the bitmap rectangle it shows.
    TPixCanvas::Mapping Mapping() const;

private:
    // Draws onto the frame the window shows, inside the frame around the picture.
    void paintOnWindow(const std::function<void(QPainter&)>& draw);

    const PixViewport& view_;
    Host& host_;
    std::unique_ptr<TPixCanvas> canvas_;
    sdk::PxPixDC* dc_ = nullptr; // the bitmap context of a persistent canvas
};

} // namespace imaging
