// TPixImage: layout of the picture in the client area, the composed paint, the scroll bars with
// their keys and wheel, the rubber band and the zoom-in capture.
//
// Every paint is composed off-screen into fState.Frame and the paint event only shows that frame, so
// what the control shows can always be read back exactly.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"
#include "platform/rounding.h"

#include <QCursor>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace imaging {

using namespace sdk;

namespace {

// Clears to transparent every pixel of the colour key (alpha left out of the comparison).
void clearKeyColour(QImage& picture, QRgb key)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
}

// The display options of one paint, handed to the engine; its previous mode and palette come
// back when the paint ends, also when it ends by an exception.
class DisplayOptions {
public:
    DisplayOptions(TPaintDither dither, TBitonalScaling bitonal, TPaletteType palette, TPaintScaling scaling,
                   const PxPaintPalette& colours)
    {
        PX_GetDisplayMode(&previous_);
        PX_SetDisplayMode(displayDither, displayDither);
        PX_SetDisplayMode(displayOrderedDither, dither == pdOrdered ? displayOrderedDither : 0);
        switch (bitonal) {
        case btsNormal:
            PX_SetDisplayMode(displayFavorBlack, 0);
            PX_SetDisplayMode(displayScaleToGray, 0);
            break;
        case btsFavorBlack: PX_SetDisplayMode(displayFavorBlack, displayFavorBlack); break;
        case btsScaleToGray: PX_SetDisplayMode(displayScaleToGray, displayScaleToGray); break;
        }
        switch (palette) {
        case ppAuto: PX_SetDisplayMode(displayPaletteMask, 0); break;
        case ppFixed: PX_SetDisplayMode(displayPaletteMask, displayFixedPalette); break;
        case ppAutoNetscape: PX_SetDisplayMode(displayNetscapePalette, displayNetscapePalette); break;
        case ppFixedNetscape:
            PX_SetDisplayMode(displayFixedPalette, displayFixedPalette);
            PX_SetDisplayMode(displayNetscapePalette, displayNetscapePalette);
            break;
        }
        PX_SetDisplayMode(displayScalingMask, scaling == psResample  ? displayResample
                                              : scaling == psBicubic ? displayBicubic
                                                                     : 0);
        PX_SelectPaintPalette(colours.Colors.empty() ? nullptr : &colours, &previousPalette_);
    }
    ~DisplayOptions()
    {
        PX_SetDisplayMode(-1, previous_);
        PX_SelectPaintPalette(previousPalette_);
    }
    DisplayOptions(const DisplayOptions&) = delete;
    DisplayOptions& operator=(const DisplayOptions&) = delete;

private:
    int previous_ = 0;
    const PxPaintPalette* previousPalette_ = nullptr;
};

// The palette bits of the display mode for a palette type.
int paletteKind(TPaletteType palette)
{
    switch (palette) {
    case ppFixed: return displayFixedPalette;
    case ppAutoNetscape: return displayNetscapePalette;
    case ppFixedNetscape: return displayFixedPalette | displayNetscapePalette;
    case ppAuto: break;
    }
    return 0;
}

} // namespace

// ---- client area ----

int TPixImage::ClientWidth() const
{
    return std::max(0, width() - 2 * EdgeWidth() -
                           (fState.VertBar && !fState.VertBar->isHidden() ? fState.VertBar->sizeHint().width() : 0));
}

int TPixImage::ClientHeight() const
{
    return std::max(0, height() - 2 * EdgeWidth() -
                           (fState.HorzBar && !fState.HorzBar->isHidden() ? fState.HorzBar->sizeHint().height() : 0));
}

QRect TPixImage::innerRect() const
{
    const int b = BorderWidth();
    return QRect(b, b, ClientWidth() - 2 * b, ClientHeight() - 2 * b);
}

// ---- layout ----

void TPixImage::sizeModeArithmetic()
{
    QSize picture(fState.BitmapWidth, fState.BitmapHeight);
    if (fOpt.PaintSizeUseDPI) {
        picture.setWidth(
            platform::roundHalfEven(static_cast<double>(picture.width()) * logicalDpiX() / std::max(1, fState.XResolution)));
        picture.setHeight(
            platform::roundHalfEven(static_cast<double>(picture.height()) * logicalDpiY() / std::max(1, fState.YResolution)));
    }
    const int b = BorderWidth();
    if (!fState.View.Fit(fOpt.PaintSizeMode, picture, QSize(ClientWidth() - 2 * b, ClientHeight() - 2 * b)) && fOpt.AutoScroll) {
        fParts->ScrollBars.Set(fState.View.Horz, 0);
        fParts->ScrollBars.Set(fState.View.Vert, 0);
    }
}

void TPixImage::UpdateLayout()
{
    if (fState.Destroying || fState.LayoutInProgress) return;
    for (int pass = 0; pass < 3; ++pass) {
        fState.LayoutInProgress = true;
        const int b = BorderWidth();
        const int innerH = ClientHeight() - 2 * b;
        const int innerW = ClientWidth() - 2 * b;
        if (!fState.Scrolling) {
            if (fOpt.AutoSetRects) sizeModeArithmetic();
            fState.View.LimitScroll(QSize(innerW, innerH));
            if (fOpt.AutoSize && fState.HasImage) {
                resize(width() - ClientWidth() + 2 * b + fState.View.DstWidth,
                       height() - ClientHeight() + 2 * b + fState.View.DstHeight);
            } else if (fOpt.AutoScroll) {
                fState.View.FollowScroll();
            }
            if (fOpt.AutoSetRects) fState.View.ClipToDestination();
        }
        if (!fState.Scrolling && !fOpt.AutoFloater && fState.Regions.Floater.allocated())
            fParts->Selection.RebuildFloaterScreen();
        if (fOpt.CenterImage && (fState.View.Display.width() < innerW || fState.View.Display.height() < innerH)) {
            fState.View.Centre(QSize(innerW, innerH));
            invalidateIfAuto();
        }
        fParts->PanGlass.UpdatePanWindow();
        fState.LayoutInProgress = false;
        fState.FrameDirty = true;
        if (!fOpt.AutoScroll || fOpt.AutoSize || fState.Scrolling) break;
        const bool hadH = !fState.HorzBar->isHidden();
        const bool hadV = !fState.VertBar->isHidden();
        fParts->ScrollBars.Sync();
        if (hadH == !fState.HorzBar->isHidden() && hadV == !fState.VertBar->isHidden()) break;
    }
    invalidateIfAuto();
}

void TPixImage::SetDstClipLeft(int v)
{
    fState.View.DstClip.moveLeft(v);
    invalidateIfAuto();
}

void TPixImage::SetDstClipTop(int v)
{
    fState.View.DstClip.moveTop(v);
    invalidateIfAuto();
}

void TPixImage::SetDstClipWidth(int v)
{
    fState.View.DstClip.setWidth(v);
    invalidateIfAuto();
}

void TPixImage::SetDstClipHeight(int v)
{
    fState.View.DstClip.setHeight(v);
    invalidateIfAuto();
}

int TPixImage::SetDstClipRect(int Left, int Top, int Width, int Height)
{
    fState.View.DstClip = QRect(Left, Top, Width, Height);
    invalidateIfAuto();
    return 1;
}

// ---- scroll bars ----

void TPixImage::VScroll(TScrollCode code, int pos) { fParts->ScrollBars.Message(true, code, pos); }
void TPixImage::HScroll(TScrollCode code, int pos) { fParts->ScrollBars.Message(false, code, pos); }

void TPixImage::ScrollBy(int dx, int dy)
{
    if (dx == 0 && dy == 0) return;
    const QPoint moved = fState.View.ScrollBy(dx, dy);
    fParts->ScrollBars.SetPos(fState.View.Horz, fState.View.PosX);
    fParts->ScrollBars.SetPos(fState.View.Vert, fState.View.PosY);
    fParts->ScrollBars.MoveChildren(moved.x(), moved.y());
    Refresh();
    fParts->PanGlass.ViewChanged();
}

// ---- painting ----

void TPixImage::composeFrame()
{
    // A paint requested while painting (from an OnPaint handler, say) is ignored.
    if (fState.InPaint) return;
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    if (cw <= 0 || ch <= 0) {
        fState.Frame = QImage();
        fState.FrameDirty = false;
        return;
    }
    ProcessState& s = processState();
    fState.InPaint = true;
    ++s.paintingCount;
    struct Finish {
        TPixImage* self;
        ~Finish()
        {
            --processState().paintingCount;
            self->fState.InPaint = false;
        }
    } finish{this};

    if (fState.PaletteDirty) rebuildPaintPalette();
    // The frame shown so far is where an effect paint starts from.
    const QImage previous = fState.Frame;
    fState.Frame = QImage(cw, ch, fOpt.Transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    fState.Frame.fill(fOpt.Transparent ? QColor(Qt::transparent) : platform::colorToQColor(fOpt.BackColor));
    QPainter p(&fState.Frame);
    const int b = BorderWidth();
    const QRect client(0, 0, cw, ch);
    if (b > 0) DrawFrame(&p, client);
    const QRect inner = client.adjusted(b, b, -b, -b);
    QRect effectRect;
    // While a file loads, its first page is shown as far as it is decoded.
    const SdkBitmapHandle* shown = fState.LoadingPage ? fState.LoadingPage : (fState.HasImage ? &fState.Bitmap : nullptr);
    if (!inner.isEmpty() && shown && shown->allocated() && fState.View.DstWidth > 0 && fState.View.DstHeight > 0 &&
        !fState.View.Src.isEmpty()) {
        const QRect display = fState.View.DisplayRect(b);
        const QRect clip = fState.View.DstClip.translated(b, b) & inner;
        effectRect = display & inner;
        p.save();
        p.setClipRect(clip);
        if (fOpt.PaintRgnOnly && !fState.LoadingPage && PX_BitmapHasRgn(shown) == 1) {
            const PxRgnTransform t = bitmapToClient();
            QRegion rgn;
            if (PX_GetBitmapRgnHandle(shown, &t, &rgn) == PX_SUCCESS) p.setClipRegion(rgn, Qt::IntersectClip);
        }
        {
            const DisplayOptions options(fOpt.PaintDither, fOpt.BitonalScaling, fOpt.PaintPalette, fOpt.PaintScaling,
                                         fState.PaintPaletteColors);
            drawPicture(p, *shown, display);
        }
        p.restore();
    }
    if (!effectRect.isEmpty() && !fState.LoadingPage && !fParts->Anim.Playing && !fParts->Anim.LoaderDriven &&
        (!fOpt.PaintRgnOnly || (fOpt.TransitionStyle != etsNone && hasRegion()))) {
        p.end();
        fParts->Effects.Run(previous, effectRect);
        p.begin(&fState.Frame);
    }
    if (OnPaint) {
        // The handler may draw on the frame through the window canvas.
        p.end();
        OnPaint(this);
        p.begin(&fState.Frame);
    }
    fParts->Selection.PaintOutline(p);
    if (fState.Regions.FloatersShown()) {
        p.end();
        fState.Regions.OverlayFloaters(fState.Frame);
        p.begin(&fState.Frame);
    } else {
        fState.Regions.UnderFloaters = QImage();
    }
    AfterPaint(&p);
    p.end();
    fState.FrameDirty = false;
}

// The picture shown, as far as it is loaded, drawn into display with its colour key and its
// display adjustments.
void TPixImage::drawPicture(QPainter& p, const SdkBitmapHandle& shown, const QRect& display)
{
    QImage picture = pictureImage(shown);
    // A frame of an animation shows the background where it is transparent.
    const bool frameKeyed = (fParts->Anim.Playing || fParts->Anim.LoaderDriven) && (shown.Flags & bfTransparent);
    if (fOpt.UseTransparentColor || frameKeyed) {
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = platform::colorToQColor(frameKeyed ? shown.TransparentColor : fOpt.TransparentColor).rgb() | 0xFF000000u;
        clearKeyColour(picture, key);
    }
    QRectF source(fState.View.Src);
    QRectF target(display);
    if (fState.LoadingPage) {
        // Only the rows decoded so far.
        const double rows = std::min<double>(fState.LoadingRows, source.bottom()) - source.top();
        if (rows < source.height()) {
            target.setHeight(std::max(0.0, rows) * target.height() / source.height());
            source.setHeight(std::max(0.0, rows));
        }
    }
    // The display adjustments go with the bitmap; only the part shown is adjusted, in a copy.
    if (fState.HasImage) {
        PX_SetPaintContrast(&fState.Bitmap, fOpt.PaintContrast);
        PX_SetPaintIntensity(&fState.Bitmap, fOpt.PaintIntensity);
        PX_SetPaintGamma(&fState.Bitmap, fOpt.PaintGamma);
    }
    if (paintAdjusted(fOpt.PaintContrast, fOpt.PaintIntensity, fOpt.PaintGamma)) {
        const QRect part = source.toAlignedRect() & picture.rect();
        if (!part.isEmpty()) {
            picture = picture.copy(part);
            applyPaintAdjustments(picture, fOpt.PaintContrast, fOpt.PaintIntensity, fOpt.PaintGamma);
            source.translate(-part.left(), -part.top());
        }
    }
    if (!source.isEmpty()) paintPicture(p, picture, source, target);
}

void TPixImage::rebuildPaintPalette()
{
    fState.PaletteDirty = false;
    // A true-colour display shows every colour as it is: the palette stays empty.
    const QScreen* display = screen();
    PX_CreatePaintPalette(fState.HasImage ? &fState.Bitmap : nullptr, display ? display->depth() : 32,
                          paletteKind(fOpt.PaintPalette), &fState.PaintPaletteColors);
}

// The picture as it is shown: turned upright for a bitmap stored in another perspective.
QImage TPixImage::pictureImage(const SdkBitmapHandle& bitmap) const
{
    const QImage::Format format = bitmap.BitsPerPixel == 8    ? QImage::Format_Grayscale8
                                  : bitmap.BitsPerPixel == 32 ? QImage::Format_ARGB32
                                                              : QImage::Format_BGR888;
    if (bitmap.ViewPerspective <= perspectiveTopLeft || bitmap.ViewPerspective > 8)
        return QImage(bitmap.bits(), bitmap.Width, bitmap.Height, bitmap.BytesPerLine, format);
    // Stored in another perspective: shown turned upright, whole.
    SdkBitmapHandle upright;
    if (PX_CopyBitmap(&upright, &bitmap) != PX_SUCCESS ||
        PX_ChangeBitmapViewPerspective(&upright, perspectiveTopLeft) != PX_SUCCESS)
        return {};
    return QImage(upright.bits(), upright.Width, upright.Height, upright.BytesPerLine, format).copy();
}

void TPixImage::Refresh()
{
    if (fState.InPaint) return;
    composeFrame();
    repaint();
}

void TPixImage::paintEvent(QPaintEvent*)
{
    if (fState.InPaint) {
        // An effect paint under way shows each step it has drawn.
        if (fState.ShowingEffectStep && !fState.Frame.isNull()) QPainter(this).drawImage(EdgeWidth(), EdgeWidth(), fState.Frame);
        return;
    }
    const bool stale = fState.FrameDirty || fState.Frame.size() != QSize(ClientWidth(), ClientHeight());
    if (stale && fParts->Effects.Wanted()) {
        // Effect steps are shown as they are drawn, which a paint event cannot do for itself: the
        // old frame stays until the effect paint runs right after this event.
        if (!fState.EffectPaintQueued) {
            fState.EffectPaintQueued = true;
            QTimer::singleShot(0, this, [this] {
                fState.EffectPaintQueued = false;
                if (fState.FrameDirty || fState.Frame.size() != QSize(ClientWidth(), ClientHeight())) Refresh();
            });
        }
        if (!fState.Frame.isNull()) QPainter(this).drawImage(EdgeWidth(), EdgeWidth(), fState.Frame);
        return;
    }
    if (stale) composeFrame();
    QPainter p(this);
    fParts->Place.DrawEdge(p);
    // The client area lies inside the border.
    p.translate(EdgeWidth(), EdgeWidth());
    if (!fState.Frame.isNull()) p.drawImage(0, 0, fState.Frame);
    if ((fState.RubberActive || (fState.RubberShown && fState.Regions.Shape == rsNone)) && !fState.RubberRect.isNull()) {
        const QPoint moved(fState.RubberScrollStart.x() - fState.View.PosX, fState.RubberScrollStart.y() - fState.View.PosY);
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(fState.RubberRect.translated(moved));
    }
    fState.Regions.PaintShapeInProgress(p);
}

void TPixImage::resizeEvent(QResizeEvent* event)
{
    fParts->ScrollBars.Place();
    UpdateLayout();
    fState.FrameDirty = true;
    fParts->PanGlass.UpdateMagGlass();
    QWidget::resizeEvent(event);
    if (OnResize) OnResize(this);
}

// ---- keys and wheel ----

void TPixImage::keyPressEvent(QKeyEvent* event)
{
    if (fOpt.EnableKeyboard) {
        switch (event->key()) {
        case Qt::Key_PageUp: VScroll(scPageUp); break;
        case Qt::Key_PageDown: VScroll(scPageDown); break;
        case Qt::Key_Left: HScroll(scLineUp); break;
        case Qt::Key_Right: HScroll(scLineDown); break;
        case Qt::Key_Up: VScroll(scLineUp); break;
        case Qt::Key_Down: VScroll(scLineDown); break;
        default: break;
        }
    }
    if (hasFocus() && OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, shiftStateOf(event->modifiers()));
    }
    // A key that types a character also gives it to OnKeyPress.
    if (hasFocus() && OnKeyPress && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        QChar c = event->text().at(0);
        OnKeyPress(this, c);
    }
    event->accept();
}

void TPixImage::keyReleaseEvent(QKeyEvent* event)
{
    if (hasFocus() && OnKeyUp && !event->isAutoRepeat()) {
        int key = event->key();
        OnKeyUp(this, key, shiftStateOf(event->modifiers()));
    }
    event->accept();
}

void TPixImage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (OnEnter) OnEnter(this);
}

bool TPixImage::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void TPixImage::contextMenuEvent(QContextMenuEvent* event)
{
    if (!fState.PopupMenu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    fState.PopupMenu->popup(event->globalPos());
}

void TPixImage::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton | Qt::RightButton)) return;
    const QPoint angle = event->angleDelta();
    const int pages = fState.View.WheelPages(angle.y() != 0 ? angle.y() : angle.x());
    const bool horizontal = (event->modifiers() & Qt::ShiftModifier) != 0;
    for (int i = 0; i < std::abs(pages); ++i) {
        if (horizontal)
            HScroll(pages > 0 ? scPageUp : scPageDown);
        else
            VScroll(pages > 0 ? scPageUp : scPageDown);
    }
}

// ---- rubber band ----

void TPixImage::RubberBandBegin(int x, int y)
{
    fState.RubberAnchor = QPoint(x, y);
    fState.RubberRect = QRect();
    fState.RubberScrollStart = QPoint(fState.View.PosX, fState.View.PosY);
    fState.RubberActive = true;
}

void TPixImage::RubberBandMove(int x, int y)
{
    if (!fState.RubberActive) return;
    fState.RubberRect = QRect(QPoint(std::min(x, fState.RubberAnchor.x()), std::min(y, fState.RubberAnchor.y())),
                              QPoint(std::max(x, fState.RubberAnchor.x()), std::max(y, fState.RubberAnchor.y())));
    update();
}

QRect TPixImage::RubberBandEnd()
{
    fState.RubberActive = false;
    update();
    return fState.RubberRect;
}

void TPixImage::finishRubberBand()
{
    fState.Regions.Drawing = false;
    const QRect band = RubberBandEnd();
    // It stays shown where it was drawn, following the picture when it scrolls.
    fState.RubberScrollStart = QPoint(fState.View.PosX, fState.View.PosY);
    fState.RubberShown = true;
    update();
    if (OnRubberBand) OnRubberBand(this, band.left(), band.top(), band.right(), band.bottom());
}

// ---- zoom-in capture ----

void TPixImage::StartZoomInCapture() { fState.ZoomInTimer->start(0); }

void TPixImage::ZoomInCapture()
{
    fState.ZoomInTimer->stop();
    const QPoint cursor = QCursor::pos();
    // The outline of the last capture goes first.
    if (fState.ZoomInFrame) fState.ZoomInFrame->hide();
    fState.ZoomInRect = QRect();
    dropList();
    const int factor = std::max(1, PaintZoomFactor());
    int w = static_cast<int>(static_cast<std::int64_t>(ClientWidth()) * 100 / factor);
    int h = static_cast<int>(static_cast<std::int64_t>(ClientHeight()) * 100 / factor);
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    QRect r(cursor.x() - w / 2, cursor.y() - h / 2, w, h);
    r &= screenRect;
    if (r.width() < 1) r.setWidth(1);
    if (r.height() < 1) r.setHeight(1);
    if (fOpt.EnableZoomInRect) {
        fState.ZoomInRect = r;
        if (!fState.ZoomInFrame) fState.ZoomInFrame = std::make_unique<TZoomInFrame>();
        fState.ZoomInFrame->Around(r);
    }
    SdkBitmapHandle captured;
    if (screen) {
        const QImage shot = screen->grabWindow(0, r.x() - screenRect.x(), r.y() - screenRect.y(), r.width(), r.height())
                                .toImage()
                                .convertToFormat(QImage::Format_BGR888);
        if (!shot.isNull() && PX_InitBitmap(&captured, shot.width(), shot.height(), 24) == PX_SUCCESS)
            for (int y = 0; y < shot.height(); ++y)
                PX_SetBitmapRow(&captured, y, shot.constScanLine(y), static_cast<int>(shot.bytesPerLine()));
    }
    const bool ref = fOpt.RefBitmap;
    fOpt.RefBitmap = false;
    try {
        SetBitmap(captured.allocated() ? &captured : nullptr);
    } catch (...) {
        fOpt.RefBitmap = ref;
        throw;
    }
    fOpt.RefBitmap = ref;
}

} // namespace imaging
