/*
 * Runs the program's file dialogs for recordings, sound files, report PDFs and comparison files,
 * and shows its message boxes. Each chooser builds a QFileDialog on the stack, sets its filters,
 * lets ChooseKind pick the widget-based dialog where needed, and runs it with exec. A cancelled
 * dialog or an empty selection gives an empty text. Files opened for reading pass through
 * ExistingRecordingPath, while names chosen for saving are only made absolute. Both message boxes
 * are application modal and carry the program's name as their title.
 */
#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace torqvista {

QString ExistingRecordingPath(const QString& path) {
    const QFileInfo info(path);
    // The path must name an existing ordinary file that is not hidden; a folder, a missing file or
    // a hidden file gives an empty text.
    if (path.isEmpty() || !info.exists() || !info.isFile() || info.isHidden()) return {};
    return info.absoluteFilePath();
}

QString QtFileChooser::ChooseRecording(QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("Select a file"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = {QStringLiteral("Wav audio sample (*.wav)"),
                                 QStringLiteral("Digital sample (*.dig)")};
    dialog.setNameFilters(filters);
    // The WAV filter is preselected, so the dialog first lists WAV files.
    dialog.selectNameFilter(filters.front());
    ChooseKind(dialog);
    // Only the first selected file is used; in ExistingFile mode the user can pick only one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ExistingRecordingPath(dialog.selectedFiles().front());
}

QString QtFileChooser::ChooseSoundFile(QWidget* owner, const QStringList& extensions) {
    QFileDialog dialog(owner, QStringLiteral("Select a file"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    // Each extension is given without its dot: {"wav", "mp3"} gives the filter "Sound files (*.wav
    // *.mp3)".
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    const QStringList filters = {
        QStringLiteral("Sound files (%1)").arg(patterns.join(QLatin1Char(' '))),
        QStringLiteral("All files (*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    ChooseKind(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The file is checked as a recording would be, even when "All files" was chosen.
    return ExistingRecordingPath(dialog.selectedFiles().front());
}

namespace {

// Opens the dialog in the suggested file's folder with its name filled in.
void Suggest(QFileDialog& dialog, const QString& suggested) {
    if (suggested.isEmpty()) return;
    const QFileInfo info(suggested);
    // A relative suggestion is resolved against the working folder before the dialog opens there.
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

}  // namespace

QString QtFileChooser::ChooseReportPdf(QWidget* owner, const QString& title,
                                       const QString& suggested) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    Suggest(dialog, suggested);
    ChooseKind(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // A name chosen for saving need not exist yet, so it is made absolute but not checked.
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

QString QtFileChooser::ChooseComparison(QWidget* owner, const QString& title, bool save,
                                        const QString& suggested) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("JSON (*.json)"), QStringLiteral("All files (*)")});
    if (save) dialog.setDefaultSuffix(QStringLiteral("json"));
    Suggest(dialog, suggested);
    ChooseKind(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().front();
    // A comparison being opened must be an existing, ordinary, not hidden file; a comparison being
    // saved is only made absolute.
    return save ? QFileInfo(chosen).absoluteFilePath() : ExistingRecordingPath(chosen);
}

void QtFileChooser::ChooseKind(QFileDialog& dialog) const {
    // Platforms without a dialog of their own (offscreen, a bare X server) get Qt's.
    const QString platform = QGuiApplication::platformName();
    // Each chooser calls this just before exec, so the choice is made before the dialog is shown.
    if (widgetBased_ || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal") || platform == QLatin1String("xcb"))
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
}

void QtMessagePresenter::Show(QWidget* owner, MessageIcon icon, const QString& text) {
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromLatin1(kProgramName), text, QMessageBox::Ok, owner);
    // Application modality blocks every window of the program until the box is dismissed, not only
    // the owner.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtMessagePresenter::Ask(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kProgramName), question,
                    QMessageBox::Yes | QMessageBox::No, owner);
    // Yes is the default button, so Enter answers yes; No or any other way of closing the box
    // gives false.
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace torqvista
