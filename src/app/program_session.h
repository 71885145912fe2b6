#pragma once
// The program between start and end: it owns the measurement, the translation object and the
// settings store, and the main window, which it builds anew at each language switch.

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/frm_main.h"

namespace torqvista {

class ProgramSession : public QObject {
    Q_OBJECT

  public:
    // `resourceFolder`: the program's folder with a trailing separator (translation files).
    ProgramSession(SettingsStore& settings, FileChooser& chooser, MessagePresenter& messages,
                   std::string resourceFolder);
    ~ProgramSession() override;

    // Builds and shows the main window.
    frm_main* Start();
    frm_main* window() const { return window_; }
    Measurement& measurement() { return measurement_; }
    WorkingState& state() { return measurement_.state(); }
    Trans& trans() { return trans_; }
    // Each new window's progress ticker (tests give their own); a QTimer's when unset.
    std::function<std::unique_ptr<Ticker>()> progressTicker;

    // The recording named on the command line, opened once the window is up as the open command
    // opens a chosen file: one that cannot be opened is reported like there, not passed over.
    void OpenGivenRecording(const QString& argument);

    // The language menu's switch: the window saves the code as it closes, and a new one starts
    // translated into it. The working state keeps the recording and the results.
    void SwitchLanguage(const QString& code);

  signals:
    // "Konec" or "Ukonči aplikaci": the program ends at once.
    void endRequested();
    // A new main window replaced the old one.
    void windowRebuilt(frm_main* window);

  private:
    frm_main* CreateWindow();

    Measurement measurement_;
    Trans trans_;
    SettingsStore& settings_;
    FileChooser& chooser_;
    MessagePresenter& messages_;
    QPointer<frm_main> window_;
};

}  // namespace torqvista
