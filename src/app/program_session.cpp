/*
 * Owns the measurement and the translation object and builds frm_main windows over them. Start
 * creates the first window, SwitchLanguage replaces it after the language code changes, and
 * OpenGivenRecording passes a command-line path to the current window. window_ is a QPointer, so
 * it reads null once its window is destroyed.
 */
#include "app/program_session.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace torqvista {

ProgramSession::ProgramSession(SettingsStore& settings, FileChooser& chooser,
                               MessagePresenter& messages, std::string resourceFolder)
    : trans_(std::move(resourceFolder)),
      settings_(settings),
      chooser_(chooser),
      messages_(messages) {}

// The window has no Qt parent, so the session deletes it. data() is null if the window is already
// gone, and deleting null does nothing.
ProgramSession::~ProgramSession() { delete window_.data(); }

frm_main* ProgramSession::CreateWindow() {
    auto* w = new frm_main(
        {measurement_, trans_, settings_, chooser_, messages_, kProgramVersion, progressTicker});
    // Queued, so the switch runs after the emitting window's handler has returned, not while that
    // window, which the switch deletes, is still on the call stack.
    connect(w, &frm_main::languageSwitchRequested, this, &ProgramSession::SwitchLanguage,
            Qt::QueuedConnection);
    connect(w, &frm_main::endRequested, this, &ProgramSession::endRequested);
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Subtracting the window's own centre from the area's centre puts the two centres
        // together.
        w->move(area.center() - w->rect().center());
    }
    return w;
}

frm_main* ProgramSession::Start() {
    window_ = CreateWindow();
    window_->show();
    return window_;
}

void ProgramSession::OpenGivenRecording(const QString& argument) {
    // An empty argument, or no window, leaves everything as it is.
    if (argument.isEmpty() || !window_) return;
    // The outputs are named after the recording's full path.
    window_->OpenRecording(QFileInfo(argument).absoluteFilePath());
}

void ProgramSession::SwitchLanguage(const QString& code) {
    // A switch is ignored while the window runs a long command; the language code is then left
    // unchanged.
    if (window_ && window_->CommandRunning()) return;
    trans_.Language = code.toStdString();
    // The old window's closing saves the code; the program must not end with it.
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (window_) {
        window_->close();
        delete window_.data();
    }
    window_ = CreateWindow();
    window_->show();
    // The previous setting comes back only after the new window shows, so the closing of the old
    // one cannot end the program.
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    emit windowRebuilt(window_);
}

}  // namespace torqvista
