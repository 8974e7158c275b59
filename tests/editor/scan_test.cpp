// The scanner menu of the main window on SANE's test backend: choosing the source, and a scanned
// page joining the show as a JPEG with its thumbnail; failures say so and add nothing.
#include "imaging/pixtwain.h"
#include "show/picturelist.h"
#include "pictures_fixture.h"
#include "support/freshprocess.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

using platform::MessageKind;

namespace {

// dll.conf and test.conf of the test backend in one folder per process (SANE reads
// SANE_CONFIG_DIR once); each test writes the files it needs. The program starts SANE once per
// process, with the files as they are then: a part with other files runs in a fresh process
// (support/freshprocess.h).
void configureSane(bool withTestBackend, const QByteArray& extra = {})
{
    static QTemporaryDir dir;
    static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    (void)set;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(dir.path() + "/dll.conf", withTestBackend ? "test\n" : "");
    write(dir.path() + "/test.conf", "number_of_devices 2\nmode Gray\ndepth 8\nresolution 50.0\n"
                                     "test-picture \"Color pattern\"\nbr_x 80.0\nbr_y 100.0\n" +
                                         extra);
}

// SANE's test backend answers a read with an injected error while its reader thread still runs,
// and its cancel then kills that thread asynchronously; now and then the thread dies holding the C
// library's allocator lock and the process hangs for good. These rows run only on request
// (QUORBEL_SANE_FAULT_TESTS=1), so a hang of the backend never stalls the whole suite.
inline bool saneFaultRowsWanted() { return qEnvironmentVariableIsSet("QUORBEL_SANE_FAULT_TESTS"); }

class ScanTest : public PicturesTest {
protected:
    void scan() { form->Einlesenstarten1->trigger(); }
};

} // namespace

TEST_F(ScanTest, ScannedPageJoinsTheShowAsJpegWithThumbnail)
{
    configureSane(true);
    createWithNewShow();
    scan();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join("; ").toStdString();
    ASSERT_EQ(form->QuorbelListBox->Count(), 1);
    EXPECT_EQ(showLines(), QStringList({"DScan.jpg"}));
    EXPECT_EQ(picturesIni(), QStringList({"DScan.jpg"}));
    // The page in the show folder: a JPEG of the backend's size (80 x 100 mm at 50 dpi), in colour.
    const QByteArray bytes = readAll(showHost("DScan.jpg"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    QImage page;
    ASSERT_TRUE(page.loadFromData(bytes, "JPEG"));
    EXPECT_EQ(page.size(), QSize(157, 196));
    EXPECT_FALSE(page.allGray());
    EXPECT_TRUE(QFile::exists(showHost("_THUMB_DScan.jpg")));
    EXPECT_TRUE(show::ItemThumbnailPath(form->QuorbelListBox->Items()[0]).endsWith("\\_THUMB_DScan.jpg"));
    // The hand-over file is gone; the new picture is selected, previewed and ready for the edits.
    EXPECT_FALSE(QFile::exists(hostProgram("DScan.jpg")));
    EXPECT_EQ(form->QuorbelListBox->ItemIndex(), 0);
    EXPECT_TRUE(form->QuorbelListBox->Selected(0));
    EXPECT_TRUE(form->PixImage2->HasImage());
    EXPECT_EQ(form->PixImage2->BitmapWidth(), 157);
    EXPECT_EQ(form->PixImage2->PaintSizeMode(), imaging::smFit);
    EXPECT_TRUE(form->SpeedButton5->isEnabled());
    EXPECT_TRUE(form->FarbeBitBtn->isEnabled());
    EXPECT_EQ(form->SelectedPicture, form->ShowRoot + form->ShowFolder + "\\DScan.jpg");

    // A second page comes under a free name, after the first, and is the one selected.
    scan();
    EXPECT_EQ(showLines(), QStringList({"DScan.jpg", "DScan_1.jpg"}));
    EXPECT_TRUE(QFile::exists(showHost("_THUMB_DScan_1.jpg")));
    EXPECT_EQ(form->QuorbelListBox->ItemIndex(), 1);
    // A turn of the scanned picture acts on its file in the show.
    const QSize before = QImage(showHost("DScan_1.jpg")).size();
    form->SpeedButton5Click();
    EXPECT_EQ(QImage(showHost("DScan_1.jpg")).size(), before.transposed());
}

TEST_F(ScanTest, FailedScanSaysSoAndAddsNothing)
{
    struct Case {
        const char* label;
        bool testBackend;
        QByteArray extra;
        bool blockHandOver; // a folder where the page is written for the show
        const char* text;
    };
    const Case cases[] = {
        {"no scanner", false, {}, false, "Meldung:\n No Data Source"},
        {"paper jam", true, "read-status-code \"SANE_STATUS_JAMMED\"\n", false,
         "Meldung:\n DS or DSM reported error, app shouldn't"},
        {"cover open", true, "read-status-code \"SANE_STATUS_COVER_OPEN\"\n", false,
         "Meldung:\n DS or DSM reported error, app shouldn't"},
        {"page cannot be written", true, {}, true, "Meldung:\n Not able to open file"},
    };
    createWithNewShow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.extra.contains("read-status-code") && !saneFaultRowsWanted()) continue;
        if (!testsupport::PartRunsHere(c.label, !c.testBackend || !c.extra.isEmpty())) continue;
        configureSane(c.testBackend, c.extra);
        if (c.blockHandOver) QDir().mkpath(hostProgram("DScan.jpg/inner"));
        dialogs.clear();
        scan();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(dialogs.messages[0].caption, "Error");
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(form->QuorbelListBox->Count(), 0);
        EXPECT_TRUE(QDir(hostD("Quorbel/" + form->ShowFolder)).entryList({"*.jpg"}).isEmpty());
        EXPECT_EQ(QFileInfo(hostProgram("DScan.jpg")).isDir(), c.blockHandOver);
    }
}

TEST_F(ScanTest, SourceMenuChoosesTheScannerOrSaysWhyNot)
{
    configureSane(true);
    createWithNewShow();
    dialogs.modalScript.push_back([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("SourceList");
        if (!list || list->count() != 2) return int(platform::mrCancel);
        list->setCurrentRow(1);
        return int(platform::mrOk);
    });
    form->Treiberauswhlen1->trigger();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->PixTwain1->SourceProps().SourceName, "test:1");

    dialogs.modalScript.push_back([](QDialog&) { return int(platform::mrCancel); });
    form->Treiberauswhlen1->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Meldung:\n Operation was cancelled");
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_EQ(form->PixTwain1->SourceProps().SourceName, "test:1");
}

TEST_F(ScanTest, SourceMenuWithoutAScannerSaysSo)
{
    if (!testsupport::PartRunsHere("no backend", true)) return;
    configureSane(false);
    createWithNewShow();
    dialogs.clear();
    form->Treiberauswhlen1->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"Meldung:\n No Data Source"}));
    EXPECT_TRUE(dialogs.modalForms.isEmpty());
}
