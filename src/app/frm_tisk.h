#pragma once
// The print-preview window: built anew at every opening of the report, it translates itself,
// builds the report page from the working state and the main window's inputs, writes it beside
// the recording, shows it with its chart, prints it through the system's print dialog and saves
// it as a PDF file of the user's choosing, saying so when the printing or the saving fails.

#include <QDialog>
#include <QPrinter>
#include <string>

#include "output/report_page.h"

class QTextBrowser;
class QTextDocument;

namespace torqvista {

class FileChooser;
class MessagePresenter;
class MyButton;
class Trans;
struct WorkingState;

class frm_tisk : public QDialog {
    Q_OBJECT

  public:
    // Pixel sizes of the window and its controls (twips / 15); the client area holds them all.
    static constexpr int kWidth = 714;
    static constexpr int kHeight = 455;

    // The window's initialisation. A page that cannot be written is reported through `messages`
    // and shown from memory, so it can still be printed. `chooser` names the PDF file.
    frm_tisk(const WorkingState& state, Trans& trans, const ReportInputs& inputs,
             FileChooser& chooser, MessagePresenter& messages, QWidget* parent = nullptr);

    QTextBrowser* WebBrowser1 = nullptr;
    MyButton* MyButton3 = nullptr;  // "Uložit PDF"
    MyButton* MyButton2 = nullptr;  // "Tisk"
    MyButton* MyButton1 = nullptr;  // "Konec"

    // The printer the print dialog sets up; kept for the window's lifetime.
    QPrinter& printer() { return printer_; }
    // The page as shown; owned by WebBrowser1.
    const QTextDocument& document() const { return *document_; }
    // True when the page file was written.
    bool written() const { return written_; }

  private:
    void MyButton3_Click();
    void MyButton2_Click();
    void MyButton1_Click();

    Trans& trans_;
    FileChooser& chooser_;
    MessagePresenter& messages_;
    std::string recordingPath_;
    QPrinter printer_;
    QTextDocument* document_ = nullptr;
    bool written_ = false;
};

}  // namespace torqvista
