// The MPEG encoder plug-in over FFmpeg's libraries: JPEG frames and a PCM soundtrack of the
// encoder work folder become one MPEG program stream.
#include "output/video/mpdxplugin.h"

#include "util/orderedwork.h"
#include "util/riffchunks.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The frame list counts in 25ths of a second, whatever the norm.
constexpr int FrameListRate = 25;
constexpr int SampleRate = 44100;
// How many pictures are read and converted ahead of the video encoder, and how many audio frames
// are encoded ahead of the multiplex.
constexpr int PicturesAhead = 8;
constexpr int SoundAhead = 64;

std::string g_folder;
std::string g_output;
std::string g_error;

int fail(const std::string& message)
{
    g_error = message;
    return -1;
}

std::string avError(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// The soundtrack: 16-bit stereo PCM at 44,100 Hz; anything else is refused. The samples are
// read from the file as the encoder needs them.
struct Pcm {
    QFile file;
    qint64 dataStart = 0;
    qint64 frameCount = 0;

    // Reads up to n sample frames from frame `first` into out; the rest stays as it is.
    qint64 read(qint64 first, qint64 n, char* out)
    {
        const qint64 have = qBound<qint64>(qint64(0), frameCount - first, n);
        if (have <= 0 || !file.seek(dataStart + first * 4)) return 0;
        const qint64 got = file.read(out, have * 4);
        return got > 0 ? got / 4 : 0;
    }
};

bool readWave(const QString& path, Pcm& out, std::string& error)
{
    QFile& f = out.file;
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path.toStdString();
        return false;
    }
    if (!riff::isRiffForm(f.read(12), "WAVE")) {
        error = "not a wave file: " + path.toStdString();
        return false;
    }
    bool haveFormat = false, found = false, badFormat = false;
    const qint64 fileSize = f.size();
    riff::forEachChunk(f, 12, fileSize, [&](const riff::ChunkHeader& chunk) {
        if (chunk.id == "fmt " && chunk.size >= riff::WaveFormat::RecordSize) {
            const std::optional<riff::WaveFormat> fmt = riff::readWaveFormat(f, chunk);
            if (!fmt) return false;
            if (fmt->formatTag != 1 || fmt->channels != 2 || fmt->sampleRate != SampleRate || fmt->bitsPerSample != 16) {
                badFormat = true;
                return false;
            }
            haveFormat = true;
        } else if (chunk.id == "data") {
            if (!haveFormat) return false;
            out.dataStart = chunk.dataOffset;
            out.frameCount = qMin<qint64>(chunk.size, fileSize - chunk.dataOffset) / 4;
            found = true;
            return false;
        }
        return true;
    });
    if (badFormat) {
        error = "the soundtrack is not 44,100 Hz 16-bit stereo PCM";
        return false;
    }
    if (found) return true;
    error = "no wave data in " + path.toStdString();
    return false;
}

// The frames in play order with the number of video frames each is held.
struct FramePlan {
    QStringList files;
    QList<int> holds;
    qint64 total = 0;
};

bool readPlan(const QString& folder, FramePlan& plan, std::string& error)
{
    QFile list(folder + QStringLiteral("Test_quantity.nno"));
    if (!list.open(QIODevice::ReadOnly)) {
        error = "frame list Test_quantity.nno missing";
        return false;
    }
    QMap<QString, int> holds;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty()) continue;
        const int star = line.lastIndexOf(u'*');
        bool ok = false;
        const int count = star > 0 ? line.mid(star + 1).trimmed().toInt(&ok) : 0;
        if (!ok || count < 1 || count > 100000) {
            error = "bad line in the frame list: " + line.toStdString();
            return false;
        }
        QString name = line.left(star).trimmed();
        name = name.mid(qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
        holds.insert(name.toLower(), count);
    }
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("Test_*.jpg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const int hold = holds.value(name.toLower(), 1);
        plan.files << folder + name;
        plan.holds << hold;
        plan.total += hold;
    }
    if (plan.files.isEmpty()) {
        error = "no frames in the encoder folder";
        return false;
    }
    return true;
}

// The four standard streams, told apart by the frame size.
struct StreamFormat {
    int width, height;
    bool videoCd;    // MPEG-1 in the video CD multiplex; otherwise MPEG-2 for a super video CD
    AVRational rate; // frames per second of the norm
    int gop;
};
constexpr StreamFormat Formats[] = {
    {352, 288, true, {25, 1}, 15},        // video CD, PAL
    {352, 240, true, {30000, 1001}, 18},  // video CD, NTSC
    {480, 576, false, {25, 1}, 15},       // super video CD, PAL
    {480, 480, false, {30000, 1001}, 18}, // super video CD, NTSC
};

// The pixel aspect that makes a frame fill the 4:3 screen (12:11 for PAL video CD, 10:11 for
// NTSC, 8:5 and 4:3 for super video CD). MPEG-1 has only a table of pixel aspects, so a video CD
// gets the nearest one.
AVRational pixelAspect(const StreamFormat& f)
{
    AVRational aspect{1, 1};
    av_reduce(&aspect.num, &aspect.den, qint64(MpdxDisplayAspectWidth) * f.height, qint64(MpdxDisplayAspectHeight) * f.width,
              1 << 16);
    return aspect;
}

const StreamFormat* formatFor(int width, int height)
{
    for (const StreamFormat& f : Formats)
        if (f.width == width && f.height == height) return &f;
    return nullptr;
}

// The frame list counts in 25ths of a second. The video frame k of a norm with rate r shows the
// picture whose span of 25ths holds the moment k / r, so a still keeps its time in either norm.
struct Timeline {
    const FramePlan& plan;
    AVRational rate;
    qint64 frameCount() const
    {
        // total / 25 seconds at r frames per second, to the nearest frame.
        return av_rescale_rnd(plan.total, rate.num, qint64(FrameListRate) * rate.den, AV_ROUND_NEAR_INF);
    }
    // The picture shown in video frame k, walking forward from the one shown before.
    int pictureAt(qint64 k, int from, qint64& spanStart) const
    {
        // k / r seconds in 25ths, compared exactly: k × den × 25 against start × num.
        const qint64 moment = k * rate.den * FrameListRate;
        int i = from;
        while (i + 1 < plan.holds.size() && (spanStart + plan.holds[i]) * rate.num <= moment) {
            spanStart += plan.holds[i];
            ++i;
        }
        return i;
    }
};

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr; // the picture being shown, converted once
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;

    ~Output()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame (nullptr flushes) and writes every packet that comes out.
    int send(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) return rc;
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            if ((rc = write(codec, stream, packet)) < 0) return rc;
        }
    }

    // Writes a packet of the stream into the multiplex, which takes its data.
    int write(AVCodecContext* codec, AVStream* stream, AVPacket* data)
    {
        av_packet_rescale_ts(data, codec->time_base, stream->time_base);
        data->stream_index = stream->index;
        return av_interleaved_write_frame(format, data);
    }
};

// Reads a frame file into a new picture of the stream's size; nullptr when it cannot be read.
AVFrame* convertFrame(const QString& file, int width, int height)
{
    QImage image(file);
    if (image.isNull()) return nullptr;
    if (image.format() != QImage::Format_RGB888) image = image.convertToFormat(QImage::Format_RGB888);
    SwsContext* scale = sws_getContext(image.width(), image.height(), AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                       SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVFrame* picture = scale ? av_frame_alloc() : nullptr;
    if (picture) {
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0) {
            av_frame_free(&picture);
        } else {
            const uint8_t* src[1] = {image.constBits()};
            const int srcStride[1] = {int(image.bytesPerLine())};
            sws_scale(scale, src, srcStride, 0, image.height(), picture->data, picture->linesize);
        }
    }
    sws_freeContext(scale);
    return picture;
}

// Pictures made ahead on worker threads, each slot written by its job alone and read once the job
// has been taken.
struct FramesAhead {
    std::vector<AVFrame*> frames;
    explicit FramesAhead(std::size_t n) : frames(n, nullptr) {}
    ~FramesAhead()
    {
        for (AVFrame*& frame : frames) av_frame_free(&frame);
    }
};

// The packets one audio frame gave (the last slot: those the flush gave), or the error it met.
struct SoundPackets {
    std::vector<AVPacket*> packets;
    int error = 0;
    ~SoundPackets()
    {
        for (AVPacket*& packet : packets) av_packet_free(&packet);
    }
};

// The stream the frames make, chosen by the first frame's size; null (and the error) when that
// size is no video CD or super video CD size.
const StreamFormat* streamOfFrames(const FramePlan& plan, std::string& error)
{
    QImageReader firstReader(plan.files.first());
    const QSize firstSize = firstReader.size();
    if (!firstSize.isValid()) {
        error = "cannot read frame " + plan.files.first().toStdString();
        return nullptr;
    }
    const StreamFormat* stream = formatFor(firstSize.width(), firstSize.height());
    if (!stream)
        error = "frames of " + std::to_string(firstSize.width()) + " x " + std::to_string(firstSize.height()) +
                " are no video CD or super video CD size";
    return stream;
}

// The multiplex of the stream's kind, to be written to fileName, in disc sectors.
bool createMultiplex(Output& out, const StreamFormat& stream, const QByteArray& fileName, std::string& error)
{
    const int rc = avformat_alloc_output_context2(&out.format, nullptr, stream.videoCd ? "vcd" : "svcd", fileName.constData());
    if (rc < 0 || !out.format) {
        error = "cannot create the MPEG stream: " + avError(rc);
        return false;
    }
    // Disc sectors carry 2,324 bytes of a form 2 sector each; a video CD is read at 75 sectors of
    // 2,352 bytes a second.
    out.format->packet_size = 2324;
    if (stream.videoCd) {
        av_opt_set_int(out.format->priv_data, "muxrate", 2352 * 75 * 8, 0);
        // The first packs hold padding and the other stream's first pack: the data starts at
        // system clock 36,000 + 3 × 1,200.
        av_opt_set_int(out.format->priv_data, "preload", (36000 + 3 * 1200) * qint64(AV_TIME_BASE) / 90000, 0);
    }
    return true;
}

// The video encoder at the norm's rate, shape and bit rates, opened.
bool openVideoEncoder(Output& out, const StreamFormat& stream, const AVCodec* codec, std::string& error)
{
    AVCodecContext* video = out.video;
    video->width = stream.width;
    video->height = stream.height;
    video->time_base = av_inv_q(stream.rate);
    video->framerate = stream.rate;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = stream.gop;
    video->max_b_frames = 0;
    video->sample_aspect_ratio = pixelAspect(stream);
    video->thread_count = 1;
    AVDictionary* options = nullptr;
    if (stream.videoCd) {
        // A constant 1,150 kbit/s with the 40 KiB buffer of the video CD player.
        video->bit_rate = video->rc_max_rate = video->rc_min_rate = 1150000;
        video->rc_buffer_size = 40 * 1024 * 8;
    } else {
        video->bit_rate = 2040000;
        video->rc_max_rate = 2516000;
        video->rc_min_rate = 0;
        video->rc_buffer_size = 224 * 1024 * 8;
        // Room for the scan offsets a disc tool fills in.
        av_dict_set(&options, "scan_offset", "1", 0);
    }
    out.videoStream->sample_aspect_ratio = video->sample_aspect_ratio;
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(video, codec, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot open the video encoder: " + avError(rc);
        return false;
    }
    return true;
}

// The audio encoder: MPEG audio layer II of the 44,100 Hz stereo soundtrack at 224 kbit/s, opened.
bool openAudioEncoder(Output& out, const AVCodec* codec, std::string& error)
{
    out.audio->sample_rate = SampleRate;
    out.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&out.audio->ch_layout, 2);
    out.audio->bit_rate = 224000;
    out.audio->time_base = AVRational{1, SampleRate};
    const int rc = avcodec_open2(out.audio, codec, nullptr);
    if (rc < 0) {
        error = "cannot open the audio encoder: " + avError(rc);
        return false;
    }
    return true;
}

// The multiplex's two streams take the encoders' parameters and time bases.
bool describeStreams(Output& out, std::string& error)
{
    avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
    // The multiplexer sizes the decoder buffer it announces from the encoder's buffer figures.
    for (int i = 0; i < out.video->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = out.video->coded_side_data[i];
        uint8_t* copy = av_stream_new_side_data(out.videoStream, data.type, data.size);
        if (!copy) {
            error = "out of memory";
            return false;
        }
        memcpy(copy, data.data, data.size);
    }
    avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
    out.videoStream->time_base = out.video->time_base;
    out.audioStream->time_base = out.audio->time_base;
    return true;
}

// The video and audio streams of the multiplex with their encoders, opened.
bool openEncoders(Output& out, const StreamFormat& stream, std::string& error)
{
    const AVCodec* videoCodec = avcodec_find_encoder(stream.videoCd ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!videoCodec || !audioCodec) {
        error = "MPEG encoders not available";
        return false;
    }
    out.videoStream = avformat_new_stream(out.format, nullptr);
    out.audioStream = avformat_new_stream(out.format, nullptr);
    out.video = avcodec_alloc_context3(videoCodec);
    out.audio = avcodec_alloc_context3(audioCodec);
    if (!out.videoStream || !out.audioStream || !out.video || !out.audio) {
        error = "out of memory";
        return false;
    }
    return openVideoEncoder(out, stream, videoCodec, error) && openAudioEncoder(out, audioCodec, error) &&
           describeStreams(out, error);
}

// Opens the work file and writes the multiplex's header into it.
bool writeHeader(Output& out, const QString& workPath, const QByteArray& workName, std::string& error)
{
    int rc = avio_open(&out.format->pb, workName.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = "cannot write " + workPath.toStdString() + ": " + avError(rc);
        return false;
    }
    if ((rc = avformat_write_header(out.format, nullptr)) < 0) {
        error = "cannot write the MPEG header: " + avError(rc);
        return false;
    }
    return true;
}

// The packet and the sound frame the encoding fills in turn; the sound frame holds one audio
// frame of the encoder (its samples, returned; 0 when out of memory).
int allocateFrames(Output& out)
{
    out.packet = av_packet_alloc();
    out.sound = av_frame_alloc();
    if (!out.packet || !out.sound) return 0;
    const int audioFrameSize = out.audio->frame_size > 0 ? out.audio->frame_size : 1152;
    out.sound->format = AV_SAMPLE_FMT_S16;
    out.sound->nb_samples = audioFrameSize;
    out.sound->sample_rate = SampleRate;
    av_channel_layout_copy(&out.sound->ch_layout, &out.audio->ch_layout);
    if (av_frame_get_buffer(out.sound, 0) < 0) return 0;
    return audioFrameSize;
}

// A picture of the frame plan and the video frame it starts at.
struct Shown {
    int picture;
    qint64 from;
};

// The pictures in the order they are shown over the video frames.
std::vector<Shown> showOrder(const Timeline& timeline, qint64 videoTotal)
{
    std::vector<Shown> shown;
    qint64 spanStart = 0;
    for (qint64 k = 0; k < videoTotal; ++k) {
        const int index = timeline.pictureAt(k, shown.empty() ? 0 : shown.back().picture, spanStart);
        if (shown.empty() || index != shown.back().picture) shown.push_back({index, k});
    }
    return shown;
}

// The soundtrack, encoded on a thread of its own, one audio frame per job in order (the last job
// flushes the encoder); its packets go into the multiplex where the encoding would have sent that
// frame, so the stream is the same as if both were encoded here in turn. The soundtrack covers
// `samples` sample frames: cut when longer, silence when shorter.
class EncodedSound {
public:
    EncodedSound(Output& out, Pcm& pcm, qint64 samples, int audioFrameSize)
        : out_(out), pcm_(pcm), samples_(samples), frameSize_(audioFrameSize),
          frames_((samples + audioFrameSize - 1) / audioFrameSize), sounds_(std::size_t(frames_ + 1)),
          work_(
              int(frames_ + 1), [this](int i) { encode(i); }, 1, SoundAhead)
    {
    }
    // The audio frames; the flush comes after them as frame Frames().
    qint64 Frames() const { return frames_; }
    // Writes the packets of audio frame i (Frames(): of the flush); a negative error code when
    // its encoding or writing failed.
    int Write(qint64 i)
    {
        if (!work_.take(int(i))) return AVERROR(EINTR);
        SoundPackets& result = sounds_[std::size_t(i)];
        if (result.error < 0) return result.error;
        for (AVPacket*& packet : result.packets) {
            const int rc = out_.write(out_.audio, out_.audioStream, packet);
            av_packet_free(&packet);
            if (rc < 0) return rc;
        }
        return 0;
    }

private:
    // On the worker: the samples of frame i (none for the flush) into the encoder, the packets
    // that come out kept for Write.
    void encode(int i)
    {
        SoundPackets& result = sounds_[std::size_t(i)];
        AVFrame* input = nullptr;
        if (i < frames_) {
            if ((result.error = av_frame_make_writable(out_.sound)) < 0) return;
            const qint64 first = qint64(i) * frameSize_;
            const int n = int(qMin<qint64>(frameSize_, samples_ - first));
            auto* target = reinterpret_cast<char*>(out_.sound->data[0]);
            memset(target, 0, size_t(frameSize_) * 4);
            pcm_.read(first, n, target);
            out_.sound->pts = first;
            input = out_.sound;
        }
        if ((result.error = avcodec_send_frame(out_.audio, input)) < 0) return;
        for (;;) {
            AVPacket* packet = av_packet_alloc();
            if (!packet) {
                result.error = AVERROR(ENOMEM);
                return;
            }
            const int rc = avcodec_receive_packet(out_.audio, packet);
            if (rc < 0) {
                av_packet_free(&packet);
                if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) result.error = rc;
                return;
            }
            result.packets.push_back(packet);
        }
    }

    Output& out_;
    Pcm& pcm_;
    const qint64 samples_;
    const int frameSize_;
    const qint64 frames_;
    std::vector<SoundPackets> sounds_;
    // Declared last: its workers are gone before what they use.
    util::OrderedWork work_;
};

// The pictures in the order they are shown, read and converted on worker threads a few ahead of
// the encoder.
class ShownPictures {
public:
    ShownPictures(const FramePlan& plan, std::vector<Shown> shown, int width, int height)
        : plan_(plan), shown_(std::move(shown)), converted_(shown_.size()),
          work_(
              int(shown_.size()),
              [this, width, height](int j) {
                  converted_.frames[std::size_t(j)] = convertFrame(plan_.files[shown_[std::size_t(j)].picture], width, height);
              },
              0, PicturesAhead)
    {
    }
    // Whether the next picture starts at video frame k.
    bool StartsAt(qint64 k) const { return next_ < shown_.size() && shown_[next_].from == k; }
    // The next picture, converted (null when it could not be read), and its file.
    AVFrame* TakeNext(QString& file)
    {
        file = plan_.files[shown_[next_].picture];
        AVFrame* picture = nullptr;
        if (work_.take(int(next_))) picture = std::exchange(converted_.frames[next_], nullptr);
        ++next_;
        return picture;
    }

private:
    const FramePlan& plan_;
    const std::vector<Shown> shown_;
    FramesAhead converted_;
    std::size_t next_ = 0;
    // Declared last: its workers are gone before what they use.
    util::OrderedWork work_;
};

// Sends the video frames and the soundtrack's packets into the multiplex in the order of their
// times, then flushes both encoders; the error's message, or an empty one.
std::string writeStreams(Output& out, ShownPictures& pictures, EncodedSound& sound, qint64 videoTotal, qint64 audioTotal,
                         int audioFrameSize)
{
    qint64 videoPts = 0, audioPts = 0;
    int rc = 0;
    while (videoPts < videoTotal || audioPts < audioTotal) {
        const bool videoNext =
            audioPts >= audioTotal ||
            (videoPts < videoTotal && av_compare_ts(videoPts, out.video->time_base, audioPts, out.audio->time_base) <= 0);
        if (videoNext) {
            if (pictures.StartsAt(videoPts)) {
                av_frame_free(&out.picture);
                QString file;
                out.picture = pictures.TakeNext(file);
                if (!out.picture) return "cannot read frame " + file.toStdString();
            }
            // The held picture goes in again by reference; its pixels are never written twice.
            AVFrame* frame = av_frame_clone(out.picture);
            if (!frame) return "out of memory";
            frame->pts = videoPts++;
            rc = out.send(out.video, out.videoStream, frame);
            av_frame_free(&frame);
            if (rc < 0) return "video encoding failed: " + avError(rc);
        } else {
            if ((rc = sound.Write(audioPts / audioFrameSize)) < 0) return "audio encoding failed: " + avError(rc);
            audioPts = qMin(audioTotal, audioPts + audioFrameSize);
        }
    }
    if ((rc = out.send(out.video, out.videoStream, nullptr)) < 0 || (rc = sound.Write(sound.Frames())) < 0)
        return "flushing the encoders failed: " + avError(rc);
    return {};
}

int encode(const QString& folder, const QString& outputPath)
{
    FramePlan plan;
    std::string error;
    if (!readPlan(folder, plan, error)) return fail(error);
    Pcm pcm;
    if (!readWave(folder + QStringLiteral("Input.wav"), pcm, error)) return fail(error);
    const StreamFormat* stream = streamOfFrames(plan, error);
    if (!stream) return fail(error);

    const QString workPath = outputPath + QStringLiteral(".part");
    const QByteArray workName = QFile::encodeName(workPath);
    QFile::remove(workPath);

    Output out;
    if (!createMultiplex(out, *stream, workName, error) || !openEncoders(out, *stream, error) ||
        !writeHeader(out, workPath, workName, error))
        return fail(error);
    const int audioFrameSize = allocateFrames(out);
    if (audioFrameSize == 0) return fail("out of memory");

    const Timeline timeline{plan, stream->rate};
    const qint64 videoTotal = timeline.frameCount();
    const qint64 audioTotal = plan.total * SampleRate / FrameListRate;
    ShownPictures pictures(plan, showOrder(timeline, videoTotal), stream->width, stream->height);
    EncodedSound sound(out, pcm, audioTotal, audioFrameSize);

    auto abandon = [&](const std::string& message) {
        if (out.format->pb) avio_closep(&out.format->pb);
        QFile::remove(workPath);
        return fail(message);
    };
    error = writeStreams(out, pictures, sound, videoTotal, audioTotal, audioFrameSize);
    if (!error.empty()) return abandon(error);
    int rc = 0;
    if ((rc = av_write_trailer(out.format)) < 0) return abandon("cannot finish the MPEG file: " + avError(rc));
    if ((rc = avio_closep(&out.format->pb)) < 0) return abandon("cannot write " + workPath.toStdString() + ": " + avError(rc));

    QFile::remove(outputPath);
    if (!QFile::rename(workPath, outputPath)) {
        QFile::remove(workPath);
        return fail("cannot put " + outputPath.toStdString() + " in place");
    }
    return 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int OpenMPDX(const char* const* encoderFolder, const char* const* outputFile)
{
    if (!encoderFolder || !*encoderFolder || !outputFile || !*outputFile) return fail("no encoder folder or output file");
    g_folder = *encoderFolder;
    g_output = *outputFile;
    if (!g_folder.empty() && g_folder.back() != '/') g_folder += '/';
    g_error.clear();
    return 0;
}

__attribute__((visibility("default"))) int EncodeMPDX()
{
    if (g_folder.empty() || g_output.empty()) return fail("OpenMPDX was not called");
    g_error.clear();
    return encode(QString::fromStdString(g_folder), QString::fromStdString(g_output));
}

__attribute__((visibility("default"))) const char* MPDXLastError() { return g_error.c_str(); }
}
