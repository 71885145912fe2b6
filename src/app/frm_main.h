#pragma once
// frm_main: the program's one working window. Its panels own the views and inputs of the
// measurement (speed chart, signal, power, progress); the window keeps the menus and the button
// row, runs the commands through the measurement, offers them by the command state, shows the
// messages and switches the language.
// The measurement, the translation object and the settings store belong to the program and
// outlive the window (a language switch builds a new one); MainWindowVars starts anew with it.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "analysis/pulse_detection.h"
#include "app/command_state.h"
#include "app/correction_menu.h"
#include "app/found_runs_menu.h"
#include "app/power_panel.h"
#include "app/program_version.h"
#include "app/progress_frame.h"
#include "app/signal_panel.h"
#include "app/speed_chart_panel.h"
#include "app/window_look.h"
#include "base/settings_store.h"
#include "base/working_state.h"
#include "measurement/measurement.h"
#include "power/power_computation.h"
#include "recordings/recording_loader.h"
#include "translation/trans.h"
#include "ui/cool_grid1.h"
#include "ui/dialogs.h"
#include "ui/drawing_surface.h"
#include "ui/my_button.h"
#include "ui/surface_canvas.h"

class QAction;
class QCheckBox;

namespace torqvista {

class ComparisonWindow;

// What the window uses but does not own.
struct MainWindowServices {
    Measurement& measurement;
    Trans& trans;
    SettingsStore& settings;
    FileChooser& chooser;
    MessagePresenter& messages;
    ProgramVersion version;
    // The progress bar's ticker; a QTimer's when none is given (tests give their own).
    std::function<std::unique_ptr<Ticker>()> progressTicker = {};
};

inline constexpr const char* kSettingsApplication = "Torqvista";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kLanguageKey = "Language";

// The client area below the menu bar, in pixels.
inline constexpr int kClientWidth = 891;
inline constexpr int kClientHeight = 587;

class frm_nahravani;

class frm_main : public QMainWindow {
    Q_OBJECT

  public:
    explicit frm_main(MainWindowServices services, QWidget* parent = nullptr);
    ~frm_main() override;

    Measurement& measurement() { return m_; }
    WorkingState& state() { return state_; }
    MainWindowVars& vars() { return vars_; }
    Trans& trans() { return trans_; }
    const ProgramVersion& version() const { return version_; }
    // A modal message titled with the program's name (text in UTF-8, shown as it stands).
    void ShowMessage(MessageIcon icon, const std::string& text);
    QWidget* client() const { return client_; }

    // A long command (conversion, analysis, a save) is under way on its worker thread.
    // A long command runs, or the recording window records: the window must not be rebuilt.
    bool CommandRunning() const;
    // Waits until the running command has finished and handed back its result (tests, benches).
    void WaitForCommand();

    // Runs `work` on a worker thread with the progress frame showing `caption` (already
    // translated), then `done` on this thread. The work must use only its own copies of what it
    // reads and report through ReportProgress(); refused while another command runs.
    bool StartLongCommand(const QString& caption, std::function<void()> work,
                          std::function<void()> done);
    // From the work: moves the bar, and ends the work (by an exception) when it is cancelled.
    void ReportProgress(std::uint64_t done, std::uint64_t total, int phase = 0) {
        progress_.command().Report(done, total, phase);
    }

    // The open command after the dialog: checks, converts and loads the recording at `path`.
    void OpenRecording(const QString& path);
    // "Importovat nahrávku…": any sound file libsndfile reads, converted on the worker and then
    // opened as a recording named after the original, so that the outputs lie beside it.
    void ImportRecording();
    void ImportRecording(const QString& path);
    // "Nahrát jízdu…": the recording window, with this window's detection settings; the recording
    // kept at its Stop is opened here with the settings it was recorded with.
    frm_nahravani* RecordRun();

    // Marker offsets in twips from the speed chart's left edge, and the times they mark once an
    // analysis has given the chart its time axis.
    double limit1Twips() const { return speedChart_.limit1Twips(); }
    double limit2Twips() const { return speedChart_.limit2Twips(); }
    double positTwips() const { return speedChart_.positTwips(); }
    double limit1Time() const { return m_.stretchTime1(); }
    double limit2Time() const { return m_.stretchTime2(); }

    // The speed chart's view (see SpeedChartPanel).
    void ZoomSpeedChart(double notches, double xPixels) {
        speedChart_.ZoomSpeedChart(notches, xPixels);
    }
    void ZoomToStretch() { speedChart_.ZoomToStretch(); }
    void ShowWholeRecording() { speedChart_.ShowWholeRecording(); }
    // "Najdi jízdy": the automatic stretch over the analysed series, on the worker; one run found
    // is shown at once, several are listed in "Nalezené jízdy".
    void FindRuns();

    // The comparison (frm_main_comparison.cpp). "Přidat do porovnání" keeps the current result;
    // "Porovnání…" shows the comparison window; the file commands ask for a JSON file.
    void AddToComparison();
    void ShowComparisonWindow();
    void OpenComparison();
    void SaveComparisonFile();
    // After the comparison changed: the window lists it anew and the power chart redraws.
    void ComparisonChanged();
    // The comparison window once "Porovnání…" has shown it; null before.
    ComparisonWindow* comparisonWindow() const { return comparisonWindow_; }

    // The inputs as the commands read them.
    VehicleInputs ReadVehicleInputs() const { return power_.ReadVehicleInputs(); }
    DetectionInputs ReadDetectionInputs() const { return signal_.ReadDetectionInputs(); }
    // The decimal separator numbers are written with for people.
    char DecimalSeparator() const;

    // The picture boxes and views, by their control names.
    DrawingSurface* pct() const { return speedChart_.pct(); }
    DrawingSurface* pct2() const { return power_.pct2(); }
    DrawingSurface* pct22() const { return power_.pct22(); }
    DrawingSurface* pct4() const { return signal_.pct4(); }
    DrawingSurface* Picture3() const { return signal_.Picture3(); }
    DrawingSurface* pcttmp() const { return speedChart_.pcttmp(); }
    DrawingSurface* pcttmp2() const { return signal_.pcttmp2(); }
    CoolGrid1* CoolGrid11() const { return power_.CoolGrid11(); }
    // The current surface of the power chart: the large one while its frame shows.
    DrawingSurface* PowerSurface() const { return power_.PowerSurface(); }
    // The texts of the two maxima as last drawn.
    const std::string& MaxPowerText() const { return power_.MaxPowerText(); }
    const std::string& MaxTorqueText() const { return power_.MaxTorqueText(); }

  public slots:
    void MyButton3_Click();                      // open
    void MyButton1_Click();                      // analyse
    void MyButton6_Click() { power_.Update(); }  // power update
    void MyButton9_Click();                      // About
    void MyButton5_Click();                      // end at once
    // Result commands (frm_main_results.cpp).
    void MyButton2_Click();   // save digitised WAV
    void MyButton8_Click();   // save DIG
    void MyButton4_Click();   // data export
    void MyButton7_Click();   // chart export
    void MyButton11_Click();  // printed report
    void Combo1_Click() { power_.Combo1_Click(); }
    void pct2_Click() { power_.pct2_Click(); }
    void pct22_Click() { power_.pct22_Click(); }
    void SwitchLanguage(const QString& code);

  signals:
    // The language menu chose a code; the program rebuilds the window.
    void languageSwitchRequested(const QString& code);
    // "Konec" or "Ukonči aplikaci": the program ends at once.
    void endRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void BuildButtons();
    void BuildMenus();
    void ConnectHandlers();
    void UpdateAccessibleNames();
    void StartUp();
    // Offers the commands the command state allows.
    void ApplyCommandState();
    // Whether the results belong to the loaded recording; otherwise says so and refuses.
    bool ResultsAreCurrent();

    void FinishOpen(RecordingLoadResult result, bool converted = false);
    void FinishAnalysis(AnalysisJob job);
    // The hourglass while the analysis or a save runs.
    void SetWaitCursor(bool wait);
    // The save as DIG (true) or as digitised WAV (false), on a copy of the pulse series.
    void SaveDigitised(bool dig);

    Measurement& m_;
    // The measurement's values by their names, for the chart plans and the writers.
    WorkingState& state_;
    MainWindowVars& vars_;
    Trans& trans_;
    SettingsStore& settings_;
    FileChooser& chooser_;
    MessagePresenter& messages_;
    ProgramVersion version_;

    QWidget* client_ = nullptr;
    TextBoxes boxes_;
    ProgressFrame progress_;
    SpeedChartPanel speedChart_;
    SignalPanel signal_;
    PowerPanel power_;
    // Commands.
    std::map<std::string, MyButton*> buttons_;
    QAction* mnuopen_ = nullptr;
    QAction* mnuimport_ = nullptr;
    QAction* mnunahrat_ = nullptr;
    QPointer<frm_nahravani> recorder_;
    QAction* mnuanalyze_ = nullptr;
    QAction* mnukonec_ = nullptr;
    QAction* mnuenglish_ = nullptr;
    QAction* mnuczech_ = nullptr;
    QAction* mnuslovak_ = nullptr;
    QAction* mnuinfo_ = nullptr;
    QAction* mnuzoomstretch_ = nullptr;
    QAction* mnuzoomall_ = nullptr;
    QAction* mnufindruns_ = nullptr;
    QMenu* mnuruns_ = nullptr;
    QAction* mnuaddcompare_ = nullptr;
    QAction* mnucompare_ = nullptr;
    QAction* mnuopencompare_ = nullptr;
    QAction* mnusavecompare_ = nullptr;
    ComparisonWindow* comparisonWindow_ = nullptr;
    std::unique_ptr<FoundRunsMenu> foundRuns_;
    std::unique_ptr<CorrectionMenu> correction_;
    CommandState commands_;
    // Work held back until the running command has handed back its result.
    std::function<void()> afterCommand_;
    bool waitCursor_ = false;
};

}  // namespace torqvista
