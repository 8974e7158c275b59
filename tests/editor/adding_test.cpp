// ">" and ">>" add many pictures at once, their thumbnails made on worker threads: the show gets
// what adding the same pictures one by one gives (the same files under the same names, the same
// thumbnails, the same "Pictures.ini" lines and the same messages), also on a disk that fills up
// on the way, and the progress is not repainted for every picture.
#include "pictures_fixture.h"
#include "support/smalldisk.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <map>

namespace {

class AddingTest : public PicturesTest {
protected:
    // A stored show holding "a.jpg" (so an added a.jpg is numbered), opened in a new window.
    void openStoredShow(const QString& folderName)
    {
        const QString dir = hostD("Quorbel/" + folderName);
        QDir().mkpath(dir);
        writeAll(dir + "/Quorbel.ini", "[QUORBEL]\r\nTitel=Stored\r\nTime=3\r\n");
        QFile::copy(srcHost("a.jpg"), dir + "/a.jpg");
        writeAll(dir + "/Pictures.ini", "a.jpg | first\r\n");
        createWithNewShow();
        form->OpenShow(folderName);
    }

    // Every file of the show folder with its bytes.
    std::map<QString, QByteArray> showFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(showHost()).entryList(QDir::Files)) files[name] = readAll(showHost(name));
        return files;
    }

    struct Outcome {
        QStringList lines, ini, messages;
        std::map<QString, QByteArray> files;
    };
    Outcome outcome() const { return {showLines(), picturesIni(), dialogs.messageTexts(), showFiles()}; }

    static void expectSame(const Outcome& atOnce, const Outcome& oneByOne)
    {
        EXPECT_EQ(atOnce.lines, oneByOne.lines);
        EXPECT_EQ(atOnce.ini, oneByOne.ini);
        EXPECT_EQ(atOnce.messages, oneByOne.messages);
        QStringList namesAtOnce, namesOneByOne;
        for (const auto& [name, bytes] : atOnce.files) namesAtOnce << name;
        for (const auto& [name, bytes] : oneByOne.files) namesOneByOne << name;
        EXPECT_EQ(namesAtOnce, namesOneByOne);
        for (const auto& [name, bytes] : atOnce.files) {
            if (name == "Pictures.ini") continue; // compared by its lines above
            const auto other = oneByOne.files.find(name);
            if (other != oneByOne.files.end()) {
                EXPECT_TRUE(bytes == other->second) << name.toStdString();
            }
        }
    }
};

} // namespace

TEST_F(AddingTest, PicturesAddedAtOnceGiveWhatAddingThemOneByOneGives)
{
    if (!haveTools()) GTEST_SKIP();
    // Shapes and codings the thumbnails reduce differently, a picture that cannot be read, a name
    // the show holds already and one the program keeps for its own files.
    const struct {
        const char* name;
        int width, height;
        const char* options;
    } pictures[] = {
        {"a.jpg", 60, 40, ""},        {"b.jpg", 640, 480, "-interlace JPEG"},
        {"c.jpg", 40, 300, ""},       {"d.jpg", 333, 77, "-colorspace Gray"},
        {"e.jpg", 1, 1, ""},          {"f.jpg", 500, 500, "-colorspace CMYK"},
        {"_THUMB_g.jpg", 90, 60, ""},
    };
    for (const auto& p : pictures) makeJpeg(srcHost(p.name), p.width, p.height, p.options);
    writeAll(srcHost("broken.jpg"), "no picture at all");
    for (int i = 0; i < 40; ++i) makeJpeg(srcHost(QString("many%1.jpg").arg(i, 2, 10, QChar(u'0'))), 120 + i, 90);

    const struct {
        const char* what;
        std::vector<int> rows; // selected for ">"; empty: ">>"
        bool sourceGone;       // one source picture is deleted after the list was filled
    } cases[] = {
        {">>", {}, false},
        {">> with a source picture gone", {}, true},
        {"> with some pictures selected", {0, 2, 5, 6, 9, 30}, false},
    };
    int shows = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome result[2];
        for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
            if (c.sourceGone) makeJpeg(srcHost("gone.jpg"), 50, 50);
            openStoredShow(QString("Quorbel_%1").arg(++shows, 4, 10, QChar(u'0')));
            chooseSource("a.jpg");
            QStringList names = sourceNames();
            if (c.sourceGone) QFile::remove(srcHost("gone.jpg"));
            if (!c.rows.empty()) {
                QStringList chosen;
                form->FileListBox->ClearSelection();
                for (int row : c.rows) {
                    form->FileListBox->setSelected(row, true);
                    chosen << names[row];
                }
                names = chosen;
            }
            dialogs.clear();
            if (oneByOne) {
                for (const QString& name : names)
                    if (!form->AddPictureToShow(srcWin(name), -1)) break;
            } else if (c.rows.empty()) {
                form->SpeedButton2Click();
            } else {
                form->SpeedButton1Click();
            }
            result[oneByOne] = outcome();
            form.reset();
        }
        expectSame(result[0], result[1]);
        EXPECT_EQ(result[0].messages, c.sourceGone ? QStringList({LangText(10000)}) : QStringList());
        const int added = c.rows.empty() ? int(std::size(pictures)) + 41 : int(c.rows.size());
        EXPECT_EQ(result[0].lines.size(), 1 + added);
        // Every listed picture that can be read has its thumbnail.
        for (const QString& line : result[0].lines) {
            const QString name = line.section(" | ", 0, 0);
            EXPECT_TRUE(result[0].files.count(name)) << name.toStdString();
            if (name != "broken.jpg") {
                EXPECT_TRUE(result[0].files.count("_THUMB_" + name)) << name.toStdString();
            }
        }
    }
}

TEST_F(AddingTest, OnADiskThatFillsUpTheShowGetsWhatAddingOneByOneGives)
{
    if (!haveTools()) GTEST_SKIP();
    for (int i = 0; i < 24; ++i) makeJpeg(srcHost(QString("p%1.jpg").arg(i, 2, 10, QChar(u'0'))), 200, 150, "-quality 100");
    makeJpeg(srcHost("a.jpg"), 60, 40);
    // Room for some of the pictures with their thumbnails, not for all.
    const QString dir = hostD("Quorbel/Quorbel_0005");
    Outcome result[2];
    for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
        const testsupport::SmallDisk disk(dir, "256k");
        if (!disk.ready()) GTEST_SKIP() << disk.why();
        openStoredShow("Quorbel_0005");
        chooseSource("a.jpg");
        const QStringList names = sourceNames();
        dialogs.clear();
        if (oneByOne) {
            for (const QString& name : names)
                if (!form->AddPictureToShow(srcWin(name), -1)) break;
        } else {
            form->SpeedButton2Click();
        }
        result[oneByOne] = outcome();
        form.reset();
    }
    expectSame(result[0], result[1]);
    const int notCopied = int(result[0].messages.count(LangText(10000)));
    EXPECT_GT(notCopied, 0);
    EXPECT_LT(notCopied, 24);
    // Nothing copied ahead is left behind unlisted.
    QStringList listed;
    for (const QString& line : result[0].lines) listed << line.section(" | ", 0, 0);
    for (const auto& [name, bytes] : result[0].files) {
        if (name.endsWith(".jpg") && !name.startsWith("_THUMB_")) {
            EXPECT_TRUE(listed.contains(name)) << name.toStdString();
        }
    }
}

TEST_F(AddingTest, TheProgressIsNotRepaintedForEveryPicture)
{
    if (!haveTools()) GTEST_SKIP();
    for (int i = 0; i < 60; ++i) makeJpeg(srcHost(QString("p%1.jpg").arg(i, 2, 10, QChar(u'0'))), 30, 20);
    createWithNewShow();
    chooseSource("p00.jpg");
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    form->PicProgressBar->installEventFilter(&counter);
    QElapsedTimer t;
    t.start();
    form->SpeedButton2Click();
    const qint64 ms = t.elapsed();
    form->PicProgressBar->removeEventFilter(&counter);
    ASSERT_EQ(form->QuorbelListBox->Count(), 60);
    // At most one repaint of the progress every 50 ms, the first at once (the status bar's own
    // repaint draws the bar it holds once more).
    EXPECT_LE(counter.paints, 2 * (ms / 50 + 1)) << ms << " ms";
}
