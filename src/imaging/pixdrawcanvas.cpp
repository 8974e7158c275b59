// The drawing canvas an image control lends out, and the control's methods for it.
#include "imaging/pixdrawcanvas.h"

#include "sdk/sdk.h"

#include <QPainter>

namespace imaging {

using namespace sdk;

void PixDrawCanvas::Drop()
{
    canvas_.reset();
    if (dc_) PX_DeletePixDC(dc_);
    dc_ = nullptr;
}

TPixCanvas::Mapping PixDrawCanvas::Mapping() const
{
    const int b = host_.BorderWidth();
    return {view_.DisplayRect(b), view_.Src};
}

// The drawing canvas (pixcanvas.h): on the bitmap with DrawPersistence, else on the window;
// for text with TextFont in TextFontColor, else with the pen and brush of the Draw
// properties, in the pen mode DrawMode. One canvas is out at a time; ReleaseDrawCanvas takes
// it back (and, for the bitmap, shows and keeps what was drawn).
TPixCanvas* PixDrawCanvas::Lend(bool ForText)
{
    if (canvas_) host_.RaiseMethodError(QStringLiteral("Processing not allowed"), 0);
    TPixCanvas::Style style = host_.DrawStyle(ForText);
    if (host_.DrawPersistence()) {
        PxPixDC* dc = nullptr;
        (void)host_.GetBitmapDC(&dc); // a failure is seen in dc
        if (!dc) return nullptr;      // the failure is the last result (raised while method errors are on)
        dc_ = dc;
        canvas_.reset(new TPixCanvas(true, std::move(style), Mapping(), [dc](const std::function<void(QPainter&)>& draw) {
            QPainter& p = dc->painter;
            p.save();
            draw(p);
            p.restore();
        }));
    } else {
        canvas_.reset(new TPixCanvas(false, std::move(style), {},
                                     [this](const std::function<void(QPainter&)>& draw) { paintOnWindow(draw); }));
    }
    host_.Succeeded();
    return canvas_.get();
}

int PixDrawCanvas::TakeBack(TPixCanvas* Canvas)
{
    if (!Canvas || Canvas != canvas_.get()) return host_.CheckMethodResult(QStringLiteral("ReleaseDrawCanvas"), PXERR_BADPARAM);
    const bool persistent = Canvas->Persistent();
    canvas_.reset();
    if (!persistent) {
        host_.Succeeded();
        return 1;
    }
    PxPixDC* dc = dc_;
    dc_ = nullptr;
    const int result = host_.ReleaseBitmapDC(dc);
    host_.BitmapDrawnOn();
    return result;
}

void PixDrawCanvas::paintOnWindow(const std::function<void(QPainter&)>& draw)
{
    // What the window shows is drawn on; a paint under way (an OnPaint handler drawing) has the
    // frame at hand already.
    QImage* frame = host_.FrameToDrawOn();
    if (!frame) return;
    {
        QPainter p(frame);
        p.setClipRect(host_.InnerRect());
        draw(p);
    }
    host_.FrameDrawnOn();
}

} // namespace imaging
