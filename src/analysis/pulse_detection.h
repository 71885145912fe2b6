#pragma once
// The analyse command's core: finds the pulses of the loaded recording, marks the outliers, sets
// the speed ceiling and the chart columns. Messages come back as data for the window (or the
// command-line tool) to show.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/speed_chart_geometry.h"
#include "base/progress.h"
#include "base/working_state.h"

namespace torqvista {

// Inputs the window reads afresh while the analysis runs: the progress callbacks may change them
// (the caller's own object), and the change applies to the samples and pulses that follow.
struct LiveDetectionInputs {
    bool ttl = false;                // Check1
    bool invert = false;             // Check2, used in TTL mode only
    std::string pulsesPerRev = "2";  // txpomer, read as a number
};

// The texts of the detection's boxes, read exactly as the window reads them.
struct DetectionInputs {
    std::string peak = "40";         // txtspicka
    std::string rest = "20";         // txtklid
    std::string restSamples = "60";  // txtvzorku
    LiveDetectionInputs live;
};

// The analysis's two loops report apart, each under its own caption: called every few thousand
// samples (or pulses); the window repaints its bar and refreshes the live inputs here.
struct AnalysisProgress {
    ProgressCallback detecting;
    ProgressCallback checkingOutliers;
};

enum class AnalysisStatus {
    NoRecording,    // nothing loaded: the command ends without a message
    InputRejected,  // a threshold check failed; message holds its text
    TooFewPulses,   // fewer than 50 pulse entries; message holds its (never translated) text
    Done,
};

// One vertical line of the background's speed spread, in twips: from the bottom edge up to y.
struct SpreadColumn {
    double x = 0;
    double high = 0;  // y of the highest speed (drawn light red)
    double low = 0;   // y of the lowest speed (drawn light green)
};

struct SpeedChartBackground {
    std::vector<double> timeGridX;  // x in twips of each one-second line
    std::vector<SpreadColumn> spreads;
};

struct AnalysisResult {
    AnalysisStatus status = AnalysisStatus::NoRecording;
    std::string message;              // the Czech text to show, empty when none
    bool translateMessage = false;    // whether it passes the message translation before showing
    SpeedChartBackground background;  // filled when Done
};

inline constexpr const char* kPeakLimitMessage = "Hranice špičky musí být mezi 1-128";
inline constexpr const char* kRestLimitMessage = "Hranice klidu musí být mezi 1-128";
inline constexpr const char* kRestSamplesMessage = "Počet vzorků pro klid musí být mezi 1-100";
inline constexpr const char* kPeakAboveRestMessage =
    "Hodnota špicky musí být vyšší než hodnota klidu";
inline constexpr const char* kTooFewPulsesMessage =
    "Pozor, máte nevhodně zvolené limity pro rozpoznání signálu. Data nelze zpracovat.";

// The fewest pulse entries an analysis accepts; fewer end it with kTooFewPulsesMessage.
inline constexpr float kFewestPulses = 50;

// Whether the pulse series in `state` is that of a successful analysis: enough pulses, and
// LastPulse naming the last of them. An analysis that failed its input check leaves the rest
// duration in LastPulse; one that found too few pulses leaves a partial series.
bool HoldsAnalysedSeries(const WorkingState& state);

// Whether the pulse series, the curve and the results are those of the loaded recording: its
// last analysis succeeded. Opening another recording, or an analysis that found too few
// pulses, leaves older results that no output may write under this recording's name.
bool ResultsBelongToRecording(const WorkingState& state);

// Whether the analysis reads the recording as DIG intervals: its path ends in exactly the three
// lower-case characters "dig" (an upper-case extension is analysed as sound).
bool IsDigRecording(const std::string& path);

// Whether an analysis with this many pulse entries runs the outlier pass (at least 52 entries);
// without it every pulse stays invalid and the ceiling 1000.
constexpr bool OutlierPassRuns(float pulseCount) { return pulseCount - 1 > 50; }

// A threshold box's number: read, rounded half to even, 0 when outside 0 to 255.
int ReadThreshold(const std::string& text);

// The threshold checks of the analysis, in their order: the Czech text of the first that fails,
// or nullptr when the inputs are accepted. The window checks before it starts the long work.
const char* CheckAnalysisInputs(const DetectionInputs& inputs);

// Runs the analysis on state.SampleBuffer up to the chart step: input checks, detection, outlier
// pass, ceiling, CurveLast = 0, ColumnPulse and the background lines, LastPulse, and marks the
// results as the loaded recording's (ResultsOfLoad); the measurement (measurement/) goes on from
// there. The callbacks may refresh `inputs.live` in place.
AnalysisResult AnalyseRecording(WorkingState& state, DetectionInputs& inputs,
                                const AnalysisProgress& progress = {},
                                const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The same on a recording's sample buffer held elsewhere (the window's, read in place while the
// work runs): `state` receives the series and supplies the recording's path.
AnalysisResult AnalyseSamples(WorkingState& state, std::span<const std::uint8_t> samples,
                              DetectionInputs& inputs, const AnalysisProgress& progress = {},
                              const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The detection alone (inputs already checked): re-creates the pulse arrays and fills them from
// state.SampleBuffer, by DIG or sound rules after the recording's path. `live` is read again
// after every report, so a change the callback makes applies to the samples that follow.
void RunPulseDetection(WorkingState& state, int peak, int rest, float restSamples,
                       const LiveDetectionInputs& live, const ProgressCallback& progress = {});
void RunPulseDetection(WorkingState& state, std::span<const std::uint8_t> samples, int peak,
                       int rest, float restSamples, const LiveDetectionInputs& live,
                       const ProgressCallback& progress = {});

// The detection in its streaming form: it takes the sample buffer in blocks, in order from index
// 44 on, and keeps its state between them, so that a reader can detect each piece while it is
// still in the cache. Any cut into blocks finds the pulses the whole buffer in one block finds.
// Making one re-creates the pulse arrays of `state`; the pulses are appended as they are found,
// and Finish sets PulseCount. `live` is read at the start of every block (the window changes it
// between blocks). Sound rules, or DIG rules when `dig`.
class PulseDetector {
  public:
    PulseDetector(WorkingState& state, int peak, int rest, float restSamples,
                  const LiveDetectionInputs& live, bool dig);
    void Feed(std::span<const std::uint8_t> samples);
    void Finish();

  private:
    void FeedSound(const std::uint8_t* samples, std::size_t count);
    void FeedDig(const std::uint8_t* samples, std::size_t count);
    void ComputeSpeed(float interval, double pulsesPerRev);
    void AppendStarts(std::size_t found, double pulsesPerRev);

    WorkingState& state_;
    const LiveDetectionInputs& live_;
    int peak_;
    int rest_;
    std::uint32_t need_;  // quiet samples that re-arm the detector
    bool dig_;
    std::size_t next_;  // buffer index of the next sample fed
    bool inPulse_ = false;
    std::uint32_t quiet_ = 0;
    std::size_t lastStart_;  // the interval count of a start at i is i - lastStart_
    double sum_ = 0;         // DIG: interval ticks so far
    std::size_t count_ = 0;  // pulses found, the first (which only opens an interval) included
    float speed_ = 0.0f;     // the last speed computed; a failed computation keeps it
    std::vector<std::size_t> starts_;  // room for the sound pulse starts still to be written
};

class OutlierPass;

// The analysis of a recording whose samples come in pieces as it is read (StreamRecording's
// sink): each piece goes through the detection at once, and the outlier pass follows the pulses
// found as far as their windows of neighbours are whole. BeginAnalysis makes one. Once the
// recording is read and applied, Conclude ends both and runs the rest of the analysis: the state
// and the result are those AnalyseRecording gives. The outlier pass reports only the pulses it
// tests after the reading.
class StreamedAnalysis {
  public:
    StreamedAnalysis(WorkingState& state, int peak, int rest, float restSamples,
                     const LiveDetectionInputs& live, bool dig);
    ~StreamedAnalysis();
    StreamedAnalysis(const StreamedAnalysis&) = delete;
    StreamedAnalysis& operator=(const StreamedAnalysis&) = delete;

    void Feed(std::span<const std::uint8_t> samples);
    AnalysisResult Conclude(const AnalysisProgress& progress = {},
                            const SpeedChartGeometry& geometry = kSpeedChartGeometry);

  private:
    WorkingState& state_;
    PulseDetector detector_;
    std::unique_ptr<OutlierPass> outliers_;
};

// Checks the inputs and prepares `state` as AnalyseRecording does before its detection; nothing
// when the check fails (AnalyseRecording then gives the message).
std::optional<StreamedAnalysis> BeginAnalysis(WorkingState& state, const DetectionInputs& inputs,
                                              bool dig);

// The outlier pass alone over PulseRpm[0..PulseCount-1]: sets PulseValid and raises RpmCeiling.
void RunOutlierPass(WorkingState& state, const ProgressCallback& progress = {});

// Rebuilds ColumnPulse and returns the background lines of the chart's view (state.ChartView)
// for a chart of the given size.
SpeedChartBackground BuildSpeedChartBackground(
    WorkingState& state, const SpeedChartGeometry& geometry = kSpeedChartGeometry);
SpeedChartBackground BuildSpeedChartBackground(WorkingState& state, double outerWidthTwips,
                                               double outerHeightTwips);

}  // namespace torqvista
