// TPixImage: the floater. The automatic floater is the selection lifted off the picture when the
// user presses the mouse inside it, dragged and pasted where the mouse is released; the explicit
// floater is a picture a caller gives, shown over the control at a rectangle of its choice. The
// region editor keeps both; the control shows them and reports what they did.
#include "imaging/pixhosts.h"

namespace imaging {

using namespace sdk;

// ---- drawing ----

// ---- automatic floater ----

// ---- Floater and the explicit floater ----

SdkBitmapHandle* TPixImage::Floater()
{
    if (fState.HasImage && fOpt.AutoFloater) {
        SdkBitmapHandle* copy = nullptr;
        CheckMethodResult(QStringLiteral("Floater"), fState.Regions.CopySelection(&copy));
        return copy;
    }
    if (!fOpt.AutoFloater && fState.Regions.Floater.allocated()) return &fState.Regions.Floater;
    return nullptr;
}

void TPixImage::SetFloater(SdkBitmapHandle* bitmap)
{
    if (!fState.HasImage) return;
    SetAutoFloater(false);
    // The copy is made first: the bitmap given may be the floater itself.
    SdkBitmapHandle copy;
    QRect bounds;
    int r = PX_SUCCESS;
    if (bitmap) {
        r = fState.Regions.CopyForFloater(*bitmap, &copy, &bounds);
        fState.LastResult = r;
    }
    if (fState.Regions.ClearFloater() && fState.Regions.FloaterVisible) fParts->Selection.PresentFloaters();
    if (!bitmap || r != PX_SUCCESS) return;
    fState.Regions.Floater = std::move(copy);
    if (fOpt.AutoSetRects) {
        fState.Regions.FloaterRect = QRect(0, 0, bounds.width(), bounds.height());
        fState.Regions.FloaterClip = innerRect();
    }
    fParts->Selection.RebuildFloaterScreen();
    if (fState.Regions.FloaterVisible) fParts->Selection.PresentFloaters();
}

void TPixImage::SetFloaterVisible(bool Value)
{
    fState.Regions.FloaterVisible = Value;
    if (!fState.Regions.Floater.allocated()) return;
    if (Value) fParts->Selection.RebuildFloaterScreen();
    fParts->Selection.PresentFloaters();
}

int TPixImage::SetFloaterRect(int Left, int Top, int Width, int Height)
{
    const QRect wanted(Left, Top, Width, Height);
    const bool resized = wanted.size() != fState.Regions.FloaterRect.size();
    fState.Regions.FloaterRect = wanted;
    if (resized) fParts->Selection.RebuildFloaterScreen();
    if (fState.Regions.Floater.allocated() && fState.Regions.FloaterVisible) fParts->Selection.PresentFloaters();
    return 1;
}

int TPixImage::SetFloaterClipRect(int Left, int Top, int Width, int Height)
{
    fState.Regions.FloaterClip = QRect(Left, Top, Width, Height);
    if (fState.Regions.Floater.allocated() && fState.Regions.FloaterVisible) fParts->Selection.PresentFloaters();
    return 1;
}

void TPixImage::SetFloaterLeft(int Value)
{
    const QRect& r = fState.Regions.FloaterRect;
    SetFloaterRect(Value, r.top(), r.width(), r.height());
}

void TPixImage::SetFloaterTop(int Value)
{
    const QRect& r = fState.Regions.FloaterRect;
    SetFloaterRect(r.left(), Value, r.width(), r.height());
}

} // namespace imaging
