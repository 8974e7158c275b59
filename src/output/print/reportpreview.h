#pragma once
// The report's preview window: the pages as they will print, a button that asks for the printer
// (through the dialog service) and prints, page and zoom buttons, a close button, and a bar that
// shows how far the pages (and the scaled copies of the pictures they print) are made.
#include "util/texttable.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QLabel;
class QProgressBar;

namespace print {

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    // The preview draws through printer; paint answers every request for the pages. texts: the
    // texts this window shows.
    TReportPreview(QPrinter& printer, QWidget* parent, const util::TextTable& texts);

    QPrintPreviewWidget* Preview;
    QPushButton* PrintButton;
    QPushButton* PriorButton;
    QPushButton* NextButton;
    QPushButton* FitButton;
    QPushButton* CloseButton;
    QLabel* PageLabel;
    QProgressBar* ProgressBar;

    // Asks for the printer and prints to it; the window then closes with OK. False when the
    // printer dialog was cancelled (the window stays). The printer chosen becomes the printer
    // object's current one.
    bool PrintButtonClick();
    // The report's printer progress, 0 to 100, for the preview and for the print alike.
    void ShowProgress(int percent);

signals:
    void paintRequested(QPrinter* printer);

private:
    void updatePageLabel();
    QPrinter& printer_;
};

} // namespace print
