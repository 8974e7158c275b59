#pragma once
// PixSelectionView: the selection of an image control as the control shows it and the mouse works
// it. The region editor keeps the region and the floaters; this keeps them in step with the
// control: the bounds and floater copies after each change of the region, the outline drawn over
// the frame (stepped by its timer while it moves), the shape the mouse finished, and the
// automatic floater lifted, dragged and dropped with the mouse.
#include "imaging/pixoptions.h"
#include "imaging/pixstate.h"
#include "sdk/sdk.h"

#include <QTimer>
#include <cstdint>

class QPainter;
class QPoint;

namespace imaging {

class PixSelectionView {
public:
    // What the selection asks of its control: its geometry, the list that keeps the picture,
    // its repaints, OnRgnChange and its errors.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool HasRegion() const = 0;
        virtual int BorderWidth() const = 0;
        virtual QSize ClientSize() const = 0;
        // The client area inside the frame around the picture.
        virtual QRect InnerRect() const = 0;
        virtual sdk::PxRgnTransform BitmapToClient() const = 0;
        virtual sdk::PxRgnTransform ClientToBitmap() const = 0;
        // The picture goes back into the control's list.
        virtual void StoreIntoList() = 0;
        // Shows the frame again (later, or composed and shown now).
        virtual void Update() = 0;
        virtual void Refresh() = 0;
        virtual void RgnChanged() = 0;
        virtual QString Name() const = 0;
        [[noreturn]] virtual void RaiseProperty(const QString& text) = 0;
    };

    // The parts of the control's state and options the selection reads and writes.
    struct Parts {
        PixPictureState& Picture;
        const PixLayoutState& Layout;
        PixPaintState& Paint;
        PixRunState& Run;
        PixPointerState& Pointer;
        const PixBehaviourOptions& Behaviour;
        const PixPaintOptions& PaintOptions;
    };

    PixSelectionView(Host& host, const Parts& parts);
    PixSelectionView(const PixSelectionView&) = delete;
    PixSelectionView& operator=(const PixSelectionView&) = delete;

    // ---- the region ----
    void RefreshBounds();
    void Changed();
    // How the region is shown (see TPixImage::RgnFrameType).
    void SetFrameType(std::uint8_t Type);
    // Draws the outline over the frame being painted.
    void PaintOutline(QPainter& p);
    // A moving outline that was stopped runs again.
    void RestartOutline();
    bool OutlineTimerActive() const { return timer_.isActive(); }
    void StopOutline() { timer_.stop(); }
    // The shape the mouse drew becomes the region.
    void FinishShape();

    // ---- the floaters ----
    // Shows the frame again with the floaters where they are now.
    void PresentFloaters();
    // Pastes the automatic floater where it lies.
    void DropAutoFloater();
    void PickUpFloater(const QPoint& at);
    void DragFloater(const QPoint& at);
    void DropFloater();
    int RebuildFloaterScreen();

private:
    void drawOutlineNow();
    void tick();

    Host& host_;
    Parts s_;
    QTimer timer_;
};

} // namespace imaging
