#pragma once
// frm_main: the program's one working window. It lays out every view and input of a
// measurement, wires the controls to the core's commands and draws through the chart plans.
// The measurement, the translation object and the settings store belong to the program and
// outlive the window (a language switch builds a new one); MainWindowVars starts anew with it.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "analysis/pulse_detection.h"
#include "analysis/signal_drag.h"
#include "analysis/stretch_sampling.h"
#include "app/long_command.h"
#include "app/program_version.h"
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

// What the window uses but does not own.
struct MainWindowServices {
    Measurement& measurement;
    Trans& trans;
    SettingsStore& settings;
    FileChooser& chooser;
    MessagePresenter& messages;
    ProgramVersion version;
};

inline constexpr const char* kSettingsApplication = "Torqvista";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kLanguageKey = "Language";

// The client area below the menu bar, in pixels.
inline constexpr int kClientWidth = 891;
inline constexpr int kClientHeight = 587;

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
    bool CommandRunning() const { return command_.Running(); }
    // Waits until the running command has finished and handed back its result (tests, benches).
    void WaitForCommand();

    // Runs `work` on a worker thread with the progress frame showing `caption` (already
    // translated), then `done` on this thread. The work must use only its own copies of what it
    // reads and report through ReportProgress(); refused while another command runs.
    bool StartLongCommand(const QString& caption, std::function<void()> work,
                          std::function<void()> done);
    // From the work: moves the bar, and ends the work (by an exception) when it is cancelled.
    void ReportProgress(std::uint64_t done, std::uint64_t total, int phase = 0) {
        command_.Report(done, total, phase);
    }

    // The open command after the dialog: checks, converts and loads the recording at `path`.
    void OpenRecording(const QString& path);

    // Marker offsets in twips from the speed chart's left edge, and the times they mark once an
    // analysis has given the chart its time axis.
    double limit1Twips() const { return limit1Twips_; }
    double limit2Twips() const { return limit2Twips_; }
    double positTwips() const { return positTwips_; }
    double limit1Time() const { return m_.stretchTime1(); }
    double limit2Time() const { return m_.stretchTime2(); }

    // The speed chart's view: zoomed by wheel notches around a pixel of the chart, fitted to the
    // stretch ("Přiblížit úsek") or the whole recording ("Celý záznam"). Each redraws the chart's
    // background for the view, keeps the markers' times and recomputes the stretch.
    void ZoomSpeedChart(double notches, double xPixels);
    void ZoomToStretch();
    void ShowWholeRecording();

    // The inputs as the commands read them.
    VehicleInputs ReadVehicleInputs() const;
    DetectionInputs ReadDetectionInputs() const;
    // The decimal separator numbers are written with for people.
    char DecimalSeparator() const;

    // The picture boxes and views, by their control names.
    DrawingSurface* pct() const { return pct_; }
    DrawingSurface* pct2() const { return pct2_; }
    DrawingSurface* pct22() const { return pct22_; }
    DrawingSurface* pct4() const { return pct4_; }
    DrawingSurface* Picture3() const { return Picture3_; }
    DrawingSurface* pcttmp() const { return pcttmp_; }
    DrawingSurface* pcttmp2() const { return pcttmp2_; }
    CoolGrid1* CoolGrid11() const { return CoolGrid11_; }
    // The current surface of the power chart: the large one while its frame shows.
    DrawingSurface* PowerSurface() const;
    // The texts of the two maxima as last drawn.
    const std::string& MaxPowerText() const { return maxPowerText_; }
    const std::string& MaxTorqueText() const { return maxTorqueText_; }

  public slots:
    void MyButton3_Click();  // open
    void MyButton1_Click();  // analyse
    void MyButton6_Click();  // power update
    void MyButton9_Click();  // About
    void MyButton5_Click();  // end at once
    // Result commands (frm_main_results.cpp).
    void MyButton2_Click();   // save digitised WAV
    void MyButton8_Click();   // save DIG
    void MyButton4_Click();   // data export
    void MyButton7_Click();   // chart export
    void MyButton11_Click();  // printed report
    void Combo1_Click();
    void pct2_Click();
    void pct22_Click();
    void Check1_Click();
    void Check2_Click();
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
    void BuildMenus();
    void ConnectHandlers();
    void UpdateAccessibleNames();
    void StartUp();
    void SetCommandsEnabledForRun(bool running);

    // Chart steps, drawn through the chart plans.
    void DrawRpmGrid(double ceiling);
    void PlaceThresholdLines();
    void DrawSignal(double start);
    void DrawPulseBars(double first);
    // Samples the markers' stretch, redraws the curve and updates the power; a stretch of more
    // than kPointsSmoothedHere points is smoothed on the worker.
    void SampleStretch();
    void FinishStretch();
    void DrawPowerChartGrid(double powerTop, double torqueTop, double rpmTop);
    // Places a marker at an offset from the chart's left edge and gives its time there.
    double MoveMarkerTo(QWidget* marker, double& offsetTwips, double newOffsetTwips);
    // Puts the three markers where their times lie in the current view (hidden off the chart).
    void PlaceMarkersAtTheirTimes();
    void ApplyView(TimeView view);
    void SetViewCommandsEnabled(bool enabled);
    // Draws the curve of the stretch just sampled and updates the power.
    // Whether the results belong to the loaded recording; otherwise says so and refuses.
    bool ResultsAreCurrent();

    void FinishOpen(RecordingLoadResult result);
    void FinishAnalysis(AnalysisJob job);

    void pct_MouseDown(Qt::MouseButton button, double x);
    void pct_MouseMove(Qt::MouseButtons buttons, double x);
    void Picture3_MouseMove(Qt::MouseButtons buttons, double x);
    void RefreshLiveInputs();
    void ShowProgressFrame(const QString& caption);
    // The progress frame's caption, also its name for assistive technology.
    void SetProgressCaption(const QString& caption);
    void HideProgressFrame();
    void UpdateProgressBar();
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
    // Frames.
    QGroupBox* frmana_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    QGroupBox* Frame6_ = nullptr;
    // Pictures.
    DrawingSurface* pct_ = nullptr;
    DrawingSurface* pct2_ = nullptr;
    DrawingSurface* pct22_ = nullptr;
    DrawingSurface* pct4_ = nullptr;
    DrawingSurface* Picture3_ = nullptr;
    DrawingSurface* pcttmp_ = nullptr;
    DrawingSurface* pcttmp2_ = nullptr;
    QWidget* Picture1_ = nullptr;
    QWidget* Picture2_ = nullptr;
    QWidget* limit1_ = nullptr;
    QWidget* limit2_ = nullptr;
    QWidget* posit_ = nullptr;
    QWidget* hilimit_ = nullptr;
    QWidget* lolimit_ = nullptr;
    QWidget* hilimit2_ = nullptr;
    QWidget* lolimit2_ = nullptr;
    QLabel* podobu_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLabel* digsig_ = nullptr;
    // Inputs.
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check2_ = nullptr;
    QComboBox* Combo1_ = nullptr;
    std::map<std::string, QLineEdit*> boxes_;  // by control name
    std::map<QLineEdit*, QLabel*> boxLabels_;  // a text box's label, for its accessible name
    CoolGrid1* CoolGrid11_ = nullptr;
    // Commands.
    std::map<std::string, MyButton*> buttons_;
    QAction* mnuopen_ = nullptr;
    QAction* mnuanalyze_ = nullptr;
    QAction* mnukonec_ = nullptr;
    QAction* mnuenglish_ = nullptr;
    QAction* mnuczech_ = nullptr;
    QAction* mnuslovak_ = nullptr;
    QAction* mnuinfo_ = nullptr;
    QAction* mnuzoomstretch_ = nullptr;
    QAction* mnuzoomall_ = nullptr;
    QLabel* Label14_ = nullptr;  // "Výsledky jsou chybné !"

    double limit1Twips_ = 210;
    double limit2Twips_ = 7395;
    double positTwips_ = 2280;
    double positTime_ = 0;
    // Signal view: its start position as text (the Tag) and the drag state.
    std::string picture3Tag_;
    SignalDrag drag_;
    // The chart plans draw on the picture boxes through these.
    std::unique_ptr<SurfaceCanvas> pctCanvas_, pct2Canvas_, pct22Canvas_, pct4Canvas_,
        picture3Canvas_, pcttmpCanvas_, pcttmp2Canvas_;

    std::string maxPowerText_;
    std::string maxTorqueText_;
    LongCommand command_;
    QTimer progressTimer_;
    bool waitCursor_ = false;
    bool analyseWasEnabled_ = false;
    bool menuAnalyseWasEnabled_ = false;
};

}  // namespace torqvista
