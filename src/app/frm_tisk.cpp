/*
 * A modal, fixed-size dialog that builds the report page from the working state and inputs, writes
 * it as HTML beside the recording and shows it in a text browser with its chart. The document
 * shown is the written file reloaded with its bitmap. If writing or reloading fails, it is instead
 * built from the page in memory, so printing still works. Its three buttons save a PDF through the
 * file chooser, print through the system dialog with a printer kept for the dialog's life, or
 * close by rejecting. Failures are shown translated through the message presenter.
 */
#include "app/frm_tisk.h"

#include <QImage>
#include <QPrintDialog>
#include <QTextBrowser>
#include <QTextDocument>

#include "base/output_paths.h"
#include "translation/trans.h"
#include "ui/dialogs.h"
#include "ui/my_button.h"
#include "ui/report_document.h"
#include "ui/widget_translation.h"

namespace torqvista {

namespace {

// The PDF's name offered at first: beside the recording, as the report's other files.
QString SuggestedPdfPath(const std::string& recordingPath) {
    // With no recording path the chooser gets no suggestion; "/data/run1" gives
    // "/data/run1_report.pdf".
    if (recordingPath.empty()) return {};
    return QString::fromStdString(recordingPath + "_report.pdf");
}

}  // namespace

frm_tisk::frm_tisk(const WorkingState& state, Trans& trans, const ReportInputs& inputs,
                   FileChooser& chooser, MessagePresenter& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      trans_(trans),
      chooser_(chooser),
      messages_(messages),
      recordingPath_(state.RecordingPath) {
    setObjectName(QStringLiteral("frm_tisk"));
    setWindowTitle(QStringLiteral("Tisk výsledků"));
    setFixedSize(kWidth, kHeight);
    setModal(true);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(7, 6, 700, 412);
    // Clicking a link in the report does not navigate the view away from it.
    WebBrowser1->setOpenLinks(false);
    // A view without a caption is known by its name, as the main window's pictures are.
    WebBrowser1->setAccessibleName(WebBrowser1->objectName());
    // Left of "Tisk", in its row and of its size.
    MyButton3 = new MyButton(QStringLiteral("Uložit PDF"), this);
    MyButton3->setObjectName(QStringLiteral("MyButton3"));
    MyButton3->setGeometry(466, 427, 79, 22);
    MyButton2 = new MyButton(QStringLiteral("Tisk"), this);
    MyButton2->setObjectName(QStringLiteral("MyButton2"));
    MyButton2->setGeometry(546, 427, 79, 22);
    MyButton1 = new MyButton(QStringLiteral("Konec"), this);
    MyButton1->setObjectName(QStringLiteral("MyButton1"));
    MyButton1->setGeometry(626, 427, 79, 22);
    connect(MyButton3, &MyButton::Click, this, &frm_tisk::MyButton3_Click);
    connect(MyButton2, &MyButton::Click, this, &frm_tisk::MyButton2_Click);
    connect(MyButton1, &MyButton::Click, this, &frm_tisk::MyButton1_Click);

    WidgetTranslation translation(this);
    // Translation may change the captions, so the accessible names are read only afterwards, with
    // mnemonic markers removed, e.g. "&Tisk" becomes "Tisk".
    trans.TranslateForm(translation);
    for (MyButton* b : {MyButton3, MyButton2, MyButton1})
        b->setAccessibleName(b->caption().remove(QLatin1Char('&')));

    const std::string page = BuildReportPage(state, inputs, trans);
    const std::filesystem::path htmlPath = PathFromUtf8(ReportHtmlPath(state.RecordingPath));
    const std::filesystem::path bitmapPath = PathFromUtf8(ReportBitmapPath(state.RecordingPath));
    // Reported against the parent window, as this dialog is not yet shown.
    if (const auto error = WriteReportPage(htmlPath, page)) {
        messages.Show(parent, MessageIcon::Error,
                      QString::fromStdString(TranslateError(trans, *error)));
    } else {
        written_ = true;
    }

    // The page is shown as written; when it could not be written, as built.
    std::unique_ptr<QTextDocument> document;
    // Loading may yield no document; the next line then builds one from memory, with whatever
    // chart image the bitmap path provides.
    if (written_) document = LoadReportDocument(htmlPath, bitmapPath).document;
    if (!document) document = MakeReportDocument(page, LoadChartImage(bitmapPath));
    // Ownership passes to the browser through the Qt parent, so the document is freed with it;
    // document_ is a non-owning pointer valid for the dialog's life.
    document_ = document.release();
    document_->setParent(WebBrowser1);
    WebBrowser1->setDocument(document_);
}

void frm_tisk::MyButton3_Click() {
    const QString path =
        chooser_.ChooseReportPdf(this, MyButton3->caption(), SuggestedPdfPath(recordingPath_));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty()) return;
    // toStdString yields UTF-8, which PathFromUtf8 expects, so non-ASCII file names survive the
    // conversion.
    if (const auto error = PrintReportToPdf(*document_, PathFromUtf8(path.toStdString())))
        messages_.Show(this, MessageIcon::Error,
                       QString::fromStdString(TranslateError(trans_, *error)));
}

void frm_tisk::MyButton2_Click() {
    // The dialog lets the user pick the printer and settings, a PDF file among them.
    QPrintDialog dialog(&printer_, this);
    // The printer is a member, so settings chosen here are offered again at the next print from
    // this dialog.
    if (dialog.exec() != QDialog::Accepted) return;
    if (const auto error = PrintReportDocument(*document_, printer_))
        messages_.Show(this, MessageIcon::Error,
                       QString::fromStdString(error->Text(Translator(trans_))));
}

// Closing always gives the rejected result; the dialog has no accepting path other than none.
void frm_tisk::MyButton1_Click() { reject(); }

}  // namespace torqvista
