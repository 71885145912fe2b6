#include "app/frm_main.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QThread>
#include <thread>
#include <utility>

#include "analysis/auto_stretch.h"
#include "analysis/rpm_grid.h"
#include "analysis/speed_chart_drawing.h"
#include "app/frmhelp.h"
#include "app/maker_contact.h"
#include "ui/user_locale.h"
#include "ui/widget_translation.h"

namespace torqvista {

frm_main::frm_main(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      m_(services.measurement),
      state_(m_.state()),
      vars_(m_.vars()),
      trans_(services.trans),
      settings_(services.settings),
      chooser_(services.chooser),
      messages_(services.messages),
      version_(services.version),
      progress_(trans_, services.progressTicker ? services.progressTicker() : nullptr),
      speedChart_(m_, trans_, progress_),
      signal_(m_, speedChart_, progress_, boxes_),
      power_(m_, trans_, version_, boxes_) {
    setObjectName(QStringLiteral("frm_main"));
    m_.StartWindow();
    setFont(SansSerif());
    setWindowTitle(QStringLiteral(" Torqvista - Velmora 2008 - ") +
                   QString::fromLatin1(kMakerWebAddress));
    BuildControls();
    BuildMenus();
    StartUp();
    ConnectHandlers();
    // Fixed single border, no maximise button: the window is its layout's size (the thin border
    // is a Windows notion; elsewhere the fixed size alone keeps the frame from resizing).
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    adjustSize();
    setFixedSize(sizeHint());
}

frm_main::~frm_main() {
    // The worker must not outlive what it reports to.
    progress_.command().Cancel();
    SetWaitCursor(false);
}

void frm_main::SetWaitCursor(bool wait) {
    if (wait == waitCursor_) return;
    waitCursor_ = wait;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void frm_main::StartUp() {
    // 1. The version on the caption.
    setWindowTitle(windowTitle() + QStringLiteral(" - version %1.%2.%3")
                                       .arg(version_.major)
                                       .arg(version_.minor)
                                       .arg(version_.revision));
    // 2.-3. The language from the settings store; a store that cannot be read keeps it.
    if (auto pairs = settings_.ReadSection(kSettingsApplication, kSettingsSection)) {
        for (const auto& [key, value] : *pairs)
            if (key == kLanguageKey) trans_.Language = value;
    }
    // 4. Translation.
    WidgetTranslation adapter(this);
    trans_.TranslateForm(adapter);
    UpdateAccessibleNames();
    // 5.-7. The empty charts; 9. the results table over one empty record.
    torqvista::DrawRpmGrid(speedChart_.pctCanvas(), signal_.pct4Canvas(), 8000);
    power_.DrawEmpty();
    state_.ChartsReady = true;
    // 8. Threshold lines.
    signal_.PlaceThresholdLines();
    // The correction standard and humidity kept from the last run.
    correction_->ReadSettings();
    // 10. kW, with its click action.
    power_.Combo1()->setCurrentIndex(0);
    power_.Combo1_Click();
    signal_.RefreshLiveInputs();
    ApplyCommandState();
}

void frm_main::ConnectHandlers() {
    auto button = [this](const char* name) { return buttons_.at(name); };
    connect(button("MyButton3"), &MyButton::Click, this, &frm_main::MyButton3_Click);
    connect(button("MyButton1"), &MyButton::Click, this, &frm_main::MyButton1_Click);
    connect(button("MyButton2"), &MyButton::Click, this, &frm_main::MyButton2_Click);
    connect(button("MyButton8"), &MyButton::Click, this, &frm_main::MyButton8_Click);
    connect(button("MyButton4"), &MyButton::Click, this, &frm_main::MyButton4_Click);
    connect(button("MyButton7"), &MyButton::Click, this, &frm_main::MyButton7_Click);
    connect(button("MyButton11"), &MyButton::Click, this, &frm_main::MyButton11_Click);
    connect(button("MyButton9"), &MyButton::Click, this, &frm_main::MyButton9_Click);
    connect(button("MyButton5"), &MyButton::Click, this, &frm_main::MyButton5_Click);
    connect(button("MyButton6"), &MyButton::Click, this, &frm_main::MyButton6_Click);
    connect(mnuopen_, &QAction::triggered, this, &frm_main::MyButton3_Click);
    connect(mnuimport_, &QAction::triggered, this, qOverload<>(&frm_main::ImportRecording));
    connect(mnunahrat_, &QAction::triggered, this, &frm_main::RecordRun);
    connect(mnuanalyze_, &QAction::triggered, this, &frm_main::MyButton1_Click);
    connect(mnukonec_, &QAction::triggered, this, &frm_main::MyButton5_Click);
    connect(mnuinfo_, &QAction::triggered, this, &frm_main::MyButton9_Click);
    connect(mnuenglish_, &QAction::triggered, this, [this] { SwitchLanguage("EN"); });
    connect(mnuslovak_, &QAction::triggered, this, [this] { SwitchLanguage("SK"); });
    connect(mnuczech_, &QAction::triggered, this, [this] { SwitchLanguage("CZ"); });
    connect(mnuzoomstretch_, &QAction::triggered, this, &frm_main::ZoomToStretch);
    connect(mnuzoomall_, &QAction::triggered, this, &frm_main::ShowWholeRecording);
    connect(mnufindruns_, &QAction::triggered, this, &frm_main::FindRuns);
    connect(mnuaddcompare_, &QAction::triggered, this, &frm_main::AddToComparison);
    connect(mnucompare_, &QAction::triggered, this, &frm_main::ShowComparisonWindow);
    connect(mnuopencompare_, &QAction::triggered, this, &frm_main::OpenComparison);
    connect(mnusavecompare_, &QAction::triggered, this, &frm_main::SaveComparisonFile);
    correction_->showMessage = [this](MessageIcon icon, const std::string& text) {
        ShowMessage(icon, text);
    };
    foundRuns_->chosen = [this](const FoundRun& run) {
        if (!progress_.Running()) speedChart_.ShowStretch(run.from, run.to);
    };
    power_.Connect();
    signal_.Connect();
    speedChart_.stretchSampled = [this] { power_.Update(); };
    speedChart_.positDragged = [this](const ChartMouseMove& move) { signal_.FollowPosit(move); };
}

char frm_main::DecimalSeparator() const { return UserDecimalSeparator(); }

// ---- Messages, commands and their state ------------------------------------------------------

void frm_main::ShowMessage(MessageIcon icon, const std::string& text) {
    messages_.Show(this, icon, Utf8(text));
}

void frm_main::ApplyCommandState() {
    commands_.chartReady = m_.ChartReady();
    const EnabledCommands e = EnabledFor(commands_);
    buttons_.at("MyButton3")->setEnabled(e.open);
    mnuopen_->setEnabled(e.open);
    mnuimport_->setEnabled(e.open);
    buttons_.at("MyButton1")->setEnabled(e.analyse);
    mnuanalyze_->setEnabled(e.analyseMenu);
    for (const char* name : {"MyButton2", "MyButton4", "MyButton7", "MyButton8", "MyButton11"})
        buttons_.at(name)->setEnabled(e.results);
    power_.Combo1()->setEnabled(e.results);
    power_.pct2()->setEnabled(e.results);
    if (!e.results) power_.HideReadouts();
    for (auto& [name, box] : boxes_.byName) {
        if (name != "txtspicka" && name != "txtklid" && name != "txtvzorku")
            box->setEnabled(e.results);
    }
    signal_.Check1()->setEnabled(e.detectionMode);
    for (QAction* a : {mnuenglish_, mnuczech_, mnuslovak_}) a->setEnabled(e.languages);
    mnuzoomstretch_->setEnabled(e.view);
    mnuzoomall_->setEnabled(e.view);
    mnufindruns_->setEnabled(e.view);
    mnuaddcompare_->setEnabled(e.compareAdd);
    mnuopencompare_->setEnabled(e.compareOpen);
    // The runs found belong to the chart's analysis.
    if (!commands_.chartReady) foundRuns_->Clear();
}

bool frm_main::StartLongCommand(const QString& caption, std::function<void()> work,
                                std::function<void()> done) {
    if (progress_.Running()) return false;
    signal_.RefreshLiveInputs();
    // Disabling the command's own button passes the focus on to the next control (a save, or
    // "Informace"), where Return would run that instead: it comes back when the command ends,
    // unless the user has put it somewhere else meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    commands_.busy = true;
    ApplyCommandState();
    const QPointer<QWidget> passedTo = QApplication::focusWidget();
    const bool started = progress_.Start(
        this, caption, std::move(work), [this, focused, passedTo, done = std::move(done)] {
            commands_.busy = false;
            ApplyCommandState();
            if (focused && focused != passedTo && QApplication::focusWidget() == passedTo &&
                focused->isEnabled() && focused->isVisible())
                focused->setFocus(Qt::OtherFocusReason);
            if (done) done();
            if (afterCommand_ && !progress_.Running()) std::exchange(afterCommand_, nullptr)();
        });
    if (!started) {
        commands_.busy = false;
        ApplyCommandState();
    }
    return started;
}

void frm_main::WaitForCommand() {
    while (progress_.Running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// ---- Open ------------------------------------------------------------------------------------

void frm_main::MyButton3_Click() {
    if (progress_.Running()) return;
    const QString path = chooser_.ChooseRecording(this);
    if (path.isEmpty()) return;
    OpenRecording(path);
}

void frm_main::OpenRecording(const QString& path) {
    if (progress_.Running() || path.isEmpty()) return;
    const std::string pathUtf8 = path.toStdString();
    // The header decides at once: a file that cannot be opened or is rejected changes nothing,
    // and only a recording that needs converting shows the progress frame.
    const RecordingLoadResult header = CheckRecording(pathUtf8);
    if (!header.accepted()) {
        ShowMessage(MessageIcon::Error, TranslateError(trans_, header.message));
        // A sound file of another format can still be imported.
        if (header.status == LoadStatus::kRejected && !IsDigRecording(pathUtf8) &&
            messages_.Ask(this, Utf8(trans_.TranslateText(
                                    "Nahrávku v tomto formátu lze importovat. Importovat ji?"))))
            ImportRecording(path);
        return;
    }
    const bool converts =
        !(header.SampleRate == 44100 && header.BitsPerSample == 8 && header.ChannelCount == 1);
    auto result = std::make_shared<RecordingLoadResult>();
    StartLongCommand(
        converts ? Utf8(trans_.TranslateText("[ Převádím na 8bitů 44kHz Mono ... ]"))
                 : progress_.frame()->title(),
        [this, result, pathUtf8] {
            *result = LoadRecording(pathUtf8, [this](std::uint64_t done, std::uint64_t total) {
                ReportProgress(done, total);
                return true;
            });
        },
        [this, result] { FinishOpen(std::move(*result)); });
    if (!converts) progress_.frame()->hide();
}

void frm_main::FinishOpen(RecordingLoadResult result, bool converted) {
    const QString path = Utf8(result.RecordingPath);
    auto last = m_.Accept(std::move(result), converted);
    if (!last) {
        // A rejection stands as it is in every language; a failed read is translated.
        ShowMessage(MessageIcon::Error, last.error().Text(Translator(trans_)));
        return;
    }
    // The last recording's samples are freed on a thread of their own: a long recording's hundreds
    // of megabytes take a tenth of a second to give back, which the window would not answer in.
    std::thread([samples = std::move(*last)] {}).detach();
    ApplyCommandState();
    power_.HideWarning();
    speedChart_.recordingName()->setText(path);
    signal_.DrawSignal(1);
    if (m_.RecordingCompleted())
        ShowMessage(MessageIcon::Information, trans_.TranslateText(kCompletedRecordingMessage));
    ShowMessage(MessageIcon::Information,
                "Datový soubor byl načten. Zkontrolujte nastavení signálu a proveďte analýzu");
    commands_.opened = true;
    ApplyCommandState();
    signal_.Whiten();
}

// ---- Analyse ---------------------------------------------------------------------------------

void frm_main::MyButton1_Click() {
    if (progress_.Running() || !m_.HasRecording()) return;
    auto prepared = m_.PrepareAnalysis(ReadDetectionInputs());
    if (!prepared) {
        ShowMessage(MessageIcon::Error, prepared.error().Text(Translator(trans_)));
        return;
    }
    SetWaitCursor(true);
    BeginAnalysisChart(speedChart_.pctCanvas());
    // The work reads the recording in place and writes its own series; the measurement takes it
    // back on this thread. Nothing can replace the recording while a command runs (opening is
    // refused), and a copy would stop the window for a long recording.
    auto job = std::make_shared<AnalysisJob>(std::move(*prepared));
    LongCommand& command = progress_.command();
    const bool started = StartLongCommand(
        Utf8(trans_.TranslateText("[ Analyzuji... ]")),
        [this, job, &command] {
            // Each loop reports under its own phase; the live inputs are refreshed at every report.
            auto report = [this, job, &command](int phase) {
                return [this, job, &command, phase](std::uint64_t done, std::uint64_t total) {
                    ReportProgress(done, total, phase);
                    command.ReadLiveInputs(job->inputs().live);
                };
            };
            job->Run(AnalysisProgress{report(kDetectingPhase), report(kCheckingOutliersPhase)});
        },
        [this, job] { FinishAnalysis(std::move(*job)); });
    if (!started) {
        SetWaitCursor(false);
        return;
    }
    // Whatever the outcome, the analysis leaves both analyse commands enabled.
    commands_.analysisStarted = true;
}

void frm_main::FinishAnalysis(AnalysisJob job) {
    SetWaitCursor(false);
    const AnalysisOutcome outcome =
        m_.FinishAnalysis(std::move(job), speedChart_.limit1Twips(), speedChart_.limit2Twips());
    if (outcome.status == AnalysisStatus::InputRejected) {
        // The work checks the same texts as above, so this does not happen; shown alike if it does.
        ShowMessage(MessageIcon::Error, trans_.TranslateText(outcome.message));
        return;
    }
    if (outcome.status != AnalysisStatus::Done) {
        EndAnalysisWithTooFewPulses(speedChart_.pctCanvas());
        ApplyCommandState();
        power_.HideWarning();
        ShowMessage(MessageIcon::Error, outcome.message);
        return;
    }
    const AnalysisCharts charts{speedChart_.pctCanvas(), power_.pct2Canvas(), signal_.pct4Canvas(),
                                speedChart_.pcttmpCanvas(), signal_.pcttmp2Canvas()};
    if (DrawAnalysisChart(charts, state_, outcome.background))
        power_.CoolGrid11()->model().ColorCell = 0x00FFFFFF;
    speedChart_.AnalysisDrawn();
    // Offered before the stretch is sampled: a long stretch is smoothed as a command of its own,
    // which keeps the commands that would conflict with it disabled until it is done.
    commands_.analysed = true;
    ApplyCommandState();
    speedChart_.SampleStretch();
    signal_.DrawSignal(0);
    signal_.DrawPulseBars(0);
}

// ---- Runs found by themselves -----------------------------------------------------------------

void frm_main::FindRuns() {
    if (progress_.Running() || !m_.ChartReady()) return;
    // Over days of pulses the search takes seconds: it reads the series in place on the worker,
    // which no command can change while one runs.
    auto found = std::make_shared<FullThrottleRuns>();
    const WorkingState& series = state_;
    StartLongCommand(
        Utf8(trans_.TranslateText("[ Analyzuji... ]")),
        [found, &series] { *found = FindFullThrottleRuns(series); },
        [this, found] {
            foundRuns_->Show(*found);
            if (found->runs.empty()) {
                ShowMessage(
                    MessageIcon::Information,
                    trans_.TranslateText("V záznamu nebyla nalezena žádná jízda na plný plyn."));
            } else if (found->runs.size() == 1) {
                speedChart_.ShowStretch(found->runs[0].from, found->runs[0].to);
            } else {
                mnuruns_->popup(QCursor::pos());
            }
        });
}

// ---- Commands of the window itself -----------------------------------------------------------

void frm_main::MyButton9_Click() {
    // Built anew at every opening; the main window takes no input while it is open.
    frmhelp about(trans_, version_, this);
    about.exec();
}

void frm_main::MyButton5_Click() {
    progress_.command().Cancel();
    SetWaitCursor(false);
    emit endRequested();
}

void frm_main::SwitchLanguage(const QString& code) {
    if (CommandRunning()) return;
    emit languageSwitchRequested(code);
}

void frm_main::closeEvent(QCloseEvent* event) {
    // A command under way ends here: its work stops at the next progress report.
    if (progress_.Running()) {
        progress_.Cancel();
        SetWaitCursor(false);
    }
    settings_.SaveValue(kSettingsApplication, kSettingsSection, kLanguageKey, trans_.Language);
    event->accept();
}

}  // namespace torqvista
