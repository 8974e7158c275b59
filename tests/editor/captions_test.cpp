// Typing into the caption and title fields: every key reaches the field (no box comes up under
// the keys), the fields show what the show's files hold, a caption longer than the field takes
// is kept, and the characters the files cannot hold are told when the text is committed.
#include "pictures_fixture.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QTest>

#include <functional>

using platform::MessageKind;

namespace {

class CaptionsTest : public PicturesTest {
protected:
    // The window on a new show of a.jpg and b.jpg, the window active, a.jpg chosen.
    void createWithTwoPictures()
    {
        makeJpeg(srcHost("a.jpg"), 40, 30);
        makeJpeg(srcHost("b.jpg"), 40, 30);
        createWithNewShow();
        form->AddPictureToShow(srcWin("a.jpg"), -1);
        form->AddPictureToShow(srcWin("b.jpg"), -1);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        clickShowItem(0);
        dialogs.clear();
    }
    QString storedTitle() const
    {
        return platform::IniFile(form->ShowFolderPath() + "Quorbel.ini").readString("QUORBEL", "Titel");
    }
};

} // namespace

TEST_F(CaptionsTest, EveryKeyOfACaptionArrivesAndTheReplacedCharacterIsToldWhenTheCaptionIsCommitted)
{
    if (!haveTools()) GTEST_SKIP();
    const QString typed = QString::fromUtf8("Nord 北 Sued und West");
    const QString stored = "Nord ? Sued und West";
    const struct {
        const char* how;
        std::function<void(TMainForm&)> commit;
    } commits[] = {
        {"the field is left", [](TMainForm& f) { f.QuorbelListBox->setFocus(); }},
        {"Return is pressed", [](TMainForm& f) { QTest::keyClick(f.TextEdit, Qt::Key_Return); }},
        {"another picture is chosen", [this](TMainForm&) { clickShowItem(1); }},
    };
    for (const auto& c : commits) {
        SCOPED_TRACE(c.how);
        createWithTwoPictures();
        form->TextEdit->setFocus();
        ASSERT_TRUE(form->TextEdit->hasFocus());
        typeText(form->TextEdit, typed);
        // No box came up while typing: every key went into the field.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs.notices.isEmpty());
        EXPECT_EQ(form->TextEdit->text(), stored);
        EXPECT_EQ(showLines(), QStringList({"a.jpg | " + stored, "b.jpg"}));
        EXPECT_EQ(readAll(showHost("Pictures.ini")), "a.jpg | " + stored.toLatin1() + "\r\nb.jpg\r\n");

        c.commit(*form);
        ASSERT_EQ(dialogs.notices.size(), 1);
        EXPECT_EQ(dialogs.notices[0].kind, MessageKind::Information);
        EXPECT_TRUE(dialogs.notices[0].text.startsWith("A caption ")) << dialogs.notices[0].text.toStdString();
        EXPECT_TRUE(dialogs.notices[0].text.endsWith(QString::fromUtf8(": 北"))) << dialogs.notices[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // Told once: a further commit has nothing more to tell.
        form->QuorbelListBox->setFocus();
        clickShowItem(1);
        EXPECT_EQ(dialogs.notices.size(), 1);
        EXPECT_EQ(readAll(showHost("Pictures.ini")), "a.jpg | " + stored.toLatin1() + "\r\nb.jpg\r\n");
        form.reset();
    }
}

TEST_F(CaptionsTest, APastedCaptionNamesEachReplacedCharacterOnce)
{
    if (!haveTools()) GTEST_SKIP();
    createWithTwoPictures();
    form->TextEdit->insert(QString::fromUtf8("Ω→Ω 😀 €"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->TextEdit->text(), QString::fromUtf8("??? ? €"));
    EXPECT_EQ(readAll(showHost("Pictures.ini")), platform::toWindows1252(QString::fromUtf8("a.jpg | ??? ? €\r\nb.jpg\r\n")));
    form->TextEditExit();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].text.endsWith(QString::fromUtf8(": Ω → 😀"))) << dialogs.notices[0].text.toStdString();
}

TEST_F(CaptionsTest, EveryKeyOfATitleArrivesAndTheReplacedCharacterIsToldWhenTheFieldIsLeft)
{
    if (!haveTools()) GTEST_SKIP();
    createWithTwoPictures();
    form->TitleEdit->setFocus();
    form->TitleEdit->selectAll();
    typeText(form->TitleEdit, QString::fromUtf8("Nord 北 Sued und West"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_EQ(form->TitleEdit->text(), QString::fromUtf8("Nord 北 Sued und West"));

    // Left, the field shows what the show's file holds.
    form->QuorbelListBox->setFocus();
    EXPECT_EQ(form->TitleEdit->text(), "Nord ? Sued und West");
    EXPECT_EQ(form->ShowTitle, "Nord ? Sued und West");
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(dialogs.notices[0].kind, MessageKind::Information);
    EXPECT_TRUE(dialogs.notices[0].text.startsWith("A show title ")) << dialogs.notices[0].text.toStdString();
    EXPECT_TRUE(dialogs.notices[0].text.endsWith(QString::fromUtf8(": 北"))) << dialogs.notices[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(storedTitle(), "Nord ? Sued und West");

    // A title given in the new-show dialog: told as the show is made, the field shows it stored.
    dialogs.clear();
    dialogs.modalScript.push_back([](QDialog& d) {
        static_cast<TNewForm&>(d).Edit1->setText(QString::fromUtf8("Fest 北 und 南"));
        return int(platform::mrOk);
    });
    form->NewQuorbel1Click();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.notices[0].text.endsWith(QString::fromUtf8(": 北 南"))) << dialogs.notices[0].text.toStdString();
    EXPECT_EQ(form->TitleEdit->text(), "Fest ? und ?");
    EXPECT_EQ(form->ShowTitle, "Fest ? und ?");
    EXPECT_EQ(form->windowTitle(), "Fest ? und ? : " + ProductInfo.Title);
}

TEST_F(CaptionsTest, ACaptionLongerThanTheFieldTakesIsShownAndKeptWhole)
{
    if (!haveTools()) GTEST_SKIP();
    QString longCaption;
    while (longCaption.size() < 200) longCaption += "Am Strand von Nord nach Sued. ";
    longCaption = longCaption.left(200).trimmed();
    ASSERT_EQ(longCaption.size(), 200);
    const struct {
        const char* keys;
        std::function<void(QLineEdit*)> press;
        QString stored; // the caption afterwards
    } cases[] = {
        {"a key that changes nothing", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Home); }, longCaption},
        {"a letter at the end of the full field",
         [](QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_End);
             QTest::keyClick(e, 'x');
         },
         longCaption},
        {"Backspace",
         [](QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_End);
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         longCaption.left(199)},
        {"a word replaced by another as long",
         [](QLineEdit* e) {
             QTest::keyClick(e, Qt::Key_Home);
             for (int i = 0; i < 2; ++i) QTest::keyClick(e, Qt::Key_Delete);
             QTest::keyClicks(e, "Im");
         },
         "Im" + longCaption.mid(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        createWithTwoPictures();
        const QString folder = form->ShowFolder;
        writeAll(showHost("Pictures.ini"), "a.jpg | " + longCaption.toLatin1() + "\r\nb.jpg | kurz\r\n");
        form->OpenShow(folder);
        clickShowItem(0);
        EXPECT_EQ(form->TextEdit->text(), longCaption);
        form->TextEdit->setFocus();
        c.press(form->TextEdit);
        EXPECT_EQ(form->TextEdit->text(), c.stored);
        EXPECT_EQ(showLines()[0], "a.jpg | " + c.stored);
        ASSERT_TRUE(form->SavePictureList());
        EXPECT_EQ(readAll(showHost("Pictures.ini")), "a.jpg | " + c.stored.toLatin1() + "\r\nb.jpg | kurz\r\n");

        // What the user types into a short caption stops at 58 characters.
        clickShowItem(1);
        form->TextEdit->setFocus();
        QTest::keyClick(form->TextEdit, Qt::Key_End);
        QTest::keyClicks(form->TextEdit, QString(60, 'y'));
        EXPECT_EQ(form->TextEdit->text(), "kurz" + QString(54, 'y'));
        EXPECT_EQ(picturesIni()[1], "b.jpg | kurz" + QString(54, 'y'));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
        form.reset();
    }
}

// A window taken down while a field has the focus (the program ended without its closing): the
// field's last word (it was left) reaches no window that is gone. The sanitizers see a call into
// the window being destroyed.
TEST_F(CaptionsTest, AWindowTakenDownWhileAFieldHasTheFocusHearsNothingMore)
{
    if (!haveTools()) GTEST_SKIP();
    for (const char* field : {"TextEdit", "TitleEdit", "SecEdit"}) {
        SCOPED_TRACE(field);
        createWithTwoPictures();
        auto* edit = form->findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        typeText(edit, QString::fromUtf8("7 北"));
        form.reset();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs.notices.isEmpty());
    }
}
