// The program's real dialogs, offscreen: the open dialog's title, filters and answers, and the
// modal message box's title, icon and text.

#include "ui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "support/temp_dir.h"

namespace torqvista {
namespace {

// Runs `answer` on the modal dialog once it shows, and again while that dialog stays open: on a
// busy machine the dialog may not take the first answer (its file list still loading).
template <typename Dialog, typename Answer>
void WhenShown(Answer answer) {
    // Owned by the application, so that a timer whose dialog is gone by the end is freed too.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    auto dialog = std::make_shared<QPointer<Dialog>>();
    auto answered = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, dialog, answered] {
        if (!*answered) {
            *dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog->isNull()) return;
            *answered = true;
        }
        if (dialog->isNull() || !(*dialog)->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        answer(dialog->data());
    });
    timer->start();
}

TEST(QtFileChooserTest, ShowsTheTitleAndFiltersAndReturnsTheChosenFile) {
    test::TempDir dir;
    const auto file = dir / "run.wav";
    test::WriteBytes(file, {1, 2, 3});
    QStringList filters;
    QString title;
    QString selectedFilter;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filters = d->nameFilters();
        selectedFilter = d->selectedNameFilter();
        d->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(d)->accept();
    });
    QtFileChooser chooser;
    EXPECT_EQ(chooser.ChooseRecording(nullptr).toStdString(), file.string());
    EXPECT_EQ(title, QStringLiteral("Select a file"));
    EXPECT_EQ(filters, QStringList({QStringLiteral("Wav audio sample (*.wav)"),
                                    QStringLiteral("Digital sample (*.dig)")}));
    EXPECT_EQ(selectedFilter, QStringLiteral("Wav audio sample (*.wav)"));

    WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_TRUE(chooser.ChooseRecording(nullptr).isEmpty());
}

// The report's PDF: the caller's title, the PDF filter, the suggested file preselected in its
// folder, ".pdf" added to a name typed without it, nothing when cancelled.
TEST(QtFileChooserTest, ChoosesTheReportPdfStartingFromTheSuggestedName) {
    test::TempDir dir;
    const QString suggested = QString::fromStdString((dir / "run.wav_report.pdf").string());
    QString title;
    QStringList filters;
    QStringList preselected;
    bool saving = false;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filters = d->nameFilters();
        preselected = d->selectedFiles();
        saving = d->acceptMode() == QFileDialog::AcceptSave;
        static_cast<QDialog*>(d)->accept();
    });
    QtFileChooser chooser;
    EXPECT_EQ(chooser.ChooseReportPdf(nullptr, QStringLiteral("Save PDF"), suggested), suggested);
    EXPECT_EQ(title, QStringLiteral("Save PDF"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("PDF (*.pdf)")});
    EXPECT_EQ(preselected, QStringList{suggested});
    EXPECT_TRUE(saving);

    WhenShown<QFileDialog>([&](QFileDialog* d) {
        // Typed into the name field (selectFile leaves a focused field as it is).
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            ADD_FAILURE() << "no name field";
            d->reject();
            return;
        }
        name->setText(QStringLiteral("other"));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(chooser.ChooseReportPdf(nullptr, QStringLiteral("Save PDF"), suggested).toStdString(),
              (dir / "other.pdf").string());

    WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_TRUE(chooser.ChooseReportPdf(nullptr, QStringLiteral("Save PDF"), suggested).isEmpty());
}

TEST(QtFileChooserTest, MissingOrHiddenFilesAreNoChoice) {
    test::TempDir dir;
    test::WriteBytes(dir / ".hidden.wav", {1});
    EXPECT_TRUE(
        ExistingRecordingPath(QString::fromStdString((dir / "none.wav").string())).isEmpty());
    EXPECT_TRUE(
        ExistingRecordingPath(QString::fromStdString((dir / ".hidden.wav").string())).isEmpty());
    EXPECT_TRUE(ExistingRecordingPath(QString::fromStdString(dir.path().string())).isEmpty());
}

TEST(QtMessagePresenterTest, ShowsAModalBoxTitledWithTheProgramName) {
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon shown;
    };
    for (const Case& c : {Case{MessageIcon::Error, QMessageBox::Critical},
                          Case{MessageIcon::Information, QMessageBox::Information}}) {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool modal = false;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            modal = box->isModal();
            box->accept();
        });
        QtMessagePresenter presenter;
        presenter.Show(nullptr, c.icon, QStringLiteral("Hranice klidu musí být mezi 1-128"));
        EXPECT_EQ(title, QStringLiteral("Torqvista"));
        EXPECT_EQ(text, QStringLiteral("Hranice klidu musí být mezi 1-128"));
        EXPECT_EQ(icon, c.shown);
        EXPECT_TRUE(modal);
    }
}

}  // namespace
}  // namespace torqvista
