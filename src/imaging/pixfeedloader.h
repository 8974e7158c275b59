#pragma once
// PixFeedLoader: the feed load of an image control and the download that feeds it. It keeps the
// feed (bytes that arrive in pieces, decoded into the control's bitmap list as they come), shows
// the first page as soon as it is decoded, and runs the download of an http or https address
// (BitmapDataPath) whose pieces it feeds in, telling the control's handlers how far it is and
// reporting a failed download as an error of the address.
#include "imaging/pixoptions.h"
#include "imaging/pixsources.h"
#include "imaging/pixstate.h"

#include <QByteArray>
#include <QString>

namespace imaging {

class PixFeedLoader {
public:
    // What the feed and the download ask of their control: its feed load, its notices and
    // events, and its name for a report.
    class Host {
    public:
        virtual ~Host() = default;
        virtual int StartFeedLoad(int Bits, int Page, int Pages) = 0;
        virtual int FeedLoad(const void* Buffer, qint64 Size) = 0;
        virtual int StopFeedLoad() = 0;
        virtual void SuspendMethodErrors() = 0;
        virtual void ResumeMethodErrors() = 0;
        virtual void DropList() = 0;
        virtual void ImageChanged() = 0;
        // OnStatus with percent, OnReadyStateChanged with state.
        virtual void Status(int percent) = 0;
        virtual void ReadyStateChanged(TReadyState state) = 0;
        virtual QString Name() const = 0;
    };

    // The parts of the control's state and options the feed and the download read and write.
    struct Parts {
        PixPictureState& Picture;
        PixFileState& File;
        PixRunState& Run;
        PixLookState& Look;
        const PixBehaviourOptions& Behaviour;
    };

    PixFeedLoader(Host& host, const Parts& parts) : host_(host), s_(parts) {}
    ~PixFeedLoader() { Release(); }
    PixFeedLoader(const PixFeedLoader&) = delete;
    PixFeedLoader& operator=(const PixFeedLoader&) = delete;

    // ---- the feed ----
    PixFeedSource& Feed() { return feed_; }
    bool FeedOpen() const { return feed_.IsOpen(); }
    // Shows the first page once it is decoded, while later ones may still arrive.
    void ShowFirstPage();
    // Closes the feed; the page being decoded goes with it.
    void CloseFeed();

    // ---- the download ----
    bool Downloading() const { return url_.Active(); }
    // Starts the download of address into a new feed load; PX_SUCCESS while it runs, else the
    // failure, with nothing left running.
    int StartDownload(const QString& address);
    // Ends a download under way: the feed closed, nothing kept.
    void StopDownload();
    // Lets go of the download and the feed without telling anyone (the control is going).
    void Release();

private:
    void started();
    void data(const QByteArray& data);
    void finished(int error);
    void reportFailure(int result, const QString& cause);

    Host& host_;
    Parts s_;
    PixFeedSource feed_;
    PixUrlSource url_;
};

} // namespace imaging
