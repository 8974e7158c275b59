#pragma once
// PixPanGlass: the pan window and the magnifying glass of an image control. It opens, follows and
// closes both for the control it serves: the pan window shows the whole picture with the part the
// control shows, scrolls the control when the user moves that part, and hides while the control's
// window is minimised; the glass follows the mouse over the composed frame and reports its
// positions to the control's handler. The control keeps the options of both.
#include "imaging/pixpanwin.h"
#include "imaging/pixviewport.h"

#include <QPointer>
#include <functional>
#include <utility>

class QObject;

namespace imaging {

class TPixImage;

class PixPanGlass {
public:
    // The handler of the glass's positions (the point of the control it magnifies).
    using PositionHandler = std::function<void(TPixImage* Sender, int X, int Y)>;

    // What the pan window and the glass ask of their control: its picture, the options of the
    // pan window, the frame it shows, the scroll to a place, and its events and results.
    class Host {
    public:
        virtual ~Host() = default;
        // ---- the picture ----
        virtual bool HasImage() const = 0;
        virtual QSize BitmapSize() const = 0;
        virtual bool BitmapAllocated() const = 0;
        // The bitmap as a picture to show.
        virtual QImage BitmapImage() const = 0;
        virtual int BorderWidth() const = 0;
        virtual QRect InnerRect() const = 0;
        // ---- the pan window's options ----
        virtual QRect PanWinRect() const = 0;
        virtual QIcon PanWinIcon() const = 0;
        virtual int PanWinPointer() const = 0;
        virtual bool PanWinSysMenu() const = 0;
        // Whether it shows the picture scaled smoothly (its paint scaling is not psNormal).
        virtual bool PanWinSmooth() const = 0;
        virtual platform::ColorRef PanWinRectColor() const = 0;
        virtual QString PanWinTitle() const = 0;
        // The user moved the part shown: the control scrolls so that its top-left corner shows
        // the scroll position to, and tells it (PanWinMoved).
        virtual void PanTo(const QPoint& to) = 0;
        // OnPanWin with the pan window and the event's flag.
        virtual void PanWinEvent(QWidget* panWin, int flag) = 0;
        // ---- the glass ----
        virtual int MagGlassPointer() const = 0;
        // A point of the window as a client point, and the client area's size.
        virtual QPoint ClientPoint(const QPointF& widgetPoint) const = 0;
        virtual QSize ClientSize() const = 0;
        // The frame the control shows, composed first when it is out of date; null when none.
        virtual const QImage* ShownFrame() = 0;
        // Where the picture is in sight (client coordinates).
        virtual QRect VisiblePicture() const = 0;
        // The selection in client coordinates; false without one.
        virtual bool ClientRegion(QRegion* region) const = 0;
        // OnMagGlassCursor.
        virtual void MagGlassMoved() = 0;
        virtual void ReportMagGlassPosition(const PositionHandler& handler, const QPoint& point) = 0;
        // Stops the glass and starts it anew with options, as the control's own methods do.
        virtual void RestartMagGlass(const TMagGlassOptions& options) = 0;
        // The last result is success.
        virtual void Succeeded() = 0;
    };

    // window: the control's window, which owns both; view: its layout state.
    PixPanGlass(QWidget& window, const PixViewport& view, Host& host) : window_(window), view_(view), host_(host) {}
    PixPanGlass(const PixPanGlass&) = delete;
    PixPanGlass& operator=(const PixPanGlass&) = delete;

    // ---- pan window ----
    // Shows the pan window (created when the control has a picture) or closes it.
    int ShowPanWin(bool show);
    bool PanWinShown() const { return panWin_ && panWinShown_; }
    TPanWindow* PanWindow() const { return panWin_; }
    void ClosePanWindow();
    // Shows the visible part in the pan window; with pictureChanged also the picture anew.
    void UpdatePanWindow(bool pictureChanged = false);
    // Stores an option of the pan window, which shows it at once.
    template <typename T>
    void SetPanWinOption(T& field, T value)
    {
        field = std::move(value);
        PanWinOptionChanged();
    }
    // The control's window changed its state (minimised or back).
    void WindowStateChanged(QObject* window);

    // ---- magnifying glass ----
    int StartMagGlass(const TMagGlassOptions& options);
    // PX_SUCCESS when a glass was stopped, else 0.
    int StopMagGlass();
    TMagGlass* MagGlass() const { return glass_; }
    const TMagGlassOptions& MagGlassOptions() const { return glassOptions_; }
    void SetPositionHandler(PositionHandler handler);
    // Shows the glass over the client point at, or hides it where no picture lies.
    void FollowMagGlass(const QPoint& at);
    // The frame changed: a glass in sight shows it anew.
    void UpdateMagGlass();
    // Stores an option of the glass; a glass running starts anew with it.
    template <typename T>
    void SetMagGlassOption(T& field, T value)
    {
        field = std::move(value);
        RestartMagGlass();
    }

    // The picture changed: both show it anew.
    void PictureChanged()
    {
        UpdatePanWindow(true);
        UpdateMagGlass();
    }
    // The part shown moved: both follow.
    void ViewChanged()
    {
        UpdatePanWindow();
        UpdateMagGlass();
    }

private:
    void PanWinOptionChanged();
    void RestartMagGlass();
    void panWindowEvent(int flag, const QPoint& bitmapPos);
    void watchWindowState(bool watch);
    int magGlassPosition(const QPoint& point);
    QRect visibleBitmapPart() const;

    QWidget& window_;
    const PixViewport& view_;
    Host& host_;
    QPointer<TPanWindow> panWin_;
    bool panWinShown_ = false;
    bool panWinMinimised_ = false;    // hidden while the control's window is minimised
    QPointer<QWidget> watchedWindow_; // whose minimising hides the pan window
    QPointer<TMagGlass> glass_;
    TMagGlassOptions glassOptions_;
    PositionHandler positionHandler_;
};

} // namespace imaging
