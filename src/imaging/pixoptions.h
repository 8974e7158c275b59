#pragma once
// The stored properties of the image control, in groups by what they govern. Each group is listed
// once, as a list of its properties (kind, type, name, default): the list makes the group's struct
// here and the control's accessors of the same names (piximage.h). A STORED property only keeps
// its value (the control repaints when AutoRepaint is on); for an OWN property the control gives
// its own setter.
#include "imaging/pixtypes.h"
#include "platform/colors.h"

#include <QString>
#include <cstdint>

namespace imaging {

using platform::ColorRef;

// How the control lies in its parent, scrolls, takes the mouse, the keys and dropped files, and reports its results.
#define PIX_BEHAVIOUR_OPTIONS(STORED, OWN)                                                                                       \
    /* With dmAutomatic a press of the left button drags the control; BeginDrag starts it by hand (at once, or once */           \
    /* the mouse has moved a little). */                                                                                         \
    STORED(TDragMode, DragMode, dmManual)                                                                                        \
    /* The cursor while a drop is accepted (an index of the framework's cursor list). */                                         \
    STORED(int, DragCursor, -12)                                                                                                 \
    /* Along which side of its parent the control lies, following the parent's size (alNone: where it was put). */               \
    OWN(TAlign, Align, alNone)                                                                                                   \
    /* bsSingle puts a border around the client area: a line, or a sunken edge with Ctl3D. */                                    \
    OWN(TBorderStyle, BorderStyle, bsNone)                                                                                       \
    STORED(bool, AutoAnimate, false)                                                                                             \
    STORED(int, AutoAnimationLoop, 0)                                                                                            \
    OWN(bool, AutoFloater, true)                                                                                                 \
    OWN(bool, AutoRepaint, true)                                                                                                 \
    OWN(bool, AutoScroll, true)                                                                                                  \
    OWN(bool, AutoSetRects, true)                                                                                                \
    OWN(bool, AutoSize, false)                                                                                                   \
    OWN(bool, CenterImage, false)                                                                                                \
    OWN(ColorRef, BackColor, platform::clBtnFace)                                                                                \
    STORED(bool, BackErase, false)                                                                                               \
    OWN(bool, Transparent, false)                                                                                                \
    OWN(int, HScrollStep, 10)                                                                                                    \
    OWN(int, VScrollStep, 10)                                                                                                    \
    STORED(bool, EnableKeyboard, true)                                                                                           \
    STORED(bool, EnableScroll, true)                                                                                             \
    STORED(bool, EnableZoomInRect, true)                                                                                         \
    /* With it a middle-button drag captures the screen around the mouse into the control. Off unless the caller asks */         \
    /* for it: a capture replaces the control's picture. */                                                                      \
    STORED(bool, EnableZoomInCapture, false)                                                                                     \
    STORED(bool, EnableMethodErrors, true)                                                                                       \
    OWN(bool, EnableProgressEvent, false)                                                                                        \
    OWN(bool, EnableFloater, false)                                                                                              \
    STORED(bool, RefBitmap, false)                                                                                               \
    STORED(bool, LayerMode, false)                                                                                               \
    STORED(bool, DropAutoLoad, true)                                                                                             \
    /* With it (and no region shape chosen) the mouse draws a rubber band and OnRubberBand tells where it ended. */              \
    STORED(bool, RubberBandMode, false)                                                                                          \
    OWN(bool, DropFilesAllowed, false)                                                                                           \
    /* With it the control takes the focus by the Tab key too, not only by a click. */                                           \
    OWN(bool, TabStop, false)

// How the picture is painted: its size mode, palette, dithering, scaling and tone.
#define PIX_PAINT_OPTIONS(STORED, OWN)                                                                                           \
    OWN(TPaintSizeMode, PaintSizeMode, smNormal)                                                                                 \
    OWN(bool, PaintSizeUseDPI, false)                                                                                            \
    OWN(TPaintDither, PaintDither, pdOrdered)                                                                                    \
    OWN(TPaletteType, PaintPalette, ppAuto)                                                                                      \
    OWN(TPaintScaling, PaintScaling, psNormal)                                                                                   \
    OWN(TBitonalScaling, BitonalScaling, btsNormal)                                                                              \
    OWN(int, PaintContrast, 0)                                                                                                   \
    OWN(int, PaintGamma, 100)                                                                                                    \
    OWN(int, PaintIntensity, 0)                                                                                                  \
    OWN(bool, PaintRgnOnly, false)                                                                                               \
    STORED(bool, PaintWhileLoad, false)                                                                                          \
    STORED(bool, UseTransparentColor, false)                                                                                     \
    STORED(ColorRef, TransparentColor, 0)

// The paint effect and the transition background of the next paint.
#define PIX_EFFECT_OPTIONS(STORED, OWN)                                                                                          \
    OWN(int, PaintEffect, 1000)                                                                                                  \
    OWN(std::uint32_t, EffectGrain, 5)                                                                                           \
    STORED(std::uint32_t, EffectDelay, 0)                                                                                        \
    OWN(std::uint32_t, PaintMaxPasses, 1)                                                                                        \
    STORED(std::uint32_t, PaintNotificationDelay, 0)                                                                             \
    STORED(std::uint32_t, WandSize, 0)                                                                                           \
    STORED(ColorRef, WandColor, 0)                                                                                               \
    STORED(TTransitionStyle, TransitionStyle, etsNone)                                                                           \
    OWN(int, TransitionEffect, 1000)                                                                                             \
    OWN(std::uint32_t, GradientStyle, 1000)                                                                                      \
    STORED(ColorRef, GradientStartColor, 16711680)                                                                               \
    STORED(ColorRef, GradientEndColor, 0)                                                                                        \
    OWN(std::uint32_t, GradientSteps, 16)                                                                                        \
    STORED(TPatternStyle, PatternStyle, epsSolid)                                                                                \
    STORED(ColorRef, PatternBackColor, 0)                                                                                        \
    STORED(ColorRef, PatternForeColor, 0)

// The frame drawn around the picture by DrawFrame.
#define PIX_FRAME_OPTIONS(STORED, OWN)                                                                                           \
    OWN(std::uint32_t, FrameThickness, 0)                                                                                        \
    OWN(ColorRef, FrameColor, 0)                                                                                                 \
    STORED(TFrameInnerStyle, FrameInnerStyle, fisInset)                                                                          \
    OWN(std::uint32_t, FrameInnerThickness, 0)                                                                                   \
    STORED(ColorRef, FrameInnerHiliteColor, 16777215)                                                                            \
    STORED(ColorRef, FrameInnerShadowColor, 8421504)                                                                             \
    STORED(TFrameOuterStyle, FrameOuterStyle, fosInset)                                                                          \
    OWN(std::uint32_t, FrameOuterThickness, 0)                                                                                   \
    STORED(ColorRef, FrameOuterHiliteColor, 16777215)                                                                            \
    STORED(ColorRef, FrameOuterShadowColor, 0)

// The shape DrawShape draws, its bands and shadow, and the background picture behind it.
#define PIX_SHAPE_OPTIONS(STORED, OWN)                                                                                           \
    STORED(int, ShapeLeft, 0)                                                                                                    \
    STORED(int, ShapeTop, 0)                                                                                                     \
    STORED(int, ShapeWidth, 0)                                                                                                   \
    STORED(int, ShapeHeight, 0)                                                                                                  \
    STORED(TShapeBackStyle, ShapeBackgroundStyle, sbsTransparent)                                                                \
    STORED(ColorRef, ShapeBorderColor, 0)                                                                                        \
    STORED(TShapeBorderStyle, ShapeBorderStyle, sbrTransparent)                                                                  \
    STORED(int, ShapeBorderThickness, 0)                                                                                         \
    STORED(TShapeInnerBandStyle, ShapeInnerBandStyle, sibNone)                                                                   \
    STORED(int, ShapeInnerBandThickness, 0)                                                                                      \
    STORED(ColorRef, ShapeInnerBandHiliteColor, 16777215)                                                                        \
    STORED(ColorRef, ShapeInnerBandShadowColor, 8421504)                                                                         \
    STORED(TShapeOuterBandStyle, ShapeOuterBandStyle, sobNone)                                                                   \
    STORED(int, ShapeOuterBandThickness, 0)                                                                                      \
    STORED(ColorRef, ShapeOuterBandHiliteColor, 16777215)                                                                        \
    STORED(ColorRef, ShapeOuterBandShadowColor, 8421504)                                                                         \
    STORED(ColorRef, ShadowColor, 0)                                                                                             \
    STORED(int, ShadowXDepth, 0)                                                                                                 \
    STORED(int, ShadowYDepth, 0)                                                                                                 \
    STORED(int, BackgroundImageLeft, 0)                                                                                          \
    STORED(int, BackgroundImageTop, 0)                                                                                           \
    STORED(int, BackgroundImageWidth, 0)                                                                                         \
    STORED(int, BackgroundImageHeight, 0)

// The text drawn on the picture: its colour, place, angle and style (the font is TextFont).
#define PIX_TEXT_OPTIONS(STORED, OWN)                                                                                            \
    /* The colour of TextFont (the framework's font carries its colour, Qt's does not). */                                       \
    STORED(ColorRef, TextFontColor, platform::clWindowText)                                                                      \
    STORED(TTextAlign, TextAlign, etaLeftTop)                                                                                    \
    STORED(int, TextLeft, 0)                                                                                                     \
    STORED(int, TextTop, 0)                                                                                                      \
    STORED(int, TextWidth, 0)                                                                                                    \
    STORED(int, TextHeight, 0)                                                                                                   \
    STORED(int, TextAngle, 0)                                                                                                    \
    STORED(TTextStyle, TextStyle, etsNormal)                                                                                     \
    STORED(bool, TextWordWrap, false)                                                                                            \
    STORED(ColorRef, TextHiliteColor, 16777215)

// The pen and fill of the drawing canvas.
#define PIX_DRAW_OPTIONS(STORED, OWN)                                                                                            \
    STORED(TPenMode, DrawMode, pmCopy)                                                                                           \
    STORED(ColorRef, DrawPenColor, 0)                                                                                            \
    STORED(TPenStyle, DrawPenStyle, psSolid)                                                                                     \
    STORED(int, DrawPenWidth, 1)                                                                                                 \
    STORED(ColorRef, DrawFillColor, 0)                                                                                           \
    STORED(TBrushStyle, DrawFillStyle, bsClear)                                                                                  \
    STORED(bool, DrawPersistence, false)

// The pan window: its title, look and painting.
#define PIX_PANWIN_OPTIONS(STORED, OWN)                                                                                          \
    OWN(QString, PanWinTitle, QStringLiteral("Pan Window"))                                                                      \
    OWN(ColorRef, PanWinRectColor, 255)                                                                                          \
    OWN(bool, PanWinSysMenu, true)                                                                                               \
    /* A cursor of the framework's list (0 the default, -3 the cross, -21 the hand, ...). */                                     \
    OWN(int, PanWinPointer, 0)                                                                                                   \
    OWN(TPaletteType, PanWinPaintPalette, ppAuto)                                                                                \
    OWN(TBitonalScaling, PanWinBitonalScaling, btsNormal)                                                                        \
    OWN(TPaintDither, PanWinPaintDither, pdOrdered)                                                                              \
    OWN(TPaintScaling, PanWinPaintScaling, psNormal)

// The magnifying glass: its painting and cursor.
#define PIX_MAGGLASS_OPTIONS(STORED, OWN)                                                                                        \
    OWN(TPaletteType, MagGlassPaintPalette, ppAuto)                                                                              \
    OWN(TBitonalScaling, MagGlassBitonalScaling, btsNormal)                                                                      \
    OWN(TPaintDither, MagGlassPaintDither, pdOrdered)                                                                            \
    OWN(TPaintScaling, MagGlassPaintScaling, psResample)                                                                         \
    OWN(int, MagGlassPointer, 0)

// How a picture is read from and written to the linked blob field.
#define PIX_DATAFIELD_OPTIONS(STORED, OWN)                                                                                       \
    STORED(int, DataLoadBits, 24)                                                                                                \
    STORED(int, DataSaveBits, 24)                                                                                                \
    STORED(int, DataSaveFormat, 5)                                                                                               \
    STORED(int, DataSaveQuality, -1)

// How a document (PDF) is rasterised into a picture.
#define PIX_DOCUMENT_OPTIONS(STORED, OWN)                                                                                        \
    OWN(int, PDFXResolution, 96)                                                                                                 \
    OWN(int, PDFYResolution, 96)                                                                                                 \
    OWN(int, PDFDisplayDepth, 24)                                                                                                \
    OWN(int, PDFTextAlpha, 4)                                                                                                    \
    OWN(int, PDFGraphicsAlpha, 1)                                                                                                \
    STORED(bool, PDFUseLibFonts, true)                                                                                           \
    OWN(int, RasterizeViewportWidth, 640)                                                                                        \
    OWN(int, RasterizeViewportHeight, 480)                                                                                       \
    OWN(int, RasterizeViewMode, 1)

#define PIX_OPTION_FIELD(Type, Name, Default) Type Name = Default;

struct PixBehaviourOptions {
    PIX_BEHAVIOUR_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixPaintOptions {
    PIX_PAINT_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixEffectOptions {
    PIX_EFFECT_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixFrameOptions {
    PIX_FRAME_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixShapeOptions {
    PIX_SHAPE_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixTextOptions {
    PIX_TEXT_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixDrawOptions {
    PIX_DRAW_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixPanWinOptions {
    PIX_PANWIN_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixMagGlassOptions {
    PIX_MAGGLASS_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixDataFieldOptions {
    PIX_DATAFIELD_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

struct PixDocumentOptions {
    PIX_DOCUMENT_OPTIONS(PIX_OPTION_FIELD, PIX_OPTION_FIELD)
};

#undef PIX_OPTION_FIELD

// Every group, as the control holds them.
struct PixOptions : PixBehaviourOptions,
                    PixPaintOptions,
                    PixEffectOptions,
                    PixFrameOptions,
                    PixShapeOptions,
                    PixTextOptions,
                    PixDrawOptions,
                    PixPanWinOptions,
                    PixMagGlassOptions,
                    PixDataFieldOptions,
                    PixDocumentOptions {};

// Every group's list in one, for the control's accessors.
#define PIX_ALL_OPTIONS(STORED, OWN)                                                                                             \
    PIX_BEHAVIOUR_OPTIONS(STORED, OWN)                                                                                           \
    PIX_PAINT_OPTIONS(STORED, OWN)                                                                                               \
    PIX_EFFECT_OPTIONS(STORED, OWN)                                                                                              \
    PIX_FRAME_OPTIONS(STORED, OWN)                                                                                               \
    PIX_SHAPE_OPTIONS(STORED, OWN)                                                                                               \
    PIX_TEXT_OPTIONS(STORED, OWN)                                                                                                \
    PIX_DRAW_OPTIONS(STORED, OWN)                                                                                                \
    PIX_PANWIN_OPTIONS(STORED, OWN)                                                                                              \
    PIX_MAGGLASS_OPTIONS(STORED, OWN)                                                                                            \
    PIX_DATAFIELD_OPTIONS(STORED, OWN)                                                                                           \
    PIX_DOCUMENT_OPTIONS(STORED, OWN)

// The control's accessors of a property (its getter, and the setter of a STORED one); they work on
// the control's options (fOpt) and have it repaint (invalidateIfAuto).
#define PIX_STORED_ACCESSORS(Type, Name, Default)                                                                                \
    Type Name() const { return fOpt.Name; }                                                                                      \
    void Set##Name(Type Value)                                                                                                   \
    {                                                                                                                            \
        fOpt.Name = Value;                                                                                                       \
        invalidateIfAuto();                                                                                                      \
    }
#define PIX_OWN_ACCESSORS(Type, Name, Default)                                                                                   \
    Type Name() const { return fOpt.Name; }                                                                                      \
    void Set##Name(Type Value);

} // namespace imaging
