#pragma once
// TPixImage::Hosts: the control's side of the small interfaces through which its parts reach it.
// Each part sees only its own interface; this is the one place that answers them from the
// control. TPixImage::Parts: the parts themselves, each made with its host and the pieces of the
// control's state and options it works on.
#include "imaging/piximage.h"
#include "imaging/pixdrag.h"
#include "imaging/pixdrawcanvas.h"
#include "imaging/pixeffectpainter.h"
#include "imaging/pixfeedloader.h"
#include "imaging/pixloadpipeline.h"
#include "imaging/pixscrollbars.h"
#include "imaging/pixselectionview.h"
#include "imaging/pixwindowplace.h"

#include <QTimer>

namespace imaging {

class TPixImage::Hosts final : public PixWindowPlace::Host,
                               public PixDragger::Host,
                               public PixScrollBars::Host,
                               public PixDrawCanvas::Host,
                               public PixPanGlass::Host,
                               public PixEffectPainter::Host,
                               public PixLoadPipeline::Host,
                               public PixFeedLoader::Host,
                               public PixSelectionView::Host {
public:
    explicit Hosts(TPixImage& control) : c_(control) {}
    Hosts(const Hosts&) = delete;
    Hosts& operator=(const Hosts&) = delete;

    // ---- the window place and the scroll bars ----
    TAlign Align() const override { return c_.fOpt.Align; }
    int EdgeWidth() const override { return c_.EdgeWidth(); }
    void FollowEdge() override;
    void ChildrenFollowLook() override;

    // ---- the drag ----
    TDragMode DragMode() const override { return c_.fOpt.DragMode; }
    int DragCursor() const override { return c_.fOpt.DragCursor; }
    QWidget* ControlAt(const QPoint& global) const override;
    void StartDrag() override;
    bool AskDragOver(QWidget* target, const QPoint& at, TDragState state) override;
    void Drop(QWidget* target, const QPoint& at) override;
    void EndDrag(QWidget* target, const QPoint& at) override;

    // ---- the scroll bars ----
    bool HasImage() const override { return c_.fState.HasImage; }
    QSize BitmapSize() const override { return {c_.fState.BitmapWidth, c_.fState.BitmapHeight}; }
    bool Loading() const override { return c_.fState.Loading; }
    bool ScrollAllowed() const override { return c_.fOpt.EnableScroll && !c_.fState.InPaint; }
    bool AutoScroll() const override { return c_.fOpt.AutoScroll; }
    void SetScrolling(bool scrolling) override { c_.fState.Scrolling = scrolling; }
    void BeforeScroll() override;
    void ScrollBy(int dx, int dy) override { c_.ScrollBy(dx, dy); }
    void Scrolled() override;

    // ---- the drawing canvas ----
    TPixCanvas::Style DrawStyle(bool forText) const override;
    bool DrawPersistence() const override { return c_.fOpt.DrawPersistence; }
    int BorderWidth() const override { return c_.BorderWidth(); }
    int GetBitmapDC(sdk::PxPixDC** dc) override { return c_.GetBitmapDC(dc); }
    int ReleaseBitmapDC(sdk::PxPixDC* dc) override { return c_.ReleaseBitmapDC(dc); }
    void BitmapDrawnOn() override;
    QImage* FrameToDrawOn() override;
    QRect InnerRect() const override { return c_.innerRect(); }
    void FrameDrawnOn() override;
    void Succeeded() override { c_.fState.LastResult = 1; }
    int CheckMethodResult(const QString& methodName, int result) override { return c_.CheckMethodResult(methodName, result); }
    [[noreturn]] void RaiseMethodError(const QString& methodName, int code) override { c_.RaiseMethodError(methodName, code); }

    // ---- the pan window and the glass ----
    bool BitmapAllocated() const override { return c_.fState.Bitmap.allocated(); }
    QImage BitmapImage() const override { return c_.pictureImage(c_.fState.Bitmap); }
    QRect PanWinRect() const override
    {
        return {c_.fState.PanWinX, c_.fState.PanWinY, c_.fState.PanWinWidth, c_.fState.PanWinHeight};
    }
    QIcon PanWinIcon() const override { return c_.fState.PanWinIcon; }
    int PanWinPointer() const override { return c_.fOpt.PanWinPointer; }
    bool PanWinSysMenu() const override { return c_.fOpt.PanWinSysMenu; }
    bool PanWinSmooth() const override { return c_.fOpt.PanWinPaintScaling != psNormal; }
    platform::ColorRef PanWinRectColor() const override { return c_.fOpt.PanWinRectColor; }
    QString PanWinTitle() const override { return c_.fOpt.PanWinTitle; }
    void PanTo(const QPoint& to) override;
    void PanWinEvent(QWidget* panWin, int flag) override;
    int MagGlassPointer() const override { return c_.fOpt.MagGlassPointer; }
    QPoint ClientPoint(const QPointF& widgetPoint) const override { return c_.clientPoint(widgetPoint); }
    QSize ClientSize() const override { return {c_.ClientWidth(), c_.ClientHeight()}; }
    const QImage* ShownFrame() override;
    QRect VisiblePicture() const override { return c_.visiblePicture(); }
    bool ClientRegion(QRegion* region) const override;
    void MagGlassMoved() override;
    void ReportMagGlassPosition(const PixPanGlass::PositionHandler& handler, const QPoint& point) override
    {
        handler(&c_, point.x(), point.y());
    }
    void RestartMagGlass(const TMagGlassOptions& o) override;

    // ---- the effect passes ----
    bool Animating() const override { return c_.Animating(); }
    bool HasRegion() const override { return c_.hasRegion(); }
    void PaintNotify(unsigned pass, unsigned type) override
    {
        if (c_.OnPaintNotify) c_.OnPaintNotify(&c_, pass, type);
    }
    bool Shown() const override { return c_.isVisible(); }
    void RepaintNow() override { c_.repaint(); }
    void ViewChanged() override;
    void RunAsCurrent(const std::function<void()>& work) override;
    int ReportStatus(int percent) override { return TPixImage::StatusCallback(percent); }

    // ---- the loads ----
    void ScrollToOrigin() override;
    void UpdateLayout() override { c_.UpdateLayout(); }
    void Refresh() override { c_.Refresh(); }
    int StopForHandlerError() override { return c_.stopForHandlerError(); }
    void RethrowHandlerError() override { c_.rethrowHandlerError(); }
    void Status(int percent) override
    {
        if (c_.OnStatus) c_.OnStatus(&c_, percent);
    }
    void FilePage() override
    {
        if (c_.OnFilePage) c_.OnFilePage(&c_);
    }
    bool LoadInfoWanted() const override { return static_cast<bool>(c_.OnLoadInfo); }
    void LoadInfoEvent() override { c_.OnLoadInfo(&c_); }
    void AnimationStep() override { c_.AnimationStep(); }
    int CreatePlaybackBitmap() override { return c_.createPlaybackBitmap(); }
    void ResetAttributesAndRects() override { c_.resetAttributesAndRects(); }
    void DropList() override { c_.dropList(); }
    void ImageChanged() override { c_.ImageChanged(); }
    void DataModified() override { c_.markDataModified(); }

    // ---- the feed and the download ----
    int StartFeedLoad(int Bits, int Page, int Pages) override { return c_.StartFeedLoad(Bits, Page, Pages); }
    int FeedLoad(const void* Buffer, qint64 Size) override { return c_.FeedLoad(Buffer, Size); }
    int StopFeedLoad() override { return c_.StopFeedLoad(); }
    void SuspendMethodErrors() override { c_.SuspendMethodErrors(); }
    void ResumeMethodErrors() override { c_.ResumeMethodErrors(); }
    void ReadyStateChanged(TReadyState state) override
    {
        if (c_.OnReadyStateChanged) c_.OnReadyStateChanged(&c_, state);
    }
    QString Name() const override { return c_.objectName(); }

    // ---- the selection ----
    sdk::PxRgnTransform BitmapToClient() const override { return c_.bitmapToClient(); }
    sdk::PxRgnTransform ClientToBitmap() const override { return c_.clientToBitmap(); }
    void StoreIntoList() override { c_.storeIntoList(); }
    void Update() override { c_.update(); }
    void RgnChanged() override
    {
        if (c_.OnRgnChange) c_.OnRgnChange(&c_);
    }
    [[noreturn]] void RaiseProperty(const QString& text) override { c_.raiseProperty(text); }

private:
    TPixImage& c_;
};

class TPixImage::Parts {
public:
    Parts(TPixImage& control, Hosts& hosts, PixState& state, PixOptions& opt);
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    PixScrollBars ScrollBars;
    PixWindowPlace Place;
    PixDragger Dragger;

    PixLoadPipeline Loads;
    PixEffectPainter Effects;
    PixFeedLoader Feeds;

    PixAnimator Anim;
    QTimer* AnimTimer = nullptr;

    PixSelectionView Selection;

    PixDrawCanvas Canvases;

    PixPanGlass PanGlass;
};

} // namespace imaging
