#pragma once
// What the window tests share: QSettings kept in a temporary folder, stand-ins for the file
// chooser and the message dialogs, and a simulated recording written to a file.

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_session.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista::test {

// Points QSettings and the standard locations at `dir`, away from the user's own settings.
inline void RedirectSettings(const TempDir& dir) {
    QStandardPaths::setTestModeEnabled(true);
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path().string()));
}

class NoChooser : public FileChooser {
  public:
    QString ChooseRecording(QWidget*) override { return {}; }
    QString ChooseSoundFile(QWidget*, const QStringList&) override { return {}; }
    QString ChooseReportPdf(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseComparison(QWidget*, const QString&, bool, const QString&) override { return {}; }
};

class NoMessages : public MessagePresenter {
  public:
    void Show(QWidget*, MessageIcon, const QString&) override {}
    bool Ask(QWidget*, const QString&) override { return false; }
};

// Hands over `next` (a recording) or `nextPdf` and counts how often it was asked; keeps what the
// PDF chooser was offered.
class ScriptedChooser : public FileChooser {
  public:
    QString ChooseRecording(QWidget*) override {
        ++calls;
        return next;
    }
    QString ChooseSoundFile(QWidget*, const QStringList& extensions) override {
        ++calls;
        soundExtensions = extensions;
        return next;
    }
    QString ChooseReportPdf(QWidget*, const QString& title, const QString& suggested) override {
        ++pdfCalls;
        pdfTitle = title;
        pdfSuggested = suggested;
        return nextPdf;
    }
    QString ChooseComparison(QWidget*, const QString& title, bool save,
                             const QString& suggested) override {
        comparisonAsked.push_back({title, save, suggested});
        return nextComparison;
    }
    QString next;
    int calls = 0;
    struct ComparisonQuestion {
        QString title;
        bool save;
        QString suggested;
    };
    std::vector<ComparisonQuestion> comparisonAsked;
    QString nextComparison;
    QStringList soundExtensions;  // what the import offered
    QString nextPdf;
    int pdfCalls = 0;
    QString pdfTitle;
    QString pdfSuggested;
};

class MessageRecorder : public MessagePresenter {
  public:
    void Show(QWidget*, MessageIcon icon, const QString& text) override {
        shown.push_back({icon, text.toStdString()});
    }
    struct Shown {
        MessageIcon icon;
        std::string text;
    };
    std::vector<Shown> shown;
    // Questions are kept apart from the messages and answered with `answer`.
    bool Ask(QWidget*, const QString& question) override {
        asked.push_back(question.toStdString());
        return answer;
    }
    std::vector<std::string> asked;
    bool answer = false;
};

// Writes a simulated run with the default options to `path`; returns the simulator's error,
// empty on success.
inline std::string WriteSimulatedRun(const std::filesystem::path& path) {
    const SimulationResult run = SimulateRun(SimulationOptions{});
    if (!run.ok()) return run.error;
    WriteBytes(path, run.wav);
    return {};
}

}  // namespace torqvista::test
