// The effect passes of an image control's paint.
#include "imaging/pixeffectpainter.h"

#include "imaging/statusstack.h"
#include "sdk/effectpaint.h"
#include "sdk/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

namespace imaging {

using namespace sdk;

void PixEffectPainter::Wait(std::uint32_t ms, bool processMessages)
{
    if (ms == 0) return;
    QElapsedTimer timer;
    timer.start();
    while (static_cast<std::uint64_t>(timer.elapsed()) < ms) {
        if (processMessages) QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

bool PixEffectPainter::Wanted() const
{
    if (!s_.Picture.HasImage || s_.File.LoadingPage || host_.Animating()) return false;
    // With PaintRgnOnly only a transition runs, inside the region; the picture comes at once.
    if (s_.PaintOptions.PaintRgnOnly) return s_.Effect.TransitionStyle != etsNone && host_.HasRegion();
    return s_.Effect.PaintEffect != 1000 || s_.Effect.TransitionStyle != etsNone;
}

void PixEffectPainter::notify(unsigned pass, unsigned type) { host_.PaintNotify(pass, type); }

// Shows the frame as it stands in the middle of an effect paint.
void PixEffectPainter::showStep()
{
    if (!host_.Shown()) return;
    s_.Paint.ShowingEffectStep = true;
    host_.RepaintNow();
    s_.Paint.ShowingEffectStep = false;
}

// After each pass of an effect paint: the pan window and the glass follow the picture.
void PixEffectPainter::followPass()
{
    // The pan window and the glass show the picture as each pass has left it, not only at the end.
    host_.ViewChanged();
}

// The paint without an effect: drawn at once, PaintMaxPasses times, each as pass 1 of 1.
void PixEffectPainter::runPlainPasses()
{
    s_.Paint.PassCounter = 1;
    notify(0, 1);
    while (s_.Paint.PassCounter <= s_.Effect.PaintMaxPasses) {
        ++s_.Paint.PassCounter;
        Wait(s_.Effect.PaintNotificationDelay, false);
        notify(s_.Paint.PassCounter - 1, 1);
        followPass();
    }
}

// The new frame is the target; the effect starts from the old one inside the picture's rectangle
// and from the new one everywhere else.
void PixEffectPainter::startFromOldFrame(const QImage& old, const QRect& rect)
{
    QPainter p(&s_.Paint.Frame);
    if (!old.isNull() && old.size() == s_.Paint.Frame.size()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(rect, old, rect);
    } else {
        p.fillRect(rect, s_.Behaviour.Transparent ? QColor(Qt::transparent) : platform::colorToQColor(s_.Behaviour.BackColor));
    }
}

PxEffectParams PixEffectPainter::effectParams() const
{
    PxEffectParams params;
    params.grain = static_cast<int>(s_.Effect.EffectGrain);
    params.delay = static_cast<int>(std::min<std::uint32_t>(s_.Effect.EffectDelay, 10000));
    params.transparency = s_.PaintOptions.UseTransparentColor;
    params.transparentColor = static_cast<std::int32_t>(s_.PaintOptions.TransparentColor);
    params.wandSize = static_cast<int>(std::min<std::uint32_t>(s_.Effect.WandSize, 100000));
    params.wandColor = static_cast<std::int32_t>(s_.Effect.WandColor);
    return params;
}

// The transition passes onto canvas, each shown through present; false when they were stopped.
bool PixEffectPainter::runTransitionPasses(QImage* canvas, const QRect& rect, PxEffectParams params,
                                           const std::function<void()>& present)
{
    if (s_.Behaviour.BackErase) {
        QPainter p(canvas);
        p.fillRect(rect, platform::colorToQColor(s_.Behaviour.BackColor));
    }
    const bool gradient = s_.Effect.TransitionStyle == etsGradient;
    const int style = gradient ? static_cast<int>(s_.Effect.GradientStyle) : static_cast<int>(s_.Effect.PatternStyle);
    const ColorRef first = gradient ? s_.Effect.GradientStartColor : s_.Effect.PatternBackColor;
    const ColorRef second = gradient ? s_.Effect.GradientEndColor : s_.Effect.PatternForeColor;
    params.effect = s_.Effect.TransitionEffect;
    s_.Paint.PassCounter = 1;
    notify(0, 0);
    while (s_.Paint.PassCounter <= s_.Effect.PaintMaxPasses) {
        const int result = PX_EfxPaintTransition(canvas, gradient, style, static_cast<std::int32_t>(first),
                                                 static_cast<std::int32_t>(second), static_cast<int>(s_.Effect.GradientSteps),
                                                 rect, params, s_.Effect.TransitionEffect == 1000 ? 1 : s_.Paint.PassCounter,
                                                 s_.Effect.TransitionEffect == 1000 ? 1 : s_.Effect.PaintMaxPasses);
        if (result == PXERR_ABORTED || s_.Run.HandlerError) return false;
        present();
        ++s_.Paint.PassCounter;
        Wait(s_.Effect.PaintNotificationDelay, false);
        notify(s_.Paint.PassCounter - 1, 0);
        followPass();
    }
    return true;
}

// The passes that reveal the picture (target) over the frame; false when they were stopped.
bool PixEffectPainter::runPicturePasses(const QImage& target, const QRect& rect, PxEffectParams params)
{
    params.effect = s_.Effect.PaintEffect;
    s_.Paint.PassCounter = 1;
    notify(0, 1);
    while (s_.Paint.PassCounter <= s_.Effect.PaintMaxPasses) {
        const bool atOnce = s_.Effect.PaintEffect == 1000;
        const int result = PX_EfxPaintBitmap(&s_.Paint.Frame, target, rect, params, atOnce ? 1 : s_.Paint.PassCounter,
                                             atOnce ? 1 : s_.Effect.PaintMaxPasses);
        if (result == PXERR_ABORTED || s_.Run.HandlerError) return false;
        ++s_.Paint.PassCounter;
        Wait(s_.Effect.PaintNotificationDelay, false);
        notify(s_.Paint.PassCounter - 1, 1);
        followPass();
    }
    return true;
}

void PixEffectPainter::Run(const QImage& old, const QRect& rect)
{
    if (s_.Effect.PaintEffect == 1000 && s_.Effect.TransitionStyle == etsNone) {
        runPlainPasses();
        return;
    }
    const QImage target = s_.Paint.Frame;
    startFromOldFrame(old, rect);

    // With PaintRgnOnly the transition is drawn aside and only its part inside the region shown.
    const bool inRegion = s_.PaintOptions.PaintRgnOnly;
    QImage aside;
    QRegion region;
    if (inRegion) {
        aside = s_.Paint.Frame.copy();
        host_.ClientRegion(&region);
        region &= rect;
    }
    QImage* canvas = inRegion ? &aside : &s_.Paint.Frame;
    const std::function<void()> present = [&] {
        if (!inRegion) return;
        QPainter p(&s_.Paint.Frame);
        p.setClipRegion(region);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, aside);
    };

    host_.RunAsCurrent([&] {
        PxStatusCallback outer = PX_SetStatusCallBack([this, &present](int percent) {
            present();
            showStep();
            return host_.ReportStatus(percent);
        });
        struct Restore {
            PxStatusCallback* outer;
            ~Restore() { PX_SetStatusCallBack(std::move(*outer)); }
        } restore{&outer};

        const PxEffectParams params = effectParams();
        bool finished = true;
        if (s_.Effect.TransitionStyle != etsNone) finished = runTransitionPasses(canvas, rect, params, present);
        if (finished && !inRegion) runPicturePasses(target, rect, params);
    });
    // However the passes ended (all run, stopped, or fewer passes left after a handler lowered
    // PaintMaxPasses), the control shows its picture.
    s_.Paint.Frame = target;
    processState().aborted = false;
    // A handler's exception ends the paint; it cannot travel on through the paint event.
    s_.Run.HandlerError = nullptr;
}

} // namespace imaging
