#pragma once
// TPixImage: the window control through which pictures are loaded, shown, edited and saved.
// It owns the current bitmap and the list of pages it came from, lays the picture out in its
// client area, composes each paint off-screen and keeps the composed frame, and reports every
// engine result through its last result and EPixImageError.
#include "imaging/pixanimator.h"
#include "imaging/pixcanvas.h"
#include "imaging/pixevents.h"
#include "imaging/pixpanglass.h"
#include "imaging/pixoptions.h"
#include "imaging/pixstate.h"
#include "imaging/pixtypes.h"
#include "platform/colors.h"
#include "platform/datalink.h"
#include "sdk/sdk.h"

#include <QCursor>
#include <QWidget>
#include <cstdint>
#include <memory>

class QTimer;

namespace imaging {

class TPixImage : public QWidget, public TPixImageEvents {
    Q_OBJECT

public:
    explicit TPixImage(QWidget* parent = nullptr);
    ~TPixImage() override;

    // ---- picture and results ----
    bool HasImage() const { return fState.HasImage; }
    SdkBitmapListHandle BitmapList() const { return fState.List; }
    int BitmapListIndex() const { return fState.ListIndex; }
    int BitmapWidth() const { return fState.BitmapWidth; }
    int BitmapHeight() const { return fState.BitmapHeight; }
    int BitsPerPixel() const { return fState.BitsPerPixel; }
    int BytesPerLine() const { return fState.BytesPerLine; }
    int XResolution() const { return fState.XResolution; }
    int YResolution() const { return fState.YResolution; }
    int ViewPerspective() const { return fState.ViewPerspective; }
    bool IsTransparentBitmap() const { return fState.TransparentBitmap; }
    bool Busy() const { return fState.BusyDepth > 0; }
    bool Processing() const { return fState.Processing; }
    bool Loading() const { return fState.Loading; }
    int LastResult() const { return fState.LastResult; }

    // ---- files ----
    // With LayerMode on, the bitmap list is a picture with layers: item 0 the base, every item
    // after it a layer over it, placed as LayerInfo says (layer n is list item n + 1; a layer
    // without an entry lies at the base's top-left corner). Save then writes the base with its
    // layers, in a format that holds them (TIFF).
    const std::vector<sdk::PxLayerInfo>& LayerInfo() const { return fState.LayerInfo; }
    void SetLayerInfo(std::vector<sdk::PxLayerInfo> Value) { fState.LayerInfo = std::move(Value); }
    const QString& FileName() const { return fState.FileName; }
    const sdk::PxFileInfo& FileInfo() const { return fState.FileInfo; }
    bool FileIsAnimated() const { return fState.FileAnimated; }
    bool AnimationLoopForever() const { return fState.LoopForever; }
    // The eight load-information values a handler of OnLoadInfo may hand to the load under way
    // (FileInfo() then holds the file's own). They are 0 when the event fires; when the handler
    // sets them, the first (Format) non-zero, all eight go to the engine, and the pages are given
    // the resolution named there.
    sdk::PxLoadInfo& LoadInfo() { return fState.LoadInfo; }

    // ---- layout ----
    int DstLeft() const { return fState.View.DstLeft; }
    int DstTop() const { return fState.View.DstTop; }
    int DstWidth() const { return fState.View.DstWidth; }
    int DstHeight() const { return fState.View.DstHeight; }
    int DstClipLeft() const { return fState.View.DstClip.left(); }
    int DstClipTop() const { return fState.View.DstClip.top(); }
    int DstClipWidth() const { return fState.View.DstClip.width(); }
    int DstClipHeight() const { return fState.View.DstClip.height(); }
    int SrcLeft() const { return fState.View.Src.left(); }
    int SrcTop() const { return fState.View.Src.top(); }
    int SrcWidth() const { return fState.View.Src.width(); }
    int SrcHeight() const { return fState.View.Src.height(); }
    int SrcClipLeft() const { return fState.View.SrcClip.left(); }
    int SrcClipTop() const { return fState.View.SrcClip.top(); }
    int SrcClipWidth() const { return fState.View.SrcClip.width(); }
    int SrcClipHeight() const { return fState.View.SrcClip.height(); }
    double ZoomX() const { return fState.View.ZoomX; }
    double ZoomY() const { return fState.View.ZoomY; }
    int ScrollPosX() const { return fState.View.PosX; }
    int ScrollPosY() const { return fState.View.PosY; }
    int ScrollMaxX() const { return fState.View.MaxX; }
    int ScrollMaxY() const { return fState.View.MaxY; }
    const TPixScrollInfo& HorzScrollInfo() const { return fState.View.Horz; }
    const TPixScrollInfo& VertScrollInfo() const { return fState.View.Vert; }
    QScrollBar* HorzScrollBar() const { return fState.HorzBar; }
    QScrollBar* VertScrollBar() const { return fState.VertBar; }

    // ---- region and floater (client coordinates) ----
    int RgnLeft() const { return fState.Regions.Bounds.left(); }
    int RgnTop() const { return fState.Regions.Bounds.top(); }
    int RgnWidth() const { return fState.Regions.Bounds.width(); }
    int RgnHeight() const { return fState.Regions.Bounds.height(); }
    // How the region is shown: 0 not at all, 1 outline, 2 moving outline, 3 filled with RgnColor.
    std::uint8_t RgnFrameType() const { return fState.Regions.FrameType; }
    platform::ColorRef RgnColor() const { return fState.Regions.Color; }
    // The step of the moving outline (0..7).
    int RgnOutlinePhase() const { return fState.Regions.Phase; }
    // The shape the mouse draws a region with.
    TRgnShape RgnShape() const { return fState.Regions.Shape; }
    // The points of a polygon region being drawn.
    int PolygonPointCount() const { return static_cast<int>(fState.Regions.Polygon.size()); }
    bool FloaterVisible() const { return fState.Regions.FloaterVisible; }
    int FloaterLeft() const { return fState.Regions.FloaterRect.left(); }
    int FloaterTop() const { return fState.Regions.FloaterRect.top(); }
    int FloaterWidth() const { return fState.Regions.FloaterRect.width(); }
    int FloaterHeight() const { return fState.Regions.FloaterRect.height(); }
    // True while the user drags the selection with the mouse.
    bool FloaterDragging() const { return fState.Regions.Dragging; }

    // ---- rubber band, zoom-in capture and the composed frame ----
    QRect RubberBandRect() const { return fState.RubberRect; }
    // True while the rubber band drawn last is shown.
    bool RubberBandShown() const { return fState.RubberShown; }
    QRect ZoomInRect() const { return fState.ZoomInRect; }
    // The outline drawn around the captured part of the screen (null before the first capture).
    TZoomInFrame* ZoomInFrame() const { return fState.ZoomInFrame.get(); }
    // True while the middle mouse button drags a zoom-in capture across the screen.
    bool ZoomInDragging() const { return fState.ZoomInDragging; }
    // The frame composed by the last paint: exactly what the control shows.
    const QImage& ComposedFrame() const { return fState.Frame; }
    // The pass counter of the effect loops (PaintMaxPasses + 1 once a loop has run).
    std::uint32_t PassCounter() const { return fState.PassCounter; }

    // ---- text, menu, look, the download and the pan window ----
    const QString& BitmapDataPath() const { return fState.BitmapDataPath; }
    TReadyState ReadyState() const { return fState.ReadyState; }
    const QIcon& PanWinIcon() const { return fState.PanWinIcon; }
    const QFont& TextFont() const { return fState.TextFont; }
    void SetTextFont(const QFont& Value) { fState.TextFont = Value; }
    QMenu* PopupMenu() const { return fState.PopupMenu; }
    void SetPopupMenu(QMenu* Value) { fState.PopupMenu = Value; }
    bool ParentCtl3D() const { return fState.ParentCtl3D; }
    const sdk::PxVersionInfo& VersionInfo() const { return fState.VersionInfo; }

    // ---- results and errors ----
    QString GetLastErrorText() const;
    int CheckMethodResult(const QString& methodName, int result);
    int CheckMethodResult(const QString& methodName, int result, bool report);
    [[noreturn]] void RaiseMethodError(const QString& methodName, int code);
    void SuspendMethodErrors();
    void ResumeMethodErrors();

    // ---- picture state ----
    // The current bitmap, or null without a picture or while a bitmap context is out during a
    // status callback. Callers copy from it at once.
    SdkBitmapHandle* Bitmap();
    // Replaces the current list item by a copy of bitmap (null or empty removes it).
    void SetBitmap(SdkBitmapHandle* bitmap);
    void SetBitmapList(SdkBitmapListHandle list);
    int BitmapListCount();
    // Shows item index of the list.
    int SetBitmapListIndex(int index);

    int Clear();
    int ForceRepaint();
    int Size(int Width, int Height, int Flags);
    int GetBitmapDC(sdk::PxPixDC** dc);
    int ReleaseBitmapDC(sdk::PxPixDC* dc);
    TPixCanvas* GetDrawCanvas(bool ForText = false);
    int ReleaseDrawCanvas(TPixCanvas* Canvas);

    // ---- files ----
    virtual int Load(const QString& FileName, int Bits = 0, int Page = 1, int Pages = -1);
    int Save(const QString& FileName, int Format, int Bits, int QFactor, int Flags);
    // Reads the information of a file into the control's file information.
    int GetFileInfo(const QString& FileName);

    // ---- animation ----
    // Starts or stops the playback of the list's frames; OnAnimate tells which.
    int AnimationEnable(bool enable);
    bool Animating() const;
    // The playback step, run by the animation timer: shows the next frame when it is due and sets
    // the timer to the frame's delay.
    void AnimationStep();
    // The animation timer (for callers that watch or drive the playback themselves).
    QTimer* AnimationTimer() const;
    // The clock of the playback step: milliseconds from any start (tests put their own).
    using TTickClock = PixAnimator::TickClock;
    static void SetTickClock(TTickClock clock) { PixAnimator::SetTickClock(std::move(clock)); }

    // ---- pan window and magnifying glass ----
    // Shows the pan window (created when needed) or closes it.
    int ShowPanWin(bool show);
    bool PanWinShown() const;
    // The pan window while it exists, else null.
    TPanWindow* PanWindow() const;
    // The display flag word of the pan window's or the glass's options.
    int PanWinDisplayFlags() const;
    int MagGlassDisplayFlags() const;
    // Starts the glass that follows the mouse over the picture; the values in this order.
    virtual int StartMagGlass(int Width, int Height, int Zoom, ColorRef PenColor, ColorRef BackColor, bool Ellipse,
                              int BorderSize, bool Border3D, bool Crosshair, bool Centered, bool RegionOnly);
    virtual int StopMagGlass();
    bool MagGlassActive() const;
    TMagGlass* MagGlass() const;
    // The handler the control keeps for the glass's positions (the point of the control it
    // magnifies). A glass started while one is set reports to it; once it is taken away the glass
    // is told that no further positions are wanted.
    using TMagGlassPositionHandler = PixPanGlass::PositionHandler;
    void SetMagGlassCallback(TMagGlassPositionHandler handler);

    // The control's private refresh message: posted to it (QCoreApplication::postEvent with a
    // QEvent of this type) after its bitmap was changed behind its back, it takes the bitmap in
    // again as a changed picture. Last result -16 while an animation plays, 0 while busy.
    static constexpr int RefreshMessage = 34768;

    // ---- memory, feed and URL loading ----
    // Loads page Page of the picture held in the Size bytes at Memory.
    virtual int LoadMemory(const void* Memory, int Bits, int Page, qint64 Size);
    // A load whose bytes come in pieces: opened, fed, closed (which shows the first page).
    int StartFeedLoad(int Bits, int Page, int Pages);
    int FeedLoad(const void* Buffer, qint64 Size);
    int StopFeedLoad();
    bool FeedLoadOpen() const;
    // Setting it downloads the picture at the address (http or https) into the control; the
    // download runs on while the program goes on, and OnReadyStateChanged tells when it is done.
    void SetBitmapDataPath(const QString& Value);

    // Loads the picture held in the linked blob field (run when the record changes).
    virtual int LoadFromDataField();

    // ---- operations ----
    int Reverse();
    int Flip();
    virtual int Rotate(int Angle, int Flags, ColorRef FillColor);
    virtual int FastRotate(int Angle);
    int Sharpen(int Amount);
    int BalanceColors(const sdk::PxBalance* Red, const sdk::PxBalance* Green, const sdk::PxBalance* Blue);
    int Fill(ColorRef Color);
    int Combine(int X, int Y, int Width, int Height, const SdkBitmapHandle* Source, int SrcX, int SrcY, int Flags);
    int DrawShape(int ShapeType, SdkBitmapHandle* Background);
    int DrawFrame(QPainter* dc, const QRect& rect);

    // ---- regions (their bounds, look and floaters are read above) ----
    // Client coordinates; a rectangle given with a negative width or height is the one it spans.
    int SetRgnRect(int Left, int Top, int Width, int Height, int CombineMode);
    // A region handle (bitmap coordinates) moved by XOffset, YOffset.
    int SetRgnHandle(const TRgnHandle Handle, int XOffset, int YOffset, int CombineMode);
    // A new handle holding the bitmap's region; the caller frees it with DeleteRgnHandle.
    TRgnHandle GetRgnHandle();
    bool DeleteRgnHandle(TRgnHandle Handle);
    int FreeRgn();
    bool HasRgn();
    // Whether the client point lies in the region.
    bool IsPtInRgn(int X, int Y);
    void SetRgnFrameType(std::uint8_t Type);
    void SetRgnColor(ColorRef Value) { fState.Regions.Color = Value; }
    // Whether the timer of the moving outline runs.
    bool RgnOutlineTimerActive() const;
    void SetRgnShape(TRgnShape Value) { fState.Regions.Shape = Value; }
    // A point of the polygon region being drawn.
    QPoint PolygonPoint(int Index);

    // ---- floater ----
    // With AutoFloater, a fresh copy of the selection; without, the floater given to SetFloater.
    SdkBitmapHandle* Floater();
    void SetFloater(SdkBitmapHandle* bitmap);
    void SetFloaterVisible(bool Value);
    int SetFloaterRect(int Left, int Top, int Width, int Height);
    int SetFloaterClipRect(int Left, int Top, int Width, int Height);
    void SetFloaterLeft(int Value);
    void SetFloaterTop(int Value);

    // ---- layout ----
    virtual void UpdateLayout();
    int BorderWidth() const { return fOpt.FrameThickness + fOpt.FrameInnerThickness + fOpt.FrameOuterThickness; }
    int ClientWidth() const;
    int ClientHeight() const;
    void SetDstClipLeft(int v);
    void SetDstClipTop(int v);
    void SetDstClipWidth(int v);
    void SetDstClipHeight(int v);
    int SetDstClipRect(int Left, int Top, int Width, int Height);

    // ---- scrolling ----
    void VScroll(TScrollCode code, int pos = 0);
    void HScroll(TScrollCode code, int pos = 0);
    void ScrollBy(int dx, int dy);

    // ---- rubber band and zoom-in capture ----
    void RubberBandBegin(int x, int y);
    void RubberBandMove(int x, int y);
    QRect RubberBandEnd();
    // Arms the one-shot zoom-in capture around the cursor.
    void StartZoomInCapture();
    // Copies the screen around the cursor into the control (the timer's work).
    void ZoomInCapture();

    // ---- painting ----
    // Composes the frame now and shows it at once.
    void Refresh();
    // Waits ms milliseconds, letting the application process pending messages when asked.
    static void Wait(std::uint32_t ms, bool processMessages);

    // ---- hooks the control calls itself ----
    virtual void ImageChanged();
    virtual void BitmapChanged(SdkBitmapHandle* bitmap);

    // ---- dragging the control onto another ----
    void BeginDrag(bool Immediate);
    bool Dragging() const;

    // ---- properties the window system keeps under its own names ----
    bool Visible() const { return parentWidget() ? isVisibleTo(parentWidget()) : isVisible(); }
    void SetVisible(bool Value) { setVisible(Value); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Value) { setEnabled(Value); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }
    QCursor Cursor() const { return cursor(); }
    void SetCursor(const QCursor& Value) { setCursor(Value); }

    // ---- the stored properties, by group (pixoptions.h) ----
    PIX_ALL_OPTIONS(PIX_STORED_ACCESSORS, PIX_OWN_ACCESSORS)

    // ---- properties with their own setters beyond the stored ones ----
    bool Ctl3D() const;
    void SetCtl3D(bool Value);
    void SetParentCtl3D(bool Value);
    int EdgeWidth() const;
    int TabOrder() const;
    void SetTabOrder(int Value);
    int PaintZoomFactor() const;
    void SetPaintZoomFactor(int Value);
    int PanWinX() const;
    int PanWinY() const;
    int PanWinWidth() const;
    int PanWinHeight() const;
    void SetPanWinX(int Value);
    void SetPanWinY(int Value);
    void SetPanWinWidth(int Value);
    void SetPanWinHeight(int Value);
    void SetPanWinIcon(const QIcon& Value);
    platform::TDataSource* DataSource() const;
    void SetDataSource(platform::TDataSource* Value);
    QString DataField() const;
    void SetDataField(const QString& Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    // Process-wide: the status callback of every control and its stack of current controls.
    static TPixImage* CurrentControl();
    static bool AbortRequested();
    static bool Aborted();
    static int StatusCallback(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The control marks its frame for composing again and, with AutoRepaint, repaints.
    void invalidateIfAuto();
    void busyCheck();
    [[noreturn]] void raiseNotAllocated(const QString& methodName);
    [[noreturn]] void raiseProperty(const QString& text);
    [[noreturn]] void raiseInvalidValue(const QString& propertyName);
    void setBorderThickness(std::uint32_t& field, std::uint32_t value);

    void refreshAttributes();
    void resetAttributesAndRects();
    void sizeModeArithmetic();
    void composeFrame();
    void drawPicture(QPainter& p, const SdkBitmapHandle& shown, const QRect& display);
    // The display palette for the picture and the screen's depth, made again when it is dirty.
    void rebuildPaintPalette();
    void dropList();
    int selectListItem();
    void markDataModified();
    void updateDataField();
    QRect innerRect() const;
    QPoint clientPoint(const QPointF& widgetPoint) const;
    sdk::PxRgnTransform clientToBitmap() const;
    sdk::PxRgnTransform bitmapToClient() const;
    bool hasRegion() const;
    void storeIntoList();
    QRect visiblePicture() const;
    void finishRubberBand();

    int runEdit(const QString& methodName, bool guardFirst, const std::function<int(SdkBitmapHandle*)>& call,
                const std::function<void(int)>& afterSuccess = {}, bool onFloater = false,
                const std::function<int(SdkBitmapHandle*)>& shapeOp = {});
    int stopForHandlerError();
    void rethrowHandlerError();
    int startLoadedAnimation(int index);
    int createPlaybackBitmap();
    void stopPlayback();
    void showPlaybackFrame();
    void refreshMessage();
    QImage pictureImage(const SdkBitmapHandle& bitmap) const;

    // What the control knows of its picture and its view; its parts are handed the pieces they use.
    PixState fState;
    // The stored properties.
    PixOptions fOpt;

    std::unique_ptr<platform::TFieldDataLink> fDataLink;

    // The control's side of what its parts ask of it, and the parts it is made of (pixhosts.h).
    class Hosts;
    class Parts;
    std::unique_ptr<Hosts> fHosts;
    std::unique_ptr<Parts> fParts;
};

} // namespace imaging
