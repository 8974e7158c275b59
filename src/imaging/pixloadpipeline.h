#pragma once
// PixLoadPipeline: the steps every load of an image control runs through, whatever the picture
// comes from. It hands the engine the band callback that counts the pages and rows, reports the
// progress and the finished pages, paints the first page while it loads and steps an animation
// that plays as it loads; it hands the load-information handler's values to the engine; after
// the read it makes the first page (or the playback's frames) the control's picture and ends
// the load with the notices and the report. A save's rows are counted and reported the same way.
#include "imaging/pixanimator.h"
#include "imaging/pixoptions.h"
#include "imaging/pixstate.h"
#include "sdk/sdk.h"

#include <QString>
#include <cstdint>

namespace imaging {

class PixLoadPipeline {
public:
    // What a load asks of its control: its layout and paint, its events, the playback bitmap,
    // the notices after the read and the report.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void ScrollToOrigin() = 0;
        virtual void UpdateLayout() = 0;
        virtual void Refresh() = 0;
        // A handler's exception is kept for the caller; the engine is told to stop.
        virtual int StopForHandlerError() = 0;
        virtual void RethrowHandlerError() = 0;
        // OnStatus with percent, OnFilePage.
        virtual void Status(int percent) = 0;
        virtual void FilePage() = 0;
        // OnLoadInfo: whether a handler is set, and the event.
        virtual bool LoadInfoWanted() const = 0;
        virtual void LoadInfoEvent() = 0;
        virtual void AnimationStep() = 0;
        virtual int CreatePlaybackBitmap() = 0;
        virtual void ResetAttributesAndRects() = 0;
        virtual void DropList() = 0;
        virtual void ImageChanged() = 0;
        virtual void DataModified() = 0;
        virtual int CheckMethodResult(const QString& methodName, int result) = 0;
    };

    // The parts of the control's state and options a load reads and writes.
    struct Parts {
        PixPictureState& Picture;
        PixLayoutState& Layout;
        PixFileState& File;
        PixRunState& Run;
        PixAnimator& Anim;
        const PixBehaviourOptions& Behaviour;
        const PixPaintOptions& Paint;
    };

    PixLoadPipeline(Host& host, const Parts& parts) : host_(host), s_(parts) {}
    PixLoadPipeline(const PixLoadPipeline&) = delete;
    PixLoadPipeline& operator=(const PixLoadPipeline&) = delete;

    // Puts the control's load-information handler in force for one load.
    class InfoScope {
    public:
        explicit InfoScope(PixLoadPipeline& pipeline);
        ~InfoScope();
        InfoScope(const InfoScope&) = delete;
        InfoScope& operator=(const InfoScope&) = delete;

    private:
        sdk::PxLoadInfoCallback previous;
    };

    sdk::PxLoadCallback PageCallback(int Pages, bool paintWhileLoad);
    int ShowLoadedPages(int result);
    int StartLoaderPlayback(int Bits);
    int FinishLoaderPlayback(int result, int* playFrom);
    int Finish(const QString& methodName, int result);
    // The row source of a save of source, with the progress and the stop of a load.
    sdk::PxRowCallback SaveRowCallback(const sdk::SdkBitmapHandle* source);

private:
    int onBandChecked(const sdk::PxLoadBand& band, unsigned pageLimit, bool paintWhileLoad);
    int onBand(const sdk::PxLoadBand& band, unsigned pageLimit, bool paintWhileLoad);
    void paintWhileLoading(const sdk::PxLoadBand& band);
    int loadInfo(sdk::PxLoadInfo* record);
    int saveRowChecked(const sdk::SdkBitmapHandle* source, int y, std::uint8_t* buffer, int bytes);
    int saveRow(const sdk::SdkBitmapHandle* source, int y, std::uint8_t* buffer, int bytes);

    Host& host_;
    Parts s_;
};

} // namespace imaging
