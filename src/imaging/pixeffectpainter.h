#pragma once
// PixEffectPainter: the paint effects and transitions of an image control. A paint with an effect
// does not show its new frame at once: the transition background (when a transition style is set)
// and then the picture are revealed over the frame shown before, pass by pass, each percent of the
// way drawn into the composed frame, shown, and reported through the status callback before the
// next one. Without an effect the passes are only counted and reported.
#include "imaging/pixoptions.h"
#include "imaging/pixstate.h"
#include "sdk/sdk.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>

namespace sdk {
struct PxEffectParams;
}

namespace imaging {

class PixEffectPainter {
public:
    // What the passes ask of their control: whether it plays an animation, its region, its
    // notices and the status of each step, and the showing of a step.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool Animating() const = 0;
        virtual bool HasRegion() const = 0;
        // The region in client coordinates; false without one.
        virtual bool ClientRegion(QRegion* region) const = 0;
        // OnPaintNotify: pass (0 before the first) of the effect of type (0 transition, 1 picture).
        virtual void PaintNotify(unsigned pass, unsigned type) = 0;
        virtual bool Shown() const = 0;
        // Paints the window now, from the frame as it stands.
        virtual void RepaintNow() = 0;
        // The pan window and the glass follow the picture.
        virtual void ViewChanged() = 0;
        // Runs work with the control as the current control of the process.
        virtual void RunAsCurrent(const std::function<void()>& work) = 0;
        // The process-wide status report of percent; 0 stops the passes.
        virtual int ReportStatus(int percent) = 0;
    };

    // The parts of the control's state and options the passes read and write.
    struct Parts {
        const PixPictureState& Picture;
        const PixFileState& File;
        PixPaintState& Paint;
        PixRunState& Run;
        const PixBehaviourOptions& Behaviour;
        const PixPaintOptions& PaintOptions;
        const PixEffectOptions& Effect;
    };

    PixEffectPainter(Host& host, const Parts& parts) : host_(host), s_(parts) {}
    PixEffectPainter(const PixEffectPainter&) = delete;
    PixEffectPainter& operator=(const PixEffectPainter&) = delete;

    // Whether the next paint runs effect passes.
    bool Wanted() const;
    // The effect passes of one paint: from the frame shown before (old) to the new frame.
    void Run(const QImage& old, const QRect& rect);
    // Waits ms milliseconds, letting the application process pending messages when asked.
    static void Wait(std::uint32_t ms, bool processMessages);

private:
    void notify(unsigned pass, unsigned type);
    void showStep();
    void followPass();
    void runPlainPasses();
    void startFromOldFrame(const QImage& old, const QRect& rect);
    sdk::PxEffectParams effectParams() const;
    bool runTransitionPasses(QImage* canvas, const QRect& rect, sdk::PxEffectParams params, const std::function<void()>& present);
    bool runPicturePasses(const QImage& target, const QRect& rect, sdk::PxEffectParams params);

    Host& host_;
    Parts s_;
};

} // namespace imaging
