#pragma once
// One measurement: the recording, its pulse series, the speed chart's view, the evaluated
// stretch, the curve and the power results. The window and the command-line tool both drive it,
// so the same calls give them the same numbers; the order in which the steps depend on each
// other lives here. Long steps come as jobs that a worker thread runs and the measurement then
// takes back, so the measurement itself is only ever changed by its owner's thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/pulse_detection.h"
#include "analysis/speed_chart_axis.h"
#include "analysis/speed_chart_geometry.h"
#include "analysis/stretch_sampling.h"
#include "base/result.h"
#include "base/working_state.h"
#include "comparison/comparison.h"
#include "power/power_computation.h"
#include "power/stretch_resolution.h"
#include "recordings/recording_loader.h"

namespace torqvista {

// How the loaded recording came to be its samples.
enum class RecordingKind {
    None,       // nothing loaded
    Wav,        // a WAV already 8-bit 44.1 kHz mono
    Converted,  // a WAV of another format, converted on loading
    Dig,        // a DIG file: the pulse series rebuilt as samples
};

// Stretches with more points than this take long to smooth (its work grows with the square of
// the points: about 10 ms here), so a window smooths them on its worker.
inline constexpr double kPointsSmoothedHere = 2000;

// The detection and the outlier pass over the recording, run on a worker: it reads the
// recording's samples in place and writes a series of its own, which the measurement takes back
// with FinishAnalysis. The recording must not be replaced while it runs.
class AnalysisJob {
  public:
    void Run(const AnalysisProgress& progress = {});
    // The inputs the work reads; the live ones (TTL, inversion, pulses per revolution) may be
    // refreshed from the progress reports.
    DetectionInputs& inputs() { return inputs_; }

  private:
    friend class Measurement;
    WorkingState series_;
    std::span<const std::uint8_t> samples_;
    DetectionInputs inputs_;
    AnalysisResult result_;
};

// The smoothing of a long stretch, run on a worker: it reads the pulse series in place and
// computes the points and the curve into its own record.
class StretchJob {
  public:
    void Run();

  private:
    friend class Measurement;
    const WorkingState* series_ = nullptr;
    WorkingState curve_;
    MainWindowVars points_;
    StretchSampling times_;
};

// What an analysis came to.
struct AnalysisOutcome {
    AnalysisStatus status = AnalysisStatus::NoRecording;
    std::string message;              // the Czech message to show unless Done
    bool translateMessage = false;    // whether the message passes the translation
    SpeedChartBackground background;  // the speed chart's background, when Done
};

class Measurement {
  public:
    Measurement() = default;
    // The detection that runs while the tool reads refers to the values here.
    Measurement(const Measurement&) = delete;
    Measurement& operator=(const Measurement&) = delete;
    ~Measurement();

    // The values by the names every subsystem knows them by: the chart plans and the writers read
    // them, and draw the curve into them.
    const WorkingState& state() const { return state_; }
    WorkingState& state() { return state_; }
    // The header values and the stretch's point count; they start at 0 with each new window.
    const MainWindowVars& vars() const { return vars_; }
    MainWindowVars& vars() { return vars_; }

    // The runs kept for comparison: the program's, kept across recordings and windows.
    Comparison& comparison() { return comparison_; }
    const Comparison& comparison() const { return comparison_; }

    RecordingKind kind() const { return kind_; }
    bool HasRecording() const { return kind_ != RecordingKind::None; }
    // The loaded recording's header left its lengths open and they were taken from the file's
    // size (a recording cut short): the window and the tool say so.
    bool RecordingCompleted() const { return completed_; }
    const std::string& path() const { return state_.RecordingPath; }
    // The pulse series and the results come from the loaded recording's analysis.
    bool HasResults() const { return ResultsBelongToRecording(state_); }
    // An analysis has given the speed chart its time axis, so its view can change.
    bool ChartReady() const { return chartReady_; }

    // A new window: its own variables start again, the measurement stays.
    void StartWindow();

    // ---- The recording
    // Takes an accepted recording in place of the last one and hands back the last one's
    // samples, which take a while to free for a long recording. The results of the last one no
    // longer belong to it and the chart shows the whole of the new one. A refused load changes
    // nothing and gives its message.
    // `converted`: the recording was converted from another sound file (imported).
    Result<std::vector<std::uint8_t>> Accept(RecordingLoadResult&& loaded, bool converted = false);

    // The tool's way in: reads the recording at `path` in pieces and takes it. With
    // `analyseWhileReading` (and inputs that pass their check), each piece goes to the detection
    // as soon as it is read, while the next ones are read; Analyse then concludes it.
    Status Open(const std::string& path, const ProgressCallback& reading = {},
                const DetectionInputs* analyseWhileReading = nullptr);
    // The analysis on this thread: the conclusion of the one that ran while reading, or the whole
    // of it. After success the stretch is the chart's whole width.
    AnalysisOutcome Analyse(DetectionInputs inputs, const AnalysisProgress& progress = {});

    // ---- The analysis
    // Checks the detection inputs and prepares the job; a refused input gives its message (to be
    // translated) and changes nothing but the rest duration the window keeps while analysing.
    Result<AnalysisJob> PrepareAnalysis(DetectionInputs inputs);
    // Takes back what the job found. After success the stretch's times are the markers' offsets
    // (twips from the chart's left edge) read on the new time axis.
    AnalysisOutcome FinishAnalysis(AnalysisJob&& job, double marker1Twips, double marker2Twips);

    // ---- The speed chart's view and the stretch, in seconds
    SpeedChartAxis axis() const { return SpeedChartAxis(state_, geometry_); }
    TimeView view() const { return state_.ChartView; }
    // Changes what the chart shows; the stretch keeps its times. Refused before an analysis.
    bool SetView(TimeView view);
    double stretchTime1() const { return stretchTime1_; }
    double stretchTime2() const { return stretchTime2_; }
    // The stretch between two times in either order; SampleStretch then takes its points.
    void SetStretch(double time1, double time2);
    // Whether the stretch has so many points that its smoothing belongs on a worker.
    bool StretchIsLong() const;
    // Samples the stretch's points on the chart's view and smooths the curve from them.
    const StretchSampling& SampleStretch();
    // The stretch between two marker offsets in twips from the chart's left edge, on its view.
    void SetStretchAtOffsets(double marker1Twips, double marker2Twips);
    // The same as a job for a worker, and its result taken back.
    StretchJob PrepareStretch() const;
    const StretchSampling& FinishStretch(StretchJob&& job);
    // The stretch last sampled.
    const StretchSampling& stretch() const { return stretch_; }

    // ---- The results
    // The power and torque of the curve for the vehicle's data; a given correction factor takes
    // the place of the one the weather gives.
    PowerResult ComputePower(const VehicleInputs& vehicle,
                             std::optional<double> correctionFactor = std::nullopt);
    // Whether the chart's view places the stretch too coarsely for its results to hold.
    ResolutionCheck CheckResolution(const VehicleInputs& vehicle,
                                    std::optional<double> correctionFactor = std::nullopt) const;

  private:
    WorkingState state_;
    MainWindowVars vars_;
    RecordingKind kind_ = RecordingKind::None;
    bool completed_ = false;
    const SpeedChartGeometry& geometry_ = kSpeedChartGeometry;
    bool chartReady_ = false;
    double stretchTime1_ = 0;
    double stretchTime2_ = 0;
    StretchSampling stretch_;
    Comparison comparison_;
    // The detection running while the tool reads; empty inside when its inputs were refused.
    std::unique_ptr<std::optional<StreamedAnalysis>> streamed_;
};

}  // namespace torqvista
