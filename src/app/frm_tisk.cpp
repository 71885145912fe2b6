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

frm_tisk::frm_tisk(const WorkingState& state, Trans& trans, const ReportInputs& inputs,
                   MessagePresenter& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      trans_(trans),
      messages_(messages) {
    setObjectName(QStringLiteral("frm_tisk"));
    setWindowTitle(QStringLiteral("Tisk výsledků"));
    setFixedSize(kWidth, kHeight);
    setModal(true);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(7, 6, 700, 412);
    WebBrowser1->setOpenLinks(false);
    // A view without a caption is known by its name, as the main window's pictures are.
    WebBrowser1->setAccessibleName(WebBrowser1->objectName());
    MyButton2 = new MyButton(QStringLiteral("Tisk"), this);
    MyButton2->setObjectName(QStringLiteral("MyButton2"));
    MyButton2->setGeometry(546, 427, 79, 22);
    MyButton1 = new MyButton(QStringLiteral("Konec"), this);
    MyButton1->setObjectName(QStringLiteral("MyButton1"));
    MyButton1->setGeometry(626, 427, 79, 22);
    connect(MyButton2, &MyButton::Click, this, &frm_tisk::MyButton2_Click);
    connect(MyButton1, &MyButton::Click, this, &frm_tisk::MyButton1_Click);

    WidgetTranslation translation(this);
    trans.TranslateForm(translation);

    const std::string page = BuildReportPage(state, inputs, trans);
    const std::filesystem::path htmlPath = PathFromUtf8(ReportHtmlPath(state.RecordingPath));
    const std::filesystem::path bitmapPath = PathFromUtf8(ReportBitmapPath(state.RecordingPath));
    if (const auto error = WriteReportPage(htmlPath, page)) {
        messages.Show(parent, MessageIcon::Error,
                      QString::fromStdString(TranslateError(trans, *error)));
    } else {
        written_ = true;
    }

    // The page is shown as written; when it could not be written, as built.
    std::unique_ptr<QTextDocument> document;
    if (written_) document = LoadReportDocument(htmlPath, bitmapPath).document;
    if (!document) document = MakeReportDocument(page, LoadChartImage(bitmapPath));
    document_ = document.release();
    document_->setParent(WebBrowser1);
    WebBrowser1->setDocument(document_);
}

void frm_tisk::MyButton2_Click() {
    // The dialog lets the user pick the printer and settings, a PDF file among them.
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (const auto error = PrintReportDocument(*document_, printer_))
        messages_.Show(this, MessageIcon::Error,
                       QString::fromStdString(error->Text(Translator(trans_))));
}

void frm_tisk::MyButton1_Click() { reject(); }

}  // namespace torqvista
