#pragma once
// The program's dialogs on Qt: the file dialog and modal message boxes.

#include "ui/dialogs.h"

class QFileDialog;

namespace torqvista {

inline constexpr const char* kProgramName = "Torqvista";

// The open dialog: title "Select a file", the filters "Wav audio sample (*.wav)" (chosen at
// first) and "Digital sample (*.dig)"; the save dialog for a report's PDF: the filter
// "PDF (*.pdf)", the suffix ".pdf" added to a name typed without one. The widget-based dialog is
// used where the platform has none of its own (or when `widgetBased` is set), so it works on every
// display.
class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(bool widgetBased = false) : widgetBased_(widgetBased) {}
    QString ChooseRecording(QWidget* owner) override;
    QString ChooseSoundFile(QWidget* owner, const QStringList& extensions) override;
    QString ChooseReportPdf(QWidget* owner, const QString& title,
                            const QString& suggested) override;
    // The filter "JSON (*.json)"; a name saved without a suffix gets ".json".
    QString ChooseComparison(QWidget* owner, const QString& title, bool save,
                             const QString& suggested) override;

  private:
    void ChooseKind(QFileDialog& dialog) const;

    bool widgetBased_;
};

class QtMessagePresenter : public MessagePresenter {
  public:
    void Show(QWidget* owner, MessageIcon icon, const QString& text) override;
    bool Ask(QWidget* owner, const QString& question) override;
};

// What the open dialog returns for a path it was given: the path when it names an existing,
// ordinary, not hidden file, else an empty text.
QString ExistingRecordingPath(const QString& path);

}  // namespace torqvista
