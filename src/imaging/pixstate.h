#pragma once
// PixState: what an image control knows of its picture and its view, in one value the control
// owns: the current bitmap with its list and cached attributes, its selection and floaters, the
// picture's place (the viewport and the scroll bars), the composed frame, the results and busy
// state, the file last loaded, the rubber band and the zoom-in capture. Each part is a struct of
// its own, so that a part of the control is handed the parts it works on and nothing more.
#include "imaging/pixpanwin.h"
#include "imaging/pixregioneditor.h"
#include "imaging/pixtypes.h"
#include "imaging/pixviewport.h"
#include "sdk/sdk.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class QTimer;

namespace imaging {

using sdk::SdkBitmapHandle;
using sdk::SdkBitmapListHandle;

// The current picture, the list it came from, its cached attributes and the selection over it.
struct PixPictureState {
    PixPictureState() = default;
    PixPictureState(const PixPictureState&) = delete;
    PixPictureState& operator=(const PixPictureState&) = delete;

    SdkBitmapHandle Bitmap;
    bool HasImage = false;
    SdkBitmapListHandle List = nullptr;
    int ListCount = 0;
    int ListIndex = 0;
    SdkBitmapHandle Backup;
    // the selection and the floaters over the picture
    PixRegionEditor Regions{Bitmap};

    // cached attributes
    int BitsPerPixel = 0, BytesPerLine = 0, Order = 0;
    int BitmapWidth = 0, BitmapHeight = 0;
    int XResolution = 0, YResolution = 0;
    bool TransparentBitmap = false;
    int ViewPerspective = 0;
};

// Where the picture lies in the client area and how it is scrolled.
struct PixLayoutState {
    PixViewport View;
    QScrollBar* HorzBar = nullptr;
    QScrollBar* VertBar = nullptr;
    bool LayoutInProgress = false;
    bool Scrolling = false;
    bool PaletteDirty = false;
    sdk::PxPaintPalette PaintPaletteColors; // the display palette; empty on a display of more than 8 bits
    bool ReadingForm = false;
};

// The composed frame and the passes of the paint under way.
struct PixPaintState {
    QImage Frame;
    bool FrameDirty = true;
    bool InPaint = false;
    std::uint32_t PassCounter = 1;
    bool ShowingEffectStep = false;
    bool EffectPaintQueued = false;
};

// The results of the control's operations and whether one is running.
struct PixRunState {
    int LastResult = 1;
    bool SavedMethodErrors = true;
    int BusyDepth = 0;
    bool Processing = false;
    bool Loading = false;
    bool Destroying = false;
    std::int64_t RowsDone = 0;
    std::exception_ptr HandlerError;
    int PagesDelivered = 0;
};

// The file last loaded and the load under way.
struct PixFileState {
    const SdkBitmapHandle* LoadingPage = nullptr; // the page being decoded, shown while it loads
    int LoadingRows = 0;
    QString FileName;
    sdk::PxFileInfo FileInfo;
    sdk::PxLoadInfo LoadInfo;
    bool FileAnimated = false;
    bool LoopForever = false;
    std::vector<sdk::PxLayerInfo> LayerInfo;
    bool DataFieldModified = false;
};

// The rubber band, the zoom-in capture and the mouse held by the control.
struct PixPointerState {
    QPoint RubberAnchor;
    QRect RubberRect;
    bool RubberActive = false;
    bool RubberShown = false;
    QPoint RubberScrollStart;
    QRect ZoomInRect;
    QTimer* ZoomInTimer = nullptr;
    std::unique_ptr<TZoomInFrame> ZoomInFrame;
    bool ZoomInDragging = false;
    bool MouseCaptured = false;
};

// The look of the window, its text, menu and pan window, and the download.
struct PixLookState {
    bool Ctl3D = true;
    bool ParentCtl3D = false;
    sdk::PxVersionInfo VersionInfo;
    QFont TextFont;
    QPointer<QMenu> PopupMenu;
    int PanWinX = 0, PanWinY = 0, PanWinWidth = 150, PanWinHeight = 150;
    QIcon PanWinIcon;
    QString BitmapDataPath;
    TReadyState ReadyState = rsComplete;
};

struct PixState : PixPictureState, PixLayoutState, PixPaintState, PixRunState, PixFileState, PixPointerState, PixLookState {};

} // namespace imaging
