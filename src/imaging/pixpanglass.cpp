// The pan window and the magnifying glass of an image control, and the control's methods and
// options for them.
#include "imaging/pixpanglass.h"

#include "imaging/pixhosts.h"

#include <QApplication>

namespace imaging {

using namespace sdk;

namespace {

// The flag word of a set of display options.
int displayFlags(TPaintDither dither, TBitonalScaling bitonal, TPaletteType palette, TPaintScaling scaling)
{
    int flags = dither == pdOrdered ? 1 : 0;
    if (bitonal == btsFavorBlack)
        flags |= 64;
    else if (bitonal == btsScaleToGray)
        flags |= 16;
    if (palette == ppFixed)
        flags |= 128;
    else if (palette == ppAutoNetscape)
        flags |= 256;
    else if (palette == ppFixedNetscape)
        flags |= 384;
    if (scaling == psResample)
        flags |= 512;
    else if (scaling == psBicubic)
        flags |= 1024;
    return flags;
}

} // namespace

// ---- pan window ----

int PixPanGlass::ShowPanWin(bool show)
{
    QPointer<QWidget> focused = QApplication::focusWidget();
    panWinShown_ = show;
    int result = PX_SUCCESS;
    if (show) {
        if (!panWin_ && host_.HasImage()) {
            panWin_ = new TPanWindow(&window_, [this](int flag, QPoint at) { panWindowEvent(flag, at); });
            const QRect r = host_.PanWinRect();
            panWin_->setGeometry(r.x(), r.y(), std::max(1, r.width()), std::max(1, r.height()));
            panWin_->setWindowIcon(host_.PanWinIcon());
            panWin_->setCursor(cursorShapeOf(host_.PanWinPointer()));
            panWin_->setWindowFlag(Qt::WindowCloseButtonHint, host_.PanWinSysMenu());
            panWindowEvent(0, {});
            watchWindowState(true);
        }
        if (panWin_) {
            // While the control's window is minimised it waits for the window to come back.
            panWinMinimised_ = window_.window()->isMinimized();
            if (!panWinMinimised_) panWin_->show();
            UpdatePanWindow(true);
        } else {
            result = host_.HasImage() ? PXERR_NOMEMORY : PXERR_BADBITMAP;
        }
    } else {
        ClosePanWindow();
    }
    if (focused) focused->setFocus();
    return result;
}

void PixPanGlass::ClosePanWindow()
{
    if (!panWin_) return;
    TPanWindow* window = panWin_;
    panWin_ = nullptr;
    panWinShown_ = false;
    watchWindowState(false);
    window->hide();
    window->deleteLater();
}

void PixPanGlass::watchWindowState(bool watch)
{
    if (watchedWindow_) watchedWindow_->removeEventFilter(&window_);
    watchedWindow_ = watch ? window_.window() : nullptr;
    panWinMinimised_ = false;
    if (watchedWindow_) watchedWindow_->installEventFilter(&window_);
}

// The pan window goes out of sight while the control's window is minimised and comes back
// with it.
void PixPanGlass::WindowStateChanged(QObject* window)
{
    if (window != watchedWindow_ || !panWin_ || !panWinShown_) return;
    if (window_.window()->isMinimized()) {
        if (panWin_->isVisible()) {
            panWinMinimised_ = true;
            panWin_->hide();
        }
    } else if (panWinMinimised_) {
        panWinMinimised_ = false;
        panWin_->show();
        UpdatePanWindow(true);
    }
}

// The part of the picture the control shows, in bitmap coordinates.
QRect PixPanGlass::visibleBitmapPart() const
{
    if (!host_.HasImage()) return {};
    return view_.VisibleBitmapPart(host_.BitmapSize(), host_.InnerRect(), host_.BorderWidth());
}

void PixPanGlass::UpdatePanWindow(bool pictureChanged)
{
    if (!panWin_ || !panWinShown_ || !host_.HasImage() || !host_.BitmapAllocated()) return;
    if (pictureChanged) panWin_->SetPicture(host_.BitmapImage(), host_.PanWinSmooth());
    panWin_->Update(visibleBitmapPart(), host_.PanWinRectColor(), host_.PanWinTitle());
}

void PixPanGlass::PanWinOptionChanged()
{
    UpdatePanWindow(true);
    host_.Succeeded();
}

void PixPanGlass::panWindowEvent(int flag, const QPoint& bitmapPos)
{
    QWidget* handle = panWin_;
    if (flag == 3) {
        // Resized: its copy of the picture is made anew (the control is not told).
        UpdatePanWindow(true);
        return;
    }
    if (flag == 1 && host_.HasImage()) {
        host_.PanTo(view_.PositionOf(bitmapPos));
        UpdatePanWindow();
    } else if (flag == 2) {
        watchWindowState(false);
        panWinShown_ = false;
        if (panWin_) panWin_->deleteLater();
        panWin_ = nullptr;
    }
    host_.PanWinEvent(handle, flag);
}

// ---- magnifying glass ----

int PixPanGlass::StartMagGlass(const TMagGlassOptions& options)
{
    if (glass_ || options.Width < 1 || options.Height < 1 || options.Zoom < 1) return PXERR_BADPARAM;
    glassOptions_ = options;
    // The position callback goes to the glass only when a handler wants it.
    TMagGlass::PositionCallback report;
    if (positionHandler_) report = [this](const QPoint& point) { return magGlassPosition(point); };
    glass_ = new TMagGlass(&window_, glassOptions_, std::move(report));
    if (host_.MagGlassPointer() != 0) window_.setCursor(cursorShapeOf(host_.MagGlassPointer()));
    const QPoint at = host_.ClientPoint(QPointF(window_.mapFromGlobal(QCursor::pos())));
    if (QRect(QPoint(0, 0), host_.ClientSize()).contains(at)) FollowMagGlass(at);
    return PX_SUCCESS;
}

int PixPanGlass::StopMagGlass()
{
    if (!glass_) return 0;
    delete glass_.data();
    glass_ = nullptr;
    window_.unsetCursor();
    return PX_SUCCESS;
}

// A glass started while a handler is set reports to it; once it is taken away the glass is
// told that no further positions are wanted.
void PixPanGlass::SetPositionHandler(PositionHandler handler) { positionHandler_ = std::move(handler); }

int PixPanGlass::magGlassPosition(const QPoint& point)
{
    if (!positionHandler_) return magGlassCallbackDone;
    // A copy: the handler may put another in its place.
    const PositionHandler handler = positionHandler_;
    host_.ReportMagGlassPosition(handler, point);
    return 1;
}

void PixPanGlass::FollowMagGlass(const QPoint& at)
{
    if (!glass_) return;
    const QImage* frame = host_.ShownFrame();
    const QRect picture = host_.VisiblePicture();
    if (!picture.contains(at) || !frame) {
        glass_->hide();
        return;
    }
    QRegion inside(picture);
    if (QRegion rgn; glassOptions_.RegionOnly && host_.ClientRegion(&rgn)) inside &= rgn;
    host_.MagGlassMoved();
    glass_->Follow(*frame, at, inside);
}

void PixPanGlass::UpdateMagGlass()
{
    if (glass_ && glass_->isVisible()) FollowMagGlass(glass_->Point());
}

void PixPanGlass::RestartMagGlass()
{
    host_.Succeeded();
    if (!glass_) return;
    host_.RestartMagGlass(glassOptions_);
}

// ---- the control's methods and options ----

int TPixImage::PanWinDisplayFlags() const
{
    return displayFlags(fOpt.PanWinPaintDither, fOpt.PanWinBitonalScaling, fOpt.PanWinPaintPalette, fOpt.PanWinPaintScaling);
}

int TPixImage::MagGlassDisplayFlags() const
{
    return displayFlags(fOpt.MagGlassPaintDither, fOpt.MagGlassBitonalScaling, fOpt.MagGlassPaintPalette,
                        fOpt.MagGlassPaintScaling);
}

bool TPixImage::PanWinShown() const { return fParts->PanGlass.PanWinShown(); }

TPanWindow* TPixImage::PanWindow() const { return fParts->PanGlass.PanWindow(); }

int TPixImage::ShowPanWin(bool show)
{
    fState.LastResult = fParts->PanGlass.ShowPanWin(show);
    return fState.LastResult;
}

bool TPixImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) fParts->PanGlass.WindowStateChanged(watched);
    if (fParts->Place.AlignsIn(watched) && event->type() == QEvent::Resize) fParts->Place.ApplyAlign();
    return QWidget::eventFilter(watched, event);
}

int TPixImage::PanWinX() const { return PanWinShown() ? PanWindow()->geometry().x() : fState.PanWinX; }
int TPixImage::PanWinY() const { return PanWinShown() ? PanWindow()->geometry().y() : fState.PanWinY; }
int TPixImage::PanWinWidth() const { return PanWinShown() ? PanWindow()->geometry().width() : fState.PanWinWidth; }
int TPixImage::PanWinHeight() const { return PanWinShown() ? PanWindow()->geometry().height() : fState.PanWinHeight; }

void TPixImage::SetPanWinX(int Value)
{
    fState.PanWinX = Value;
    if (TPanWindow* w = PanWindow()) w->move(fState.PanWinX, w->y());
    fState.LastResult = 1;
}

void TPixImage::SetPanWinY(int Value)
{
    fState.PanWinY = Value;
    if (TPanWindow* w = PanWindow()) w->move(w->x(), fState.PanWinY);
    fState.LastResult = 1;
}

void TPixImage::SetPanWinWidth(int Value)
{
    fState.PanWinWidth = Value;
    if (TPanWindow* w = PanWindow()) w->resize(std::max(1, Value), w->height());
    fState.LastResult = 1;
}

void TPixImage::SetPanWinHeight(int Value)
{
    fState.PanWinHeight = Value;
    if (TPanWindow* w = PanWindow()) w->resize(w->width(), std::max(1, Value));
    fState.LastResult = 1;
}

void TPixImage::SetPanWinTitle(QString Value) { fParts->PanGlass.SetPanWinOption(fOpt.PanWinTitle, std::move(Value)); }

void TPixImage::SetPanWinRectColor(ColorRef Value) { fParts->PanGlass.SetPanWinOption(fOpt.PanWinRectColor, Value); }

void TPixImage::SetPanWinSysMenu(bool Value)
{
    fOpt.PanWinSysMenu = Value;
    if (TPanWindow* w = PanWindow()) {
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowCloseButtonHint, Value);
        if (shown) w->show();
    }
    fState.LastResult = 1;
}

void TPixImage::SetPanWinIcon(const QIcon& Value)
{
    fState.PanWinIcon = Value;
    if (TPanWindow* w = PanWindow()) w->setWindowIcon(Value);
    fState.LastResult = 1;
}

void TPixImage::SetPanWinPointer(int Value)
{
    fOpt.PanWinPointer = Value;
    if (TPanWindow* w = PanWindow()) w->setCursor(cursorShapeOf(Value));
    fState.LastResult = 1;
}

void TPixImage::SetPanWinPaintPalette(TPaletteType Value) { fParts->PanGlass.SetPanWinOption(fOpt.PanWinPaintPalette, Value); }

void TPixImage::SetPanWinBitonalScaling(TBitonalScaling Value)
{
    fParts->PanGlass.SetPanWinOption(fOpt.PanWinBitonalScaling, Value);
}

void TPixImage::SetPanWinPaintDither(TPaintDither Value) { fParts->PanGlass.SetPanWinOption(fOpt.PanWinPaintDither, Value); }

void TPixImage::SetPanWinPaintScaling(TPaintScaling Value) { fParts->PanGlass.SetPanWinOption(fOpt.PanWinPaintScaling, Value); }

int TPixImage::StartMagGlass(int Width, int Height, int Zoom, ColorRef PenColor, ColorRef BackColor, bool Ellipse, int BorderSize,
                             bool Border3D, bool Crosshair, bool Centered, bool RegionOnly)
{
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("StartMagGlass"));
    const int result = fParts->PanGlass.StartMagGlass(TMagGlassOptions{Width, Height, Zoom, PenColor, BackColor, Ellipse,
                                                                       BorderSize, Border3D, Crosshair, Centered, RegionOnly});
    return CheckMethodResult(QStringLiteral("StartMagGlass"), result);
}

int TPixImage::StopMagGlass() { return CheckMethodResult(QStringLiteral("StopMagGlass"), fParts->PanGlass.StopMagGlass()); }

bool TPixImage::MagGlassActive() const { return fParts->PanGlass.MagGlass() != nullptr; }

TMagGlass* TPixImage::MagGlass() const { return fParts->PanGlass.MagGlass(); }

void TPixImage::SetMagGlassCallback(TMagGlassPositionHandler handler) { fParts->PanGlass.SetPositionHandler(std::move(handler)); }

void TPixImage::SetMagGlassPaintPalette(TPaletteType Value)
{
    fParts->PanGlass.SetMagGlassOption(fOpt.MagGlassPaintPalette, Value);
}

void TPixImage::SetMagGlassBitonalScaling(TBitonalScaling Value)
{
    fParts->PanGlass.SetMagGlassOption(fOpt.MagGlassBitonalScaling, Value);
}

void TPixImage::SetMagGlassPaintDither(TPaintDither Value)
{
    fParts->PanGlass.SetMagGlassOption(fOpt.MagGlassPaintDither, Value);
}

void TPixImage::SetMagGlassPaintScaling(TPaintScaling Value)
{
    fParts->PanGlass.SetMagGlassOption(fOpt.MagGlassPaintScaling, Value);
}

void TPixImage::SetMagGlassPointer(int Value) { fParts->PanGlass.SetMagGlassOption(fOpt.MagGlassPointer, Value); }

} // namespace imaging
