// TPixImage: the playback of animations. The frames stay in the bitmap list; while they play the
// control's bitmap is the playback's display bitmap, into which the engine puts each frame, and
// the animation timer waits out each frame's delay.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"

#include <QTimer>

namespace imaging {

using namespace sdk;

namespace {

constexpr int maxImmediateReruns = 50; // steps run at once in a row when frames have no delay

// Steps run at once in a row, over every control.
int immediateReruns = 0;

} // namespace

// The display bitmap of the playback, of the animation's size.
int TPixImage::createPlaybackBitmap()
{
    const int r = fParts->Anim.CreateDisplay(&fState.Bitmap, fState.List);
    fState.HasImage = r == PX_SUCCESS;
    if (fState.HasImage) ImageReset();
    return r;
}

int TPixImage::AnimationEnable(bool enable)
{
    if (!fState.List && !fState.HasImage) {
        fState.LastResult = PXERR_BADBITMAP;
        raiseProperty(QStringLiteral("AnimationEnable: No bitmap list."));
    }
    if (fState.Processing || fState.BusyDepth > 0) RaiseMethodError(QStringLiteral("Processing not allowed"), 0);
    if (enable == fParts->Anim.Requested) {
        fState.LastResult = 1;
        return 1;
    }
    fParts->AnimTimer->setInterval(1);
    if (enable)
        fParts->AnimTimer->start();
    else
        fParts->AnimTimer->stop();
    fParts->Anim.Requested = enable;
    int result = PX_SUCCESS;
    if (enable) {
        if (fState.HasImage && hasRegion()) FreeRgn();
        storeIntoList();
        result = fState.List ? createPlaybackBitmap() : PXERR_BADBITMAP;
        if (result == PX_SUCCESS) {
            fState.FrameDirty = true;
            resetAttributesAndRects();
            Refresh();
            result = fParts->Anim.Start(&fState.Bitmap, fState.List, 0);
        }
        if (result == PX_SUCCESS) {
            fParts->Anim.Playing = true;
        } else {
            // The picture comes back as it was.
            fParts->Anim.Destroy(nullptr);
            if (fState.List) selectListItem();
        }
    } else {
        fParts->Anim.Playing = false;
        result = fParts->Anim.Destroy(nullptr);
        if (fState.List) {
            const int selected = selectListItem();
            if (result == PX_SUCCESS) result = selected;
        }
        fState.FrameDirty = true;
        update();
    }
    if (OnAnimate) OnAnimate(this, enable);
    if (result != PX_SUCCESS) {
        fParts->AnimTimer->stop();
        fParts->AnimTimer->setInterval(0);
        fParts->Anim.Requested = false;
    }
    return CheckMethodResult(QStringLiteral("AnimationEnable"), result);
}

// Draws the frame the playback has put into the display bitmap.
void TPixImage::showPlaybackFrame()
{
    fParts->Anim.NoteFrameShown();
    fState.TransparentBitmap = (fState.Bitmap.Flags & bfTransparent) != 0;
    fState.FrameDirty = true;
    Refresh();
    fParts->PanGlass.PictureChanged();
}

void TPixImage::AnimationStep()
{
    // While a load steps the playback, the timer is not used.
    if (!fParts->Anim.LoaderDriven) fParts->AnimTimer->stop();
    const std::uint32_t start = PixAnimator::Ticks();
    if (!fParts->Anim.Playback) return;
    try {
        if (fParts->Anim.Step(fState.LoopForever, [this] { showPlaybackFrame(); }) == PixAnimator::Ended) {
            AnimationEnable(false);
            return;
        }
    } catch (const std::exception&) {
        // A failure to stop is kept as the last result; the timer cannot carry it further.
        return;
    }
    if (!fParts->Anim.Playback || fParts->Anim.LoaderDriven) return;
    const int remaining = fParts->Anim.Remaining(start);
    if (remaining <= 0 && immediateReruns < maxImmediateReruns) {
        ++immediateReruns;
        AnimationStep();
        return;
    }
    fParts->AnimTimer->setInterval(std::max(1, remaining));
    fParts->AnimTimer->start();
    immediateReruns = 0;
}

// Starts the playback of an animated file just loaded, at frame index.
int TPixImage::startLoadedAnimation(int index)
{
    fState.ListIndex = 0;
    int r = createPlaybackBitmap();
    if (r == PX_SUCCESS) r = fParts->Anim.Start(&fState.Bitmap, fState.List, index);
    if (r != PX_SUCCESS) return r;
    fParts->Anim.Playing = true;
    fParts->Anim.Requested = true;
    ImageChanged();
    fParts->AnimTimer->setInterval(1);
    fParts->AnimTimer->start();
    if (OnAnimate) OnAnimate(this, true);
    AnimationStep();
    return PX_SUCCESS;
}

void TPixImage::stopPlayback()
{
    fParts->AnimTimer->stop();
    fParts->AnimTimer->setInterval(0);
    fParts->Anim.Playing = false;
    fParts->Anim.Requested = false;
    fParts->Anim.Destroy(nullptr);
}

} // namespace imaging
