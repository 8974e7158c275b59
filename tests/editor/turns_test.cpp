// Turns of real-sized photos through the main window's buttons, and what the show list, the
// caption edit and the previews show against what the show's files hold.
#include "pictures_fixture.h"
#include "editor/thumbnails.h"
#include "effects/ui/fullsizeform.h"
#include "effects/ui/painteffectsform.h"
#include "effects/ui/pixeffectsform.h"
#include "effects/ui/veldrawimage.h"
#include "platform/textcodec.h"
#include "sdk/operations.h"
#include "sdk/pictureio.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {

QString quoted(const QString& host) { return "'" + host + "'"; }

// The largest difference of one channel between two pictures of the same size (255 when the sizes
// differ), and how far a thumbnail or preview made from a reduced decode may lie from one made
// from the full picture: the tolerance of the thumbnail frame's checks.
int largestDifference(const sdk::SdkBitmapHandle& a, const sdk::SdkBitmapHandle& b)
{
    if (a.Width != b.Width || a.Height != b.Height || a.BitsPerPixel != b.BitsPerPixel) return 255;
    int largest = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width * a.BitsPerPixel / 8; ++x)
            largest = std::max(largest, std::abs(int(a.row(y)[x]) - int(b.row(y)[x])));
    return largest;
}

int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

constexpr int ThumbnailTolerance = 16;

// ImageMagick's count of differing pixels between two pictures ("compare -metric AE").
QString differingPixels(const QString& a, const QString& b)
{
    return testsupport::runHost("compare -metric AE " + quoted(a) + " " + quoted(b) + " null: 2>&1");
}

} // namespace

TEST_F(PicturesTest, FourRightTurnsOfAPhotoLoseNothingAndUndoGivesTheBytesBack)
{
    if (!haveTools() || !testsupport::haveHostProgram("compare") || !testsupport::haveHostProgram("jpegtran")) GTEST_SKIP();
    // A 5120 x 2880 photo-like picture (4:2:0, ImageMagick's own Huffman tables).
    QDir().mkpath(srcHost());
    int status = 1;
    testsupport::runHost("convert -seed 3 -size 640x360 plasma: -resize 5120x2880! -attenuate 0.3 +noise Gaussian -quality 88 " +
                             quoted(srcHost("photo.jpg")),
                         &status);
    ASSERT_EQ(status, 0);
    createWithNewShow();
    form->AddPictureToShow(srcWin("photo.jpg"), -1);
    const QString original = world.root() + "/original.jpg";
    ASSERT_TRUE(QFile::copy(showHost("photo.jpg"), original));
    clickShowItem(0);

    // One turn is what jpegtran makes of the file: the same pixels.
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    testsupport::runHost("jpegtran -rotate 90 -copy all -perfect -outfile " + quoted(world.root() + "/jpegtran.jpg") + " " +
                         quoted(original));
    EXPECT_EQ(differingPixels(showHost("photo.jpg"), world.root() + "/jpegtran.jpg"), "0");
    EXPECT_EQ(testsupport::runHost("identify -format %wx%h " + quoted(showHost("photo.jpg"))), "2880x5120");
    // Preview and thumbnail follow the file: both come from one decode reduced to what the
    // preview shows, and are what a full decode of the file gives reduced the same way.
    EXPECT_EQ(testsupport::runHost("identify -format %wx%h " + quoted(showHost("_THUMB_1photo.jpg"))), "39x70");
    {
        const sdk::SdkBitmapHandle* shown = form->PixImage2->Bitmap();
        ASSERT_TRUE(shown && shown->allocated());
        EXPECT_EQ(shown->Width * 5120, shown->Height * 2880);
        const double fit = std::min(form->PixImage2->ClientWidth() / 2880.0, form->PixImage2->ClientHeight() / 5120.0);
        EXPECT_GE(shown->Width, int(2880 * fit));
        EXPECT_GE(shown->Height, int(5120 * fit));
        sdk::SdkBitmapHandle file;
        ASSERT_EQ(sdk::PX_LoadFile(form->SelectedPicture, &file, 24, nullptr), sdk::PX_SUCCESS);
        ASSERT_EQ(sdk::PX_SizeBitmap(&file, shown->Width, shown->Height, sdk::sizeFiltered), sdk::PX_SUCCESS);
        EXPECT_LE(largestDifference(*shown, file), ThumbnailTolerance);
        ASSERT_EQ(editor::RenderThumbnail(form->SelectedPicture, 70, srcWin("fromfile.jpg")), editor::ThumbnailResult::Made);
        EXPECT_LE(largestDifference(QImage(showHost("_THUMB_1photo.jpg")), QImage(srcHost("fromfile.jpg"))), ThumbnailTolerance);
    }
    // The full-size viewer gets the whole picture, also when it turns it itself.
    QSize inViewer;
    dialogs.modalScript.push_back([&](QDialog& d) {
        auto& viewer = static_cast<TFullsizeForm&>(d);
        viewer.setWindowModality(Qt::ApplicationModal); // as its modal loop shows it
        viewer.show();
        QCoreApplication::processEvents();
        viewer.SpeedButton6Click(); // back to the left
        inViewer = QSize(viewer.PixImage1->BitmapWidth(), viewer.PixImage1->BitmapHeight());
        viewer.SpeedButton5Click();
        viewer.CloseBitBtn->click();
        return viewer.result();
    });
    form->BildbearbeitungBitBtnClick();
    EXPECT_EQ(inViewer, QSize(5120, 2880));
    EXPECT_EQ(form->FullSizePreview()->BitmapWidth(), 2880);
    EXPECT_EQ(form->FullSizePreview()->BitmapHeight(), 5120);
    EXPECT_EQ(form->UndoDepth, 3);
    for (int i = 0; i < 2; ++i) QTest::mouseClick(form->UndoBitBtn, Qt::LeftButton);

    for (int i = 0; i < 3; ++i) QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join("|").toStdString();
    EXPECT_EQ(form->UndoDepth, 4);
    EXPECT_EQ(differingPixels(showHost("photo.jpg"), original), "0");
    const double size = double(QFileInfo(showHost("photo.jpg")).size());
    const double before = double(QFileInfo(original).size());
    EXPECT_LT(std::abs(size - before) / before, 0.02) << size << " against " << before;

    // Every undo gives back the file as it was before its turn, byte for byte.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(form->UndoBitBtn, Qt::LeftButton);
    EXPECT_EQ(form->UndoDepth, 0);
    EXPECT_EQ(sha256(showHost("photo.jpg")), sha256(original));
}

TEST_F(PicturesTest, TurnsAndMirrorsOfEveryKindGoTheWayTheirButtonsSay)
{
    if (!haveTools() || !testsupport::haveHostProgram("compare")) GTEST_SKIP();
    // 96 x 64 moves whole blocks in every direction; 90 x 60 splits them and is turned decoded.
    for (const QString size : {"96x64", "90x60"}) {
        SCOPED_TRACE(size.toStdString());
        const int w = size.section('x', 0, 0).toInt(), h = size.section('x', 1, 1).toInt();
        makeJpeg(srcHost("p" + size + ".jpg"), w, h, "-quality 92", "-seed 4 plasma:");
        createWithNewShow();
        form->AddPictureToShow(srcWin("p" + size + ".jpg"), -1);
        const QString source = world.root() + "/src" + size + ".png";
        testsupport::runHost("convert " + quoted(showHost("p" + size + ".jpg")) + " " + quoted(source));
        clickShowItem(0);
        struct Button {
            QToolButton* button;
            const char* convert; // what ImageMagick does to the decoded picture
        };
        const Button buttons[] = {
            {form->SpeedButton5, "-rotate 90"}, {form->SpeedButton6, "-rotate 270"}, {form->SpeedButton7, "-rotate 180"},
            {form->SpeedButton9, "-flop"},      {form->SpeedButton10, "-flip"},
        };
        for (const Button& b : buttons) {
            SCOPED_TRACE(b.convert);
            QTest::mouseClick(b.button, Qt::LeftButton);
            const QString expected = world.root() + "/expected.png";
            testsupport::runHost("convert " + quoted(source) + " " + b.convert + " " + quoted(expected));
            // Pixels within a re-encode's error of the decoded picture turned by ImageMagick.
            const QString rmse = testsupport::runHost("compare -metric RMSE " + quoted(showHost("p" + size + ".jpg")) + " " +
                                                      quoted(expected) + " null: 2>&1");
            const double error = rmse.section('(', 1).section(')', 0, 0).toDouble();
            EXPECT_LT(error, 0.03) << rmse.toStdString();
            QTest::mouseClick(form->UndoBitBtn, Qt::LeftButton);
        }
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join("|").toStdString();
        form.reset();
    }
}

namespace {

// Where the data of the first scan of a JPEG ends: the first marker after it that is neither a
// stuffed byte nor a restart marker.
qsizetype endOfFirstScan(const QByteArray& jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    if (sos < 0) return -1;
    qsizetype i = sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
    for (; i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) != 0xFF) continue;
        const uchar next = uchar(jpeg[i + 1]);
        if (next != 0x00 && (next < 0xD0 || next > 0xD7)) return i;
    }
    return -1;
}

} // namespace

// A JPEG that libjpeg reads only with a warning is damaged: what the decoder skips would be gone
// from a turned file. Such a picture is not turned; it stays byte for byte, and the message
// names it and says so.
TEST_F(PicturesTest, ADamagedJpegIsNotTurnedAndTheMessageNamesIt)
{
    if (!haveTools() || !testsupport::haveHostProgram("jpegtran")) GTEST_SKIP();
    // Whole 16 x 16 blocks: every turn of the intact picture is lossless.
    const QString intact = srcHost("intact.jpg"), progressive = srcHost("progressive.jpg"), restarts = srcHost("restarts.jpg");
    makeJpeg(intact, 128, 96, "-attenuate 0.4 +noise Gaussian -quality 90", "-seed 4 plasma:");
    makeJpeg(progressive, 128, 96, "-attenuate 0.4 +noise Gaussian -quality 90 -interlace JPEG", "-seed 4 plasma:");
    int status = 1;
    testsupport::runHost("jpegtran -restart 1 -copy all -outfile " + quoted(restarts) + " " + quoted(intact), &status);
    ASSERT_EQ(status, 0);
    const QByteArray plain = readAll(intact);
    const QByteArray withRestarts = readAll(restarts);
    const QByteArray inProgression = readAll(progressive);
    ASSERT_TRUE(plain.endsWith("\xFF\xD9"));
    ASSERT_GT(withRestarts.indexOf("\xFF\xD1"), 0);
    const qsizetype firstScanEnd = endOfFirstScan(inProgression);
    ASSERT_GT(firstScanEnd, 0);

    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray extraneous = plain;
    extraneous.insert(extraneous.size() - 2, QByteArray(64, '\x55')); // bytes between the scan and its end marker
    QByteArray restartMarker = withRestarts;
    restartMarker[restartMarker.indexOf("\xFF\xD1") + 1] = '\xD4'; // the second restart marker numbered wrong
    QByteArray progression = inProgression;
    const qsizetype sos = progression.indexOf("\xFF\xDA");
    progression.insert(firstScanEnd, progression.mid(sos, firstScanEnd - sos)); // the first scan read twice
    const Damage damages[] = {
        {"extraneous.jpg", extraneous},
        {"premature.jpg", plain.left(plain.size() * 2 / 3)},
        {"restart.jpg", restartMarker},
        {"progression.jpg", progression},
    };
    for (const Damage& d : damages) {
        QFile f(srcHost(d.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(d.bytes), d.bytes.size());
    }

    createWithNewShow();
    for (const Damage& d : damages) form->AddPictureToShow(srcWin(d.name), -1);
    for (int row = 0; row < int(std::size(damages)); ++row) {
        const Damage& d = damages[row];
        SCOPED_TRACE(d.name);
        const QByteArray before = QCryptographicHash::hash(readAll(showHost(d.name)), QCryptographicHash::Md5);
        clickShowItem(row);
        dialogs.messages.clear();
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        EXPECT_EQ(QCryptographicHash::hash(readAll(showHost(d.name)), QCryptographicHash::Md5).toHex().toStdString(),
                  before.toHex().toStdString());
        const QString told = dialogs.messageTexts().join("|");
        EXPECT_TRUE(told.contains(form->SelectedPicture) && told.contains("damaged")) << told.toStdString();
        EXPECT_EQ(form->UndoDepth, 0);
    }
}

TEST_F(PicturesTest, AnUncaptionedPictureShowsAndStoresItsNameAlone)
{
    if (!haveTools()) GTEST_SKIP();
    makeJpeg(srcHost("orient6.jpg"), 96, 64);
    makeJpeg(srcHost("beach.jpg"), 64, 96);
    createWithNewShow();
    form->AddPictureToShow(srcWin("orient6.jpg"), -1);
    form->AddPictureToShow(srcWin("beach.jpg"), -1);
    clickShowItem(1);
    QTest::keyClicks(form->TextEdit, "Sand");
    clickShowItem(0);
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(form->UndoBitBtn, Qt::LeftButton);
    EXPECT_EQ(showLines(), QStringList({"orient6.jpg", "beach.jpg | Sand"}));
    EXPECT_EQ(picturesIni(), QStringList({"orient6.jpg", "beach.jpg | Sand"}));
    // A caption typed and taken back again leaves no "|" either.
    QTest::keyClicks(form->TextEdit, "x");
    QTest::keyClick(form->TextEdit, Qt::Key_Backspace);
    EXPECT_EQ(showLines()[0], "orient6.jpg");

    // Reopened, the list shows what the file holds, and writing it back changes no byte.
    const QString folder = form->ShowFolder;
    const QByteArray stored = readAll(showHost("Pictures.ini"));
    EXPECT_EQ(stored, "orient6.jpg\r\nbeach.jpg | Sand\r\n");
    form.reset();
    form = std::make_unique<TMainForm>(outputWindows(), nullptr, texts);
    form->OpenShow(folder);
    EXPECT_EQ(showLines(), QStringList({"orient6.jpg", "beach.jpg | Sand"}));
    ASSERT_TRUE(form->SavePictureList());
    EXPECT_EQ(readAll(showHost("Pictures.ini")), stored);

    // A file of an earlier version, whose uncaptioned lines end in " | ", shows no "|" either.
    writeAll(showHost("Pictures.ini"), "orient6.jpg | \r\nbeach.jpg | Sand\r\n");
    form->OpenShow(folder);
    EXPECT_EQ(showLines(), QStringList({"orient6.jpg", "beach.jpg | Sand"}));
}

TEST_F(PicturesTest, ARemovedPictureLeavesThePreview)
{
    if (!haveTools()) GTEST_SKIP();
    makeJpeg(srcHost("a.jpg"), 40, 30);
    makeJpeg(srcHost("b.jpg"), 40, 30);
    createWithNewShow();
    chooseSource("a.jpg");
    form->AddPictureToShow(srcWin("a.jpg"), -1);
    form->AddPictureToShow(srcWin("b.jpg"), -1);
    clickShowItem(1);
    form->Timer1Timer();
    ASSERT_TRUE(form->PixImage2->isVisible());
    ASSERT_TRUE(form->PixImage2->HasImage());
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(showLines(), QStringList({"a.jpg"}));
    EXPECT_FALSE(form->PixImage2->isVisible());
    EXPECT_FALSE(form->PixImage2->HasImage());
    // A click on the picture that is left shows it.
    clickShowItem(0);
    form->Timer1Timer();
    EXPECT_TRUE(form->PixImage2->isVisible());
    EXPECT_EQ(form->PixImage2->FileName(), "D:\\Quorbel\\" + form->ShowFolder + "\\a.jpg");

    // Removing another picture than the one shown leaves the preview as it is.
    form->AddPictureToShow(srcWin("b.jpg"), -1);
    form->FileListBox->setItemIndex(1);
    form->FileListBoxClick();
    form->Timer2Timer();
    form->QuorbelListBox->ClearSelection();
    form->QuorbelListBox->setSelected(0, true);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_TRUE(form->PixImage2->isVisible());
    EXPECT_EQ(form->PixImage2->FileName(), "D:\\src\\b.jpg");
}

TEST_F(PicturesTest, EffectAndColourPreviewsKeepThePicturesShape)
{
    if (!haveTools()) GTEST_SKIP();
    makeJpeg(srcHost("wide.jpg"), 640, 360, "", "gradient:red-blue");
    createWithNewShow();
    form->AddPictureToShow(srcWin("wide.jpg"), -1);
    clickShowItem(0);
    form->Timer1Timer();

    // The effects dialog: both panes hold the picture at 16:9, centred in the box.
    form->FarbeBitBtnClick();
    TPainterEffectsF* effects = form->Art->EffectsDialog();
    ASSERT_NE(effects, nullptr);
    QCoreApplication::processEvents();
    for (QLabel* pane : {effects->Image1, effects->Image}) {
        SCOPED_TRACE(pane->objectName().toStdString());
        const QPixmap shown = pane->pixmap();
        ASSERT_FALSE(shown.isNull());
        EXPECT_NEAR(double(shown.width()) / shown.height(), 16.0 / 9.0, 0.02);
        EXPECT_EQ(shown.width(), pane->contentsRect().width());
        EXPECT_EQ(pane->alignment(), Qt::AlignCenter);
    }
    effects->close();

    // The colour dialog's panes: fitted and centred.
    bool seen = false;
    dialogs.modalScript.push_back([&seen](QDialog& d) {
        auto* found = qobject_cast<TPixEffectsForm*>(&d);
        EXPECT_NE(found, nullptr);
        if (!found) return int(platform::mrCancel);
        TPixEffectsForm& colours = *found;
        seen = true;
        colours.show();
        QCoreApplication::processEvents();
        for (imaging::TPixImage* pane : {colours.PixImage1, colours.PixImage2}) {
            SCOPED_TRACE(pane->objectName().toStdString());
            EXPECT_TRUE(pane->HasImage());
            EXPECT_NEAR(double(pane->DstWidth()) / std::max(1, pane->DstHeight()), 16.0 / 9.0, 0.02);
            EXPECT_NEAR(pane->DstTop(), (pane->ClientHeight() - pane->DstHeight()) / 2, 1);
        }
        colours.hide();
        return int(platform::mrCancel);
    });
    QTest::mouseClick(form->RGBBitBtn, Qt::LeftButton);
    EXPECT_TRUE(seen) << dialogs.modalForms.join("|").toStdString();
}
