#pragma once
// The about box: product title, version, the maker's rights notice and its web and mail links.
#include <QDialog>

#include "app/windowregistry.h"
#include "util/texttable.h"

class QLabel;
class QPushButton;

class TAboutBox : public QDialog, public RegisteredWindow<TAboutBox> {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent, const util::TextTable& texts);
    ~TAboutBox() override;

    QLabel* Image1;
    QLabel* ProductName;
    QLabel* VersionLabel;
    QLabel* Copyright;
    QLabel* URLLabel;
    QLabel* MailLabel;
    QPushButton* UpdateButton;
    QPushButton* OKButton;

    void FormCreate();
    void URLLabelClick();
    void MailLabelClick();
    void UpdateButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the maker's web page or a mail to the maker; when the desktop's opener does not start
    // or finds no program for it, says so with failure.
    void openLink(const QString& target, const QString& failure);
    void openWebPage();
    const util::TextTable& texts_; // the texts this window shows
};
