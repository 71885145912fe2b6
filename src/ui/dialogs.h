#pragma once
// The two dialogs a window asks the user through, as replaceable services: tests drive the
// windows with scripted ones, the program uses Qt's (qt_dialogs.h).

#include <QString>
#include <QStringList>

class QWidget;

namespace torqvista {

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Chooses a recording to open: the full path, or an empty text when the user cancels or the
    // chosen file does not exist.
    virtual QString ChooseRecording(QWidget* owner) = 0;
    // Chooses a sound file of any type the import reads (`extensions`, such as "flac"): the full
    // path, or an empty text when the user cancels or the chosen file does not exist.
    virtual QString ChooseSoundFile(QWidget* owner, const QStringList& extensions) = 0;
    // Chooses the PDF file a report is saved to, titled `title` and offering `suggested` (a full
    // path): the full path, or an empty text when the user cancels.
    virtual QString ChooseReportPdf(QWidget* owner, const QString& title,
                                    const QString& suggested) = 0;
    // Chooses a comparison file (JSON) titled `title`: an existing one to open, or one to save
    // offering `suggested` (a full path, may be empty). The full path, or an empty text when the
    // user cancels or the file to open does not exist.
    virtual QString ChooseComparison(QWidget* owner, const QString& title, bool save,
                                     const QString& suggested) = 0;
};

enum class MessageIcon { Information, Error };

// Shows a modal message titled with the program's name, or asks a question answered yes or no.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual void Show(QWidget* owner, MessageIcon icon, const QString& text) = 0;
    // True when the user answers yes.
    virtual bool Ask(QWidget* owner, const QString& question) = 0;
};

}  // namespace torqvista
