// Windows metafiles among the lists' pictures, as a hostile folder or show may hold them: what
// their SVG names is never opened, each load has bounds in time and memory (measured in a process
// of its own), and a list goes on while its metafiles are drawn on the worker pool.
#include "controls/htmlistbox.h"
#include "controls/picture.h"
#include "helpers.h"
#include "metafilebytes.h"
#include "platform/metafile.h"
#include "support/fixture.h"
#include "support/pipewatch.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <sys/inotify.h>

using namespace controls;
using namespace testhelp;

namespace {

// Counts the times the watched files are opened.
class OpenWatch {
public:
    explicit OpenWatch(const QStringList& hostPaths) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& p : hostPaths) ok_ = ok_ && ::inotify_add_watch(fd_, QFile::encodeName(p).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch() { ::close(fd_); }
    bool ok() const { return fd_ >= 0 && ok_; }
    int opened()
    {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        return n > 0 ? int(n / sizeof(inotify_event)) : 0;
    }

private:
    int fd_;
    bool ok_ = true;
};

QByteArray resourceBytes(const char* name)
{
    QFile f(QStringLiteral(":/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MetafileTest : public testsupport::WorldTest {};

int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

TEST_F(MetafileTest, MetafileTextThatClosesItsSectionOpensNothingItNames)
{
    const QString pipe = world.hostC() + "/pipe.png";
    ASSERT_TRUE(testsupport::makePipe(pipe));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = world.hostC() + "/red.png";
    ASSERT_TRUE(red.save(picture));
    struct Case {
        const char* name;
        QString text;
    };
    const QString image = "]]><image x=\"0\" y=\"0\" width=\"200\" height=\"100\" xlink:href=\"%1\"/><![CDATA[";
    for (const Case& c :
         {Case{"a named pipe", image.arg(pipe)}, Case{"a picture", image.arg(picture)},
          Case{"a picture as a file address", image.arg("file://" + picture)},
          Case{"a picture beside the text",
               "]]></svg:text><svg:image width=\"200\" height=\"100\" xlink:href=\"" + picture + "\"/><svg:text><![CDATA["}}) {
        SCOPED_TRACE(c.name);
        world.writeHostFile("c/show/_THUMB_a.jpg", emfWithText(c.text));
        OpenWatch watch({pipe, picture});
        ASSERT_TRUE(watch.ok());
        THTMLPicture p;
        bool loaded = true;
        EXPECT_TRUE(testsupport::endsInTime({pipe}, std::chrono::milliseconds(1000),
                                            [&] { loaded = p.LoadFromFile("C:\\show\\_THUMB_a.jpg"); }));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(p.lastError(), "Could not load image. Invalid format");
        EXPECT_EQ(watch.opened(), 0);
    }
    // Texts that only look like markup are drawn as any text is.
    THTMLPicture plain;
    const QByteArray text = emfWithText("<image xlink:href=\"" + picture + "\"/> ]] >");
    plain.LoadFromStream(&text);
    EXPECT_EQ(plain.GetWidth(), 200);
}

TEST(Metafiles, PicturesAMetafileCarriesItselfStillShow)
{
    // libemf2svg embeds the bitmap as a data: address.
    const QByteArray bytes = emfWithBitmap();
    THTMLPicture p;
    p.LoadFromStream(&bytes);
    ASSERT_FALSE(p.GetEmpty()) << p.lastError().toStdString();
    // Stretched smoothly: each quarter's middle is its colour within a step or two.
    const QImage shown = p.image();
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 && std::abs(qBlue(a) - qBlue(b)) <= 4;
    };
    EXPECT_TRUE(near(shown.pixel(50, 25), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(shown.pixel(150, 25), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(shown.pixel(50, 75), qRgb(0, 0, 255)));
}

namespace {

// One load in a process of its own (see metafile_probe.cpp).
struct ProbeResult {
    std::string outcome; // "size WxH" or "error TEXT"
    double seconds = -1;
    qint64 peakMb = -1;
};

ProbeResult probe(const QString& file, const QString& pngFirst = {})
{
    QProcess p;
    QStringList args;
    if (!pngFirst.isEmpty()) args << "--png-first" << pngFirst;
    p.start(QUORBEL_METAFILE_PROBE, args << file);
    ProbeResult r;
    // Well beyond the bounds, so that a load that overruns them fails here rather than hangs.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.outcome = "still running after 60 s";
        return r;
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto line = [&](const char* key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString("^%1 (.*)$").arg(key), QRegularExpression::MultilineOption).match(out);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    r.outcome = (line("size").isEmpty() ? "error " + line("error") : "size " + line("size")).toStdString();
    r.seconds = line("seconds").toDouble();
    r.peakMb = line("peak_mb").toLongLong();
    return r;
}

} // namespace

TEST_F(MetafileTest, HostileMetafilesStayWithinTheirBoundsInTimeAndMemory)
{
    const WmfRecord page = wmfRectangle(0, 0, 17000, 17000);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* outcome;
    };
    for (const Case& c :
         {Case{"100 rectangles on a 17,000 x 17,000 page", wmfBytes(17000, 17000, 96, {page}, 100), "size 17000x17000"},
          Case{"10,000 rectangles on it", wmfBytes(17000, 17000, 96, {page}, 10000), "size 17000x17000"},
          Case{"126 bytes on a page of 96 x 3,072,000", wmfBytes(1, 32000, 1, {wmfRectangle(0, 0, 1, 32000), wmfSaveDC()}, 4),
               "size 96x3072000"},
          Case{"400,000 saved drawing states", wmfBytes(100, 100, 96, {wmfSaveDC()}, 400000), "error Could not load image"}}) {
        SCOPED_TRACE(c.name);
        const QString file = world.writeHostFile("c/hostile.wmf", c.bytes);
        const ProbeResult r = probe(file);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_LE(r.seconds, 10.0);
        EXPECT_GT(r.peakMb, 0);
        EXPECT_LE(r.peakMb, 400);
        std::printf("%s: %.2f s, %lld MB\n", c.name, r.seconds, static_cast<long long>(r.peakMb));
    }
    EXPECT_EQ(wmfBytes(1, 32000, 1, {wmfRectangle(0, 0, 1, 32000), wmfSaveDC()}, 4).size(), 126);
}

TEST_F(MetafileTest, ALargeMetafileGivesOneResultWhateverWasReadBefore)
{
    const QString file = world.writeHostFile("c/large.wmf", wmfBytes(17000, 17000, 96, {wmfRectangle(1000, 1000, 16000, 16000)}));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QString png = world.hostC() + "/small.png";
    ASSERT_TRUE(small.save(png));
    const ProbeResult alone = probe(file), afterPng = probe(file, png);
    EXPECT_EQ(alone.outcome, "size 17000x17000");
    EXPECT_EQ(afterPng.outcome, alone.outcome);
    EXPECT_LE(alone.peakMb, 400);
    EXPECT_LE(afterPng.peakMb, 400);
}

TEST(Metafiles, LargePagesAreDrawnScaledDownAndShownAtTheirOwnSize)
{
    EXPECT_EQ(platform::drawnSize(QSize(200, 100)), QSize(200, 100));
    EXPECT_EQ(platform::drawnSize(QSize(17000, 17000)), QSize(2048, 2048));
    EXPECT_EQ(platform::drawnSize(QSize(96, 3072000)), QSize(1, 8192));
    // The left half red, the right half white, on a page of 17,000 x 8,500.
    const QByteArray bytes =
        wmfBytes(17000, 8500, 96,
                 {wmfRectangle(0, 0, 17000, 8500), {0x02FC, {0, 0x00FF, 0, 0}}, {0x012D, {0}}, wmfRectangle(0, 0, 8500, 8500)});
    THTMLPicture p;
    p.LoadFromStream(&bytes);
    ASSERT_FALSE(p.GetEmpty()) << p.lastError().toStdString();
    EXPECT_EQ(QSize(p.GetWidth(), p.GetHeight()), QSize(17000, 8500));
    EXPECT_LE(qint64(p.image().width()) * p.image().height(), platform::kMaxDrawnPixels);
    QImage shown(17000, 10, QImage::Format_RGB32); // a band across the page's middle
    shown.fill(Qt::gray);
    {
        QPainter painter(&shown);
        painter.translate(0, -4250);
        p.Draw(painter, QRect(0, 0, 17000, 8500));
    }
    EXPECT_EQ(shown.pixel(4000, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(13000, 5), qRgb(255, 255, 255));
}

namespace {

// Keeps every worker that draws metafiles busy until released: a drawing given to them waits.
class BusyPool {
public:
    BusyPool() : workers_(metafileDrawingPool().maxThreadCount())
    {
        for (int i = 0; i < workers_; ++i)
            metafileDrawingPool().start([this] {
                std::unique_lock lock(m_);
                ++busy_;
                cv_.notify_all();
                cv_.wait(lock, [this] { return released_; });
            });
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return busy_ == workers_; });
    }
    ~BusyPool()
    {
        release();
        metafileDrawingPool().waitForDone();
    }
    void release()
    {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    const int workers_;
    std::mutex m_;
    std::condition_variable cv_;
    int busy_ = 0;
    bool released_ = false;
};

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST_F(MetafileTest, AListGoesOnWhileItsMetafilesAreDrawnAndShowsEachAsItComes)
{
    const QByteArray placeable = resourceBytes("two_colours.wmf");
    ASSERT_FALSE(placeable.isEmpty());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool sizeKnown; // from the header, before the drawing
    };
    // A plain WMF (without the placeable header) tells its size only when it is played.
    for (const Case& c : {Case{"a placeable WMF", placeable, true}, Case{"a plain WMF", placeable.mid(22), false}}) {
        SCOPED_TRACE(c.name);
        world.writeHostFile("c/pics/two.wmf", c.bytes);
        THTMListBox list;
        list.setFont(fixedFont());
        list.resize(400, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        PaintCount count;
        list.viewport()->installEventFilter(&count);
        int paintsBefore = 0;
        PicturePtr picture;
        int heightBefore = 0;
        {
            BusyPool busy;
            list.Items().Add("<IMG src=\"file://C:\\pics\\two.wmf\">x");
            picture = list.pictureCache().FindPicture("file://C:\\pics\\two.wmf");
            ASSERT_TRUE(picture);
            EXPECT_TRUE(picture->drawing());
            EXPECT_EQ(picture->GetWidth(), c.sizeKnown ? 200 : 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(countPixels(list.viewport()->grab().toImage(), qRgb(255, 0, 0)), 0);
            heightBefore = list.ItemRect(0).height();
            EXPECT_TRUE(picture->drawing()); // the list went on: the drawing waits for a worker
            paintsBefore = count.paints;
        }
        QElapsedTimer waited;
        waited.start();
        while (picture->drawing() && waited.elapsed() < 20000) QTest::qWait(10);
        ASSERT_FALSE(picture->drawing());
        QTest::qWait(50);
        EXPECT_GT(count.paints, paintsBefore); // shown when it came, without anything else asking
        EXPECT_GE(list.ItemRect(0).height(), picture->GetHeight());
        if (!c.sizeKnown) {
            EXPECT_GT(list.ItemRect(0).height(), heightBefore);
        }
        const QImage shown = list.viewport()->grab().toImage();
        EXPECT_GT(countPixels(shown, qRgb(255, 0, 0)), 1000);
        EXPECT_GT(countPixels(shown, qRgb(0, 0, 255)), 1000);
    }
}

TEST_F(MetafileTest, AMetafileDroppedWhileItIsDrawnIsNeverShown)
{
    world.writeHostFile("c/pics/two.wmf", resourceBytes("two_colours.wmf"));
    THTMListBox list;
    list.show();
    {
        BusyPool busy;
        list.Items().Add("<IMG src=\"file://C:\\pics\\two.wmf\">");
        list.Items().Clear(); // the picture goes with its item before a worker takes it up
        EXPECT_EQ(list.pictureCache().Count(), 0);
    }
    QTest::qWait(50);
    EXPECT_EQ(countPixels(list.viewport()->grab().toImage(), qRgb(255, 0, 0)), 0);
}
