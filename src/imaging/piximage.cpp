// TPixImage: creation, destruction, results and errors, the property setters and the
// process-wide status callback.

#include "imaging/pixhosts.h"
#include "imaging/statusstack.h"
#include "sdk/effectpaint.h"
#include "platform/rounding.h"

#include <QScrollBar>
#include <QTimer>

namespace imaging {

// ---- process-wide state ----

ProcessState& processState()
{
    static ProcessState state;
    return state;
}

StatusScope::StatusScope(TPixImage* control, PixRunState& run, bool installCallback)
    : run_(run), previous_(processState().current), installed_(installCallback)
{
    ++run_.BusyDepth;
    processState().current = control;
    if (installed_) previousCallback_ = sdk::PX_SetStatusCallBack(&TPixImage::StatusCallback);
}

StatusScope::~StatusScope()
{
    if (installed_) sdk::PX_SetStatusCallBack(std::move(previousCallback_));
    processState().current = previous_;
    --run_.BusyDepth;
    if (!processState().current) processState().abortRequest = false;
}

bool TPixImage::Animating() const { return fParts->Anim.Playing; }
QTimer* TPixImage::AnimationTimer() const { return fParts->AnimTimer; }
bool TPixImage::FeedLoadOpen() const { return fParts->Feeds.FeedOpen(); }
bool TPixImage::Dragging() const { return fParts->Dragger.Dragging(); }
void TPixImage::Wait(std::uint32_t ms, bool processMessages) { PixEffectPainter::Wait(ms, processMessages); }

TPixImage* TPixImage::CurrentControl() { return processState().current; }
bool TPixImage::AbortRequested() { return processState().abortRequest; }
bool TPixImage::Aborted() { return processState().aborted; }

int TPixImage::StatusCallback(int percent)
{
    ProcessState& s = processState();
    TPixImage* control = s.current;
    if (!control) {
        s.abortRequest = false;
        s.aborted = true;
        return 1;
    }
    if (control->fOpt.EnableProgressEvent) {
        if (control->OnStatus) {
            try {
                control->OnStatus(control, percent);
            } catch (...) {
                return control->stopForHandlerError();
            }
        }
        return 1;
    }
    if (s.abortRequest) {
        s.abortRequest = false;
        s.aborted = true;
        return 0;
    }
    return 1;
}

// An exception from an event handler never passes through the engine: it stops the
// operation, which then raises it once the engine has returned.
int TPixImage::stopForHandlerError()
{
    if (!fState.HandlerError) fState.HandlerError = std::current_exception();
    processState().aborted = true;
    return 0;
}

void TPixImage::rethrowHandlerError()
{
    if (!fState.HandlerError) return;
    std::exception_ptr error = fState.HandlerError;
    fState.HandlerError = nullptr;
    std::rethrow_exception(error);
}

// ---- creation and destruction ----

TPixImage::Parts::Parts(TPixImage& control, Hosts& hosts, PixState& state, PixOptions& opt)
    : ScrollBars(control, state.View, hosts), Place(control, hosts), Dragger(control, hosts),
      Loads(hosts, {state, state, state, state, Anim, opt, opt}), Effects(hosts, {state, state, state, state, opt, opt, opt}),
      Feeds(hosts, {state, state, state, state, opt}), Selection(hosts, {state, state, state, state, state, opt, opt}),
      Canvases(state.View, hosts), PanGlass(control, state.View, hosts)
{
}

TPixImage::TPixImage(QWidget* parent)
    : QWidget(parent), fHosts(std::make_unique<Hosts>(*this)), fParts(std::make_unique<Parts>(*this, *fHosts, fState, fOpt))
{
    setFocusPolicy(Qt::ClickFocus);
    // Mouse moves reach OnMouseMove with or without a button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    fState.TextFont = font();
    fState.HorzBar = new QScrollBar(Qt::Horizontal, this);
    fState.VertBar = new QScrollBar(Qt::Vertical, this);
    fState.HorzBar->hide();
    fState.VertBar->hide();
    fState.HorzBar->setFocusPolicy(Qt::NoFocus);
    fState.VertBar->setFocusPolicy(Qt::NoFocus);
    fParts->ScrollBars.Attach(fState.HorzBar, fState.VertBar);
    fState.View.Horz.Attach(this, sbHorizontal);
    fState.View.Vert.Attach(this, sbVertical);
    fState.ZoomInTimer = new QTimer(this);
    fState.ZoomInTimer->setSingleShot(true);
    connect(fState.ZoomInTimer, &QTimer::timeout, this, &TPixImage::ZoomInCapture);
    fDataLink = std::make_unique<platform::TFieldDataLink>([this] { LoadFromDataField(); }, [this] { updateDataField(); });
    fParts->AnimTimer = new QTimer(this);
    fParts->AnimTimer->setInterval(0);
    connect(fParts->AnimTimer, &QTimer::timeout, this, &TPixImage::AnimationStep);
    sdk::PX_VersionInfo(&fState.VersionInfo);
    processState().abortRequest = false;
    processState().aborted = false;
    sdk::PX_InitBitmap(&fState.Bitmap, 0, 0, 0);
    sdk::PX_InitBitmap(&fState.Backup, 0, 0, 0);
    resize(150, 150);
}

TPixImage::~TPixImage()
{
    fState.Destroying = true;
    fParts->Selection.StopOutline();
    fParts->Canvases.Drop();
    SetEnableProgressEvent(false);
    stopPlayback();
    fParts->Feeds.Release();
    fDataLink.reset();
    fState.HasImage = false;
    sdk::PX_DestroyBitmapList(&fState.List);
    sdk::PX_FreeBitmap(&fState.Bitmap);
    sdk::PX_FreeBitmap(&fState.Backup);
    fState.View.Horz.Detach();
    fState.View.Vert.Detach();
}

// ---- results and errors ----

QString TPixImage::GetLastErrorText() const { return sdk::ErrorCodeMessage(fState.LastResult); }

int TPixImage::CheckMethodResult(const QString& methodName, int result) { return CheckMethodResult(methodName, result, true); }

int TPixImage::CheckMethodResult(const QString& methodName, int result, bool report)
{
    fState.LastResult = result;
    if (result != 1 && fOpt.EnableMethodErrors && report)
        throw EPixImageError(sdk::formatMethodError(objectName(), result, methodName));
    return result;
}

void TPixImage::RaiseMethodError(const QString& methodName, int code)
{
    fState.LastResult = code;
    throw EPixImageError(sdk::formatMethodError(objectName(), code, methodName));
}

void TPixImage::SuspendMethodErrors()
{
    fState.SavedMethodErrors = fOpt.EnableMethodErrors;
    fOpt.EnableMethodErrors = false;
}

void TPixImage::ResumeMethodErrors() { fOpt.EnableMethodErrors = fState.SavedMethodErrors; }

void TPixImage::raiseNotAllocated(const QString& methodName)
{
    fState.LastResult = sdk::PXERR_BADBITMAP;
    throw EPixImageError(sdk::formatNotAllocated(objectName(), methodName));
}

void TPixImage::raiseProperty(const QString& text) { throw EPixImageError(objectName() + " \n" + text); }

void TPixImage::raiseInvalidValue(const QString& propertyName)
{
    fState.LastResult = sdk::PXERR_BADPARAM;
    throw EPixImageError(QStringLiteral("%1 \n %2: Invalid value passed.").arg(objectName(), propertyName));
}

void TPixImage::busyCheck()
{
    if (fParts->Anim.Playing) RaiseMethodError(QStringLiteral("Animation"), sdk::PXERR_UNSUPPORTED);
    if (fState.Processing || fState.BusyDepth > 0 || fParts->Feeds.FeedOpen())
        RaiseMethodError(QStringLiteral("Processing not allowed"), 0);
}

void TPixImage::invalidateIfAuto()
{
    fState.FrameDirty = true;
    if (fOpt.AutoRepaint) update();
}

// ---- property setters ----

void TPixImage::SetAutoFloater(bool Value)
{
    if (Value == fOpt.AutoFloater) return;
    if (Value) {
        SetFloaterVisible(false);
        fParts->Selection.DropAutoFloater();
        fState.Regions.ClearFloater();
    } else {
        fParts->Selection.DropAutoFloater();
        fOpt.EnableFloater = false;
    }
    fOpt.AutoFloater = Value;
}

void TPixImage::SetEnableFloater(bool Value)
{
    if (fState.Regions.Dragging || !fOpt.AutoFloater) {
        fState.LastResult = 0;
        return;
    }
    if (!Value) fParts->Selection.DropAutoFloater();
    fOpt.EnableFloater = Value;
}

void TPixImage::SetAutoRepaint(bool Value)
{
    fOpt.AutoRepaint = Value;
    if (Value) invalidateIfAuto();
}

void TPixImage::SetAutoScroll(bool Value)
{
    fOpt.AutoScroll = Value;
    if (fState.HasImage) {
        if (Value) {
            fState.View.KeepWithinLimits();
            fParts->ScrollBars.Sync();
        } else {
            fParts->ScrollBars.Set(fState.View.Horz, 0);
            fParts->ScrollBars.Set(fState.View.Vert, 0);
        }
    }
    UpdateLayout();
    fState.LastResult = 1;
    invalidateIfAuto();
}

void TPixImage::SetAutoSetRects(bool Value)
{
    const bool switchedOn = Value && !fOpt.AutoSetRects;
    fOpt.AutoSetRects = Value;
    if (switchedOn) {
        fState.View.ShowWholeBitmap(QSize(fState.BitmapWidth, fState.BitmapHeight));
        UpdateLayout();
    }
    invalidateIfAuto();
}

void TPixImage::SetAutoSize(bool Value)
{
    fOpt.AutoSize = Value;
    UpdateLayout();
    invalidateIfAuto();
}

void TPixImage::SetCenterImage(bool Value)
{
    fOpt.CenterImage = Value;
    UpdateLayout();
    invalidateIfAuto();
}

void TPixImage::SetBackColor(ColorRef Value)
{
    fOpt.BackColor = Value;
    fState.LastResult = 1;
    fState.FrameDirty = true;
    update();
}

void TPixImage::SetTransparent(bool Value)
{
    if (Value == fOpt.Transparent) return;
    if (Value) SetAutoScroll(false);
    fOpt.Transparent = Value;
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    invalidateIfAuto();
}

void TPixImage::SetHScrollStep(int Value)
{
    if (Value < 1) {
        fState.LastResult = 0;
        throw ERangeError(objectName() + QStringLiteral(" \nHScrollStep: Scroll step out of range."));
    }
    fParts->ScrollBars.ScrollToOrigin();
    fOpt.HScrollStep = Value;
    SetPaintSizeMode(fOpt.PaintSizeMode);
    fState.LastResult = 1;
}

void TPixImage::SetVScrollStep(int Value)
{
    if (Value < 1) {
        fState.LastResult = 0;
        throw ERangeError(objectName() + QStringLiteral(" \nVScrollStep: Scroll step out of range."));
    }
    fParts->ScrollBars.ScrollToOrigin();
    fOpt.VScrollStep = Value;
    SetPaintSizeMode(fOpt.PaintSizeMode);
    fState.LastResult = 1;
}

void TPixImage::SetEnableProgressEvent(bool Value)
{
    if (Value)
        processState().abortRequest = false;
    else if (fState.BusyDepth > 0)
        processState().abortRequest = true;
    fOpt.EnableProgressEvent = Value;
}

void TPixImage::SetDropFilesAllowed(bool Value)
{
    if (Value != fOpt.DropFilesAllowed) setAcceptDrops(Value);
    fOpt.DropFilesAllowed = Value;
    fState.LastResult = 1;
}

void TPixImage::SetPaintSizeMode(TPaintSizeMode Value)
{
    fOpt.PaintSizeMode = Value;
    if (Value == smNormal) {
        fParts->ScrollBars.ScrollToOrigin();
        fState.View.ResetZoom(QSize(fState.BitmapWidth, fState.BitmapHeight));
    }
    UpdateLayout();
    invalidateIfAuto();
}

int TPixImage::PaintZoomFactor() const { return fState.View.ZoomFactor(fOpt.PaintSizeMode); }

void TPixImage::SetPaintZoomFactor(int Value)
{
    if (Value < 0) {
        fState.LastResult = sdk::PXERR_BADPARAM;
        raiseProperty(QStringLiteral("PaintZoomFactor: Invalid value passed."));
    }
    if (!fState.ReadingForm) fOpt.PaintSizeMode = smZoom;
    fState.View.SetZoomFactor(Value);
    SetPaintSizeMode(fOpt.PaintSizeMode);
}

void TPixImage::SetPaintSizeUseDPI(bool Value)
{
    fOpt.PaintSizeUseDPI = Value;
    UpdateLayout();
    invalidateIfAuto();
}

void TPixImage::SetPaintDither(TPaintDither Value)
{
    fOpt.PaintDither = Value;
    fState.LastResult = 1;
    invalidateIfAuto();
}

void TPixImage::SetPaintPalette(TPaletteType Value)
{
    fOpt.PaintPalette = Value;
    fState.PaletteDirty = true;
    invalidateIfAuto();
}

void TPixImage::SetPaintScaling(TPaintScaling Value)
{
    fOpt.PaintScaling = Value;
    fState.LastResult = 1;
    invalidateIfAuto();
}

void TPixImage::SetBitonalScaling(TBitonalScaling Value)
{
    fOpt.BitonalScaling = Value;
    fState.LastResult = 1;
    invalidateIfAuto();
}

void TPixImage::SetTabStop(bool Value)
{
    fOpt.TabStop = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TPixImage::SetPaintContrast(int Value)
{
    fOpt.PaintContrast = Value;
    fState.PaletteDirty = true;
    invalidateIfAuto();
}

void TPixImage::SetPaintGamma(int Value)
{
    fOpt.PaintGamma = Value;
    fState.PaletteDirty = true;
    invalidateIfAuto();
}

void TPixImage::SetPaintIntensity(int Value)
{
    fOpt.PaintIntensity = Value;
    fState.PaletteDirty = true;
    invalidateIfAuto();
}

void TPixImage::SetPaintRgnOnly(bool Value)
{
    fOpt.PaintRgnOnly = Value;
    if (fOpt.AutoRepaint) Refresh();
    fState.LastResult = 1;
}

using sdk::isEffectCode;

void TPixImage::SetPaintEffect(int Value)
{
    if (!isEffectCode(Value)) raiseProperty(QStringLiteral("PaintEffect: Invalid Property value"));
    fOpt.PaintEffect = Value;
    invalidateIfAuto();
}

void TPixImage::SetTransitionEffect(int Value)
{
    if (!isEffectCode(Value)) raiseProperty(QStringLiteral("TransitionEffect: Invalid Property value"));
    fOpt.TransitionEffect = Value;
    invalidateIfAuto();
}

void TPixImage::SetEffectGrain(std::uint32_t Value)
{
    if (Value < 1 || Value > 256) raiseProperty(QStringLiteral("EffectGrain: Invalid Property value."));
    fOpt.EffectGrain = Value;
}

void TPixImage::SetPaintMaxPasses(std::uint32_t Value)
{
    if (Value < 1 || Value > 64) raiseProperty(QStringLiteral("PaintMaxPasses: Invalid Property value."));
    fOpt.PaintMaxPasses = Value;
    invalidateIfAuto();
}

void TPixImage::SetGradientSteps(std::uint32_t Value)
{
    if (Value < 2 || Value > 265) raiseProperty(QStringLiteral("GradientSteps: Invalid Property value."));
    fOpt.GradientSteps = Value;
}

void TPixImage::SetGradientStyle(std::uint32_t Value)
{
    if (Value > 0x7FFFFFFFu || !sdk::isGradientCode(static_cast<int>(Value)))
        raiseProperty(QStringLiteral("GradientStyle: Invalid Property value"));
    fOpt.GradientStyle = Value;
    fState.LastResult = 1;
}

void TPixImage::setBorderThickness(std::uint32_t& field, std::uint32_t value)
{
    field = value;
    UpdateLayout();
    invalidateIfAuto();
}

void TPixImage::SetFrameThickness(std::uint32_t Value) { setBorderThickness(fOpt.FrameThickness, Value); }
void TPixImage::SetFrameInnerThickness(std::uint32_t Value) { setBorderThickness(fOpt.FrameInnerThickness, Value); }
void TPixImage::SetFrameOuterThickness(std::uint32_t Value) { setBorderThickness(fOpt.FrameOuterThickness, Value); }

void TPixImage::SetFrameColor(ColorRef Value)
{
    fOpt.FrameColor = Value;
    Refresh();
}

void TPixImage::SetPDFXResolution(int Value)
{
    if (Value < 0) raiseInvalidValue(QStringLiteral("PDFXResolution"));
    fOpt.PDFXResolution = Value;
}

void TPixImage::SetPDFYResolution(int Value)
{
    if (Value < 0) raiseInvalidValue(QStringLiteral("PDFYResolution"));
    fOpt.PDFYResolution = Value;
}

void TPixImage::SetPDFDisplayDepth(int Value)
{
    if (Value != 1 && Value != 4 && Value != 8 && Value != 24) raiseInvalidValue(QStringLiteral("PDFDisplayDepth"));
    fOpt.PDFDisplayDepth = Value;
}

void TPixImage::SetPDFTextAlpha(int Value)
{
    if (Value != 1 && Value != 2 && Value != 4) raiseInvalidValue(QStringLiteral("PDFTextAlpha "));
    fOpt.PDFTextAlpha = Value;
}

void TPixImage::SetPDFGraphicsAlpha(int Value)
{
    if (Value != 1 && Value != 2 && Value != 4) raiseInvalidValue(QStringLiteral("PDFGraphicsAlpha"));
    fOpt.PDFGraphicsAlpha = Value;
}

void TPixImage::SetRasterizeViewportWidth(int Value)
{
    if (Value < 0) raiseInvalidValue(QStringLiteral("RasterizeViewportWidth"));
    fOpt.RasterizeViewportWidth = Value;
}

void TPixImage::SetRasterizeViewportHeight(int Value)
{
    if (Value < 0) raiseInvalidValue(QStringLiteral("RasterizeViewportHeight"));
    fOpt.RasterizeViewportHeight = Value;
}

void TPixImage::SetRasterizeViewMode(int Value)
{
    if (Value < 0 || Value > 3) raiseInvalidValue(QStringLiteral("RasterizeViewMode"));
    fOpt.RasterizeViewMode = Value;
}

} // namespace imaging
