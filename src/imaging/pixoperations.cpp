// TPixImage: the edits of the picture (mirror, flip, rotate, sharpen, colour balance, fill,
// combine), the framed shape and the control's frame.
#include "imaging/pixhosts.h"

#include "imaging/statusstack.h"
#include "platform/rounding.h"

namespace imaging {

using namespace sdk;

int TPixImage::Reverse()
{
    return runEdit(
        QStringLiteral("Reverse"), true, [](SdkBitmapHandle* b) { return PX_ReverseBitmap(b); }, {}, true);
}

int TPixImage::Flip()
{
    return runEdit(
        QStringLiteral("Flip"), true, [](SdkBitmapHandle* b) { return PX_FlipBitmap(b); }, {}, true);
}

int TPixImage::Rotate(int Angle, int Flags, ColorRef FillColor)
{
    const ColorRef fill = platform::colorToRGB(FillColor);
    return runEdit(
        QStringLiteral("Rotate"), true, [&](SdkBitmapHandle* b) { return PX_RotateBitmap(b, Angle, Flags, fill); },
        [&](int) {
            RotateDone(Angle);
            // The turned picture has new sides: the layout follows them.
            resetAttributesAndRects();
        },
        true, [&](SdkBitmapHandle* mask) { return PX_RotateBitmap(mask, Angle, Flags, 0); });
}

int TPixImage::FastRotate(int Angle)
{
    if (fOpt.EnableFloater && fState.HasImage && PX_BitmapHasRgn(&fState.Bitmap) == 1)
        RaiseMethodError(QStringLiteral("FastRotate"), PXERR_UNSUPPORTED);
    return runEdit(
        QStringLiteral("FastRotate"), false, [&](SdkBitmapHandle* b) { return PX_RotateBitmapViewPerspective(b, Angle); },
        [&](int) {
            fParts->ScrollBars.MoveChildren(-fState.View.PosX, -fState.View.PosY);
            fState.View.PosX = 0;
            fState.View.PosY = 0;
            resetAttributesAndRects();
            FastRotateDone(Angle);
        });
}

int TPixImage::Sharpen(int Amount)
{
    return runEdit(QStringLiteral("Sharpen"), false, [&](SdkBitmapHandle* b) { return PX_SharpenBitmap(b, Amount); });
}

int TPixImage::BalanceColors(const PxBalance* Red, const PxBalance* Green, const PxBalance* Blue)
{
    return runEdit(QStringLiteral("BalanceColors"), false,
                   [&](SdkBitmapHandle* b) { return PX_BalanceColors(b, Red, Green, Blue); });
}

int TPixImage::Fill(ColorRef Color)
{
    const ColorRef color = platform::colorToRGB(Color);
    return runEdit(QStringLiteral("Fill"), false, [&](SdkBitmapHandle* b) { return PX_FillBitmap(b, color); });
}

int TPixImage::Combine(int X, int Y, int Width, int Height, const SdkBitmapHandle* Source, int SrcX, int SrcY, int Flags)
{
    if (!fState.HasImage) raiseNotAllocated(QStringLiteral("Combine"));
    SdkBitmapHandle copy;
    const int r = PX_CopyBitmap(&copy, Source);
    if (r != PX_SUCCESS) return CheckMethodResult(QStringLiteral("Combine"), r);
    // The whole rectangle is combined, whatever selection the source carries.
    if (PX_BitmapHasRgn(&copy) == 1) PX_FreeBitmapRgn(&copy);
    return runEdit(QStringLiteral("Combine"), false,
                   [&](SdkBitmapHandle* b) { return PX_CombineBitmap(b, X, Y, Width, Height, &copy, SrcX, SrcY, Flags); });
}

int TPixImage::DrawShape(int ShapeType, SdkBitmapHandle* Background)
{
    busyCheck();
    PxPixDC* canvas = nullptr;
    const int made = fState.HasImage ? PX_CreatePixDC(&fState.Bitmap, &canvas) : PXERR_BADBITMAP;
    if (made != PX_SUCCESS) RaiseMethodError(QStringLiteral("DrawShape"), made);

    // Client coordinates to bitmap coordinates when the drawing lasts; otherwise taken as they are.
    double scale = fOpt.DrawPersistence ? PaintZoomFactor() / 100.0 : 1.0;
    if (scale <= 0.0) scale = 1.0;
    const TPixCanvas::Mapping mapping = fParts->Canvases.Mapping();
    auto toBitmap = [&](int left, int top, int width, int height) {
        if (!fOpt.DrawPersistence || mapping.client.isEmpty()) return QRect(left, top, width, height);
        const double sx = static_cast<double>(mapping.bitmap.width()) / mapping.client.width();
        const double sy = static_cast<double>(mapping.bitmap.height()) / mapping.client.height();
        return QRect(platform::roundHalfEven((left - mapping.client.left()) * sx) + mapping.bitmap.left(),
                     platform::roundHalfEven((top - mapping.client.top()) * sy) + mapping.bitmap.top(),
                     platform::roundHalfEven(width * sx), platform::roundHalfEven(height * sy));
    };
    auto thick = [&](int t) { return platform::roundHalfEven(t / scale); };

    PxShapeStyle style;
    style.ShapeType = ShapeType;
    style.Shape = toBitmap(fOpt.ShapeLeft, fOpt.ShapeTop, fOpt.ShapeWidth, fOpt.ShapeHeight);
    style.BackgroundRect =
        toBitmap(fOpt.BackgroundImageLeft, fOpt.BackgroundImageTop, fOpt.BackgroundImageWidth, fOpt.BackgroundImageHeight);
    style.PatternBackColor = platform::colorToRGB(fOpt.PatternBackColor);
    style.PatternForeColor = platform::colorToRGB(fOpt.PatternForeColor);
    style.PatternStyle = fOpt.PatternStyle;
    style.BorderColor = platform::colorToRGB(fOpt.ShapeBorderColor);
    style.BorderStyle = fOpt.ShapeBorderStyle;
    style.BorderThickness = thick(fOpt.ShapeBorderThickness);
    style.InnerBandHilite = platform::colorToRGB(fOpt.ShapeInnerBandHiliteColor);
    style.InnerBandShadow = platform::colorToRGB(fOpt.ShapeInnerBandShadowColor);
    style.InnerBandStyle = fOpt.ShapeInnerBandStyle;
    style.InnerBandThickness = thick(fOpt.ShapeInnerBandThickness);
    style.OuterBandHilite = platform::colorToRGB(fOpt.ShapeOuterBandHiliteColor);
    style.OuterBandShadow = platform::colorToRGB(fOpt.ShapeOuterBandShadowColor);
    style.OuterBandStyle = fOpt.ShapeOuterBandStyle;
    style.OuterBandThickness = thick(fOpt.ShapeOuterBandThickness);
    style.ShadowXDepth = thick(fOpt.ShadowXDepth);
    style.ShadowYDepth = thick(fOpt.ShadowYDepth);
    style.ShadowColor = platform::colorToRGB(fOpt.ShadowColor);

    SdkBitmapHandle gradient;
    PxPixDC* background = nullptr;
    int result = PX_SUCCESS;
    if (fOpt.ShapeBackgroundStyle == sbsGradient || fOpt.ShapeBackgroundStyle == sbsTranslucentGradient) {
        style.BackgroundStyle = fOpt.ShapeBackgroundStyle == sbsGradient ? shapeBackImage : shapeBackTranslucentImage;
        style.BackgroundRect = QRect(0, 0, fOpt.ShapeWidth, fOpt.ShapeHeight);
        result = PX_InitBitmap(&gradient, fOpt.ShapeWidth, fOpt.ShapeHeight, 24);
        if (result == PX_SUCCESS) result = PX_CreatePixDC(&gradient, &background);
        if (result == PX_SUCCESS)
            result = PX_EfxGradientFillRect(&background->painter, style.BackgroundRect, static_cast<int>(fOpt.GradientStyle),
                                            platform::colorToRGB(fOpt.GradientStartColor),
                                            platform::colorToRGB(fOpt.GradientEndColor), static_cast<int>(fOpt.GradientSteps));
        if (result != PX_SUCCESS) {
            if (background) PX_DeletePixDC(background);
            PX_DeletePixDC(canvas);
            RaiseMethodError(QStringLiteral("DrawShape"), result);
        }
    } else {
        style.BackgroundStyle = fOpt.ShapeBackgroundStyle;
        if (Background) {
            result = PX_CreatePixDC(Background, &background);
            if (result != PX_SUCCESS) {
                PX_DeletePixDC(canvas);
                RaiseMethodError(QStringLiteral("DrawShape"), result);
            }
        }
    }
    style.Background = background;
    result = PX_EfxDraw3dShape(&canvas->painter, style);
    if (background) PX_DeletePixDC(background);
    PX_DeletePixDC(canvas);
    // The pan window shows the picture with the shape; the floater's screen copy is made anew.
    fParts->PanGlass.UpdatePanWindow(true);
    fParts->Selection.RebuildFloaterScreen();
    if (fState.List) PX_SetBitmapListItem(fState.List, fState.ListIndex, &fState.Bitmap);
    invalidateIfAuto();
    return CheckMethodResult(QStringLiteral("DrawShape"), result);
}

int TPixImage::DrawFrame(QPainter* dc, const QRect& rect)
{
    int flags = 0;
    if (fOpt.FrameInnerStyle == fisRaised) flags |= frameInnerRaised;
    if (fOpt.FrameOuterStyle == fosRaised) flags |= frameOuterRaised;
    return PX_EfxDrawFrame(dc, rect, flags, static_cast<int>(fOpt.FrameThickness), platform::colorToRGB(fOpt.FrameColor),
                           static_cast<int>(fOpt.FrameInnerThickness), platform::colorToRGB(fOpt.FrameInnerShadowColor),
                           platform::colorToRGB(fOpt.FrameInnerHiliteColor), static_cast<int>(fOpt.FrameOuterThickness),
                           platform::colorToRGB(fOpt.FrameOuterShadowColor), platform::colorToRGB(fOpt.FrameOuterHiliteColor));
}

} // namespace imaging
