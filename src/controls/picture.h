#pragma once
// Pictures named by item markup: THTMLPicture keeps a picture file's bytes and decodes them once;
// the picture cache of a list holds the pictures loaded from "file://" and "res://" sources, the
// picture container holds named pictures.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QPainter;
class QThreadPool;

namespace controls {

struct MetafileDrawing;
// Told on the window's thread when a metafile drawn in the background has come; true when the
// picture's size changed with it (it could not be drawn, or its size was not known before).
using PictureArrived = std::function<void(bool sizeChanged)>;
// The workers that the lists' metafiles are drawn on, one pool for the whole program.
QThreadPool& metafileDrawingPool();

// A picture that cannot be decoded; the text is one of the decoder's messages.
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest picture file a source may name (a thumbnail is a few kilobytes).
constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

// GIF frame markers: a graphic-control extension (0x21 0xF9 0x04, five more bytes) followed by
// an image descriptor (0x2C), all within the data.
namespace gif {
bool isGif(const QByteArray& data);
std::vector<qsizetype> frameMarkers(const QByteArray& data);
struct FrameInfo {
    int delay = -1; // hundredths of a second
    bool transparent = false;
    int disposal = -1;
};
FrameInfo frameInfo(const QByteArray& data, int frame); // frame is 1-based; -1 fields when absent
} // namespace gif

class THTMLPicture : public QObject, public std::enable_shared_from_this<THTMLPicture> {
    Q_OBJECT
public:
    explicit THTMLPicture(QObject* parent = nullptr);
    ~THTMLPicture() override;

    // "RES://name", "FILE://path" or a web address (which never yields a picture).
    void LoadFromSource(const QString& source);
    // Reads the whole file; any failure leaves the picture empty and is not reported.
    bool LoadFromFile(const QString& fileName);
    // The bytes become the data and are decoded; a decoding failure throws EPictureError.
    void LoadFromStream(const QByteArray* stream);
    void Assign(const THTMLPicture* source);
    void Clear();

    bool GetEmpty() const { return empty_; }
    // Size of the decoded picture at 96 dots per inch; 0 when not decoded.
    int GetWidth() const { return size_.isEmpty() ? 0 : size_.width(); }
    int GetHeight() const { return size_.isEmpty() ? 0 : size_.height(); }
    // The size layout uses: an animation's logical screen, else the picture's own.
    int displayWidth() const { return size_.isEmpty() ? 0 : screenWidth_ > 0 ? screenWidth_ : GetWidth(); }
    int displayHeight() const { return size_.isEmpty() ? 0 : screenHeight_ > 0 ? screenHeight_ : GetHeight(); }
    bool isDecoded() const { return !size_.isEmpty(); }
    // The pixels. Loading reads the header only; the pixels are decoded when first asked for
    // (a list of 2,000 thumbnails decodes the dozen it shows). Null when they cannot be decoded.
    const QImage& image() const;
    const QByteArray& data() const { return data_; }

    // Stretched into rect, or at its top-left in its own size converted to the device's
    // dots per inch. Nothing when empty or not decoded.
    void Draw(QPainter& canvas, const QRect& rect) const;

    QString source() const { return source_; }
    QString requestedAddress() const { return requested_; }
    bool Asynch = true;
    bool Stretch = false;
    QString cacheKey; // the source text a picture cache holds it under

    int Frame() const { return frame_; }
    void setFrame(int frame);
    int FrameCount();
    int frameX() const { return frameX_; }
    int frameY() const { return frameY_; }
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    bool frameTransparent() const { return transparent_; }
    int frameDisposal() const { return disposal_; }
    // One 100 ms step of an animation; true when the frame changed.
    bool AnimationTick();

    // Form streaming: the picture is its file's bytes, exactly as loaded. ReadData takes the rest
    // of the stream as the data and decodes it (a decoding failure throws EPictureError; no bytes
    // give an empty picture); WriteData and SaveToStream write the data, false when the write
    // does not reach its end.
    void ReadData(QIODevice& stream);
    [[nodiscard]] bool WriteData(QIODevice& stream) const { return SaveToStream(stream); }
    [[nodiscard]] bool SaveToStream(QIODevice& stream) const;

    // A web source loads in the background (TDownLoadThread) while Asynch is set; the markup
    // clears it before loading, so none starts there. Busy while a background load runs.
    bool busy() const { return busy_; }
    // The events of a background load. No web source is ever fetched, so none is fired.
    std::function<void(THTMLPicture* Sender, int err)> OnDownLoadError;
    std::function<void(THTMLPicture* Sender)> OnDownLoadComplete;
    std::function<void(THTMLPicture* Sender, bool& Cancel)> OnDownLoadCancel;
    std::function<void(THTMLPicture* Sender, quint32 dwSize, quint32 dwTotSize)> OnDownLoadProgress;

    // For a file source: when the file's size or time differs from what was loaded, the file is
    // loaded again (a thumbnail made anew under the same name). A file that has gone is kept.
    // The file is looked at once per event-loop turn at most (never in the turn it was loaded).
    bool refreshIfChanged();
    // The last decoding failure ("" after a good load).
    QString lastError() const { return error_; }

    // From now on a metafile is drawn on the worker pool: a load reads its header only and the
    // picture shows nothing until the drawing has come; then arrived is called (when it still
    // lives). The other formats decode as before.
    void drawInBackground(std::weak_ptr<PictureArrived> arrived);
    // True while a metafile of this picture is being drawn in the background.
    bool drawing() const { return drawing_ != nullptr; }

signals:
    void OnChange();
    void OnFrameChange();

private:
    friend class TDownLoadThread;
    void decode(); // throws EPictureError
    void resetAnimation();
    void startDrawing(const QByteArray& metafile);
    void dropDrawing();
    void metafileArrived(const std::shared_ptr<MetafileDrawing>& drawing);

    QByteArray data_;
    bool empty_ = true;
    mutable QImage decoded_;
    mutable QSize size_;
    mutable QByteArray pending_; // the file image whose pixels are still to be decoded
    QString source_, requested_, error_;
    QString fileName_; // the file a "file://" source loaded from
    qint64 fileSize_ = -1;
    QDateTime fileTime_;
    quint64 checkedTurn_ = 0; // the event-loop turn the file was last looked at
    int frameCount_ = -1, frame_ = 1, nextChange_ = -1, ticks_ = -1;
    int frameX_ = 0, frameY_ = 0, frameW_ = 0, frameH_ = 0, screenWidth_ = 0, screenHeight_ = 0;
    bool transparent_ = false;
    int disposal_ = 0;
    bool busy_ = false;
    bool background_ = false;
    std::weak_ptr<PictureArrived> arrived_;
    std::shared_ptr<MetafileDrawing> drawing_; // the metafile being drawn for this picture
};

// The background load of a web source into a picture. Web sources are not fetched: its work is
// empty, it ends at once and leaves the picture empty, clears the picture's busy flag and frees
// itself.
class TDownLoadThread : public QThread {
    Q_OBJECT
public:
    explicit TDownLoadThread(THTMLPicture* picture);

protected:
    void run() override {}

private:
    QPointer<THTMLPicture> picture_;
};

using PicturePtr = std::shared_ptr<THTMLPicture>;

// The pictures a list control loaded from sources, found by their exact source text.
class THTMLPictureCache {
public:
    PicturePtr AddPicture(const QString& source);
    // The pictures added from now on draw their metafiles in the background (a list's, so that
    // the list goes on meanwhile); arrived is called for each as it comes.
    void drawInBackground(PictureArrived arrived);
    PicturePtr FindPicture(const QString& source) const; // none when absent
    int Count() const { return int(items_.size()); }
    PicturePtr Items(int index) const;
    bool AnimateAll();
    // Drops the pictures that nothing outside the cache holds any more.
    int dropUnused();
    // Counts the pictures loaded again because their file changed, so that a list can measure
    // its rows again when a picture may have changed size.
    int reloads() const { return reloads_; }
    void noteReload() { ++reloads_; }
    void Clear();

private:
    std::vector<PicturePtr> items_;
    QHash<QString, THTMLPicture*> bySource_;
    int reloads_ = 0;
    std::shared_ptr<PictureArrived> arrived_;
};

class TPictureItem {
public:
    TPictureItem();
    void Assign(const TPictureItem& other);
    THTMLPicture* Picture() const { return picture_.get(); }
    PicturePtr picturePtr() const { return picture_; }
    QString Name;
    int Tag = 0;

private:
    PicturePtr picture_;
};

class TPictureCollection {
public:
    TPictureItem& Add();
    int Count() const { return int(items_.size()); }
    TPictureItem& Items(int index) { return *items_.at(std::size_t(index)); }
    const TPictureItem& Items(int index) const { return *items_.at(std::size_t(index)); }
    void Clear() { items_.clear(); }
    bool AnimateAll();

private:
    std::vector<std::unique_ptr<TPictureItem>> items_;
};

// Named pictures referred to by a source without ":".
class TPictureContainer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TPictureCollection Items;
    THTMLPicture* FindPicture(const QString& name) const;
    PicturePtr findPicturePtr(const QString& name) const;
};

} // namespace controls
