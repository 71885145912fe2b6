/*
 * Carries out the measurement's steps in the order they depend on each other. A recording comes in
 * through Accept, or through Open, which streams it and can feed a detection while reading. It is
 * analysed either here by Analyse or by an AnalysisJob that PrepareAnalysis builds, a worker runs
 * and FinishAnalysis takes back; the stretch is sampled here or through a StretchJob in the same
 * three steps. All of them share state_, vars_, chartReady_ and the stretch times. chartReady_
 * turns true only after an analysis ends Done and gates SetView; Accept, StartWindow and a failed
 * finished analysis clear it.
 */
#include "measurement/measurement.h"

#include <utility>

#include "base/numbers.h"

namespace torqvista {

// Writes only the job's own series_ and result_. samples_ views the measurement's sample buffer,
// so that buffer must stay in place until FinishAnalysis.
void AnalysisJob::Run(const AnalysisProgress& progress) {
    result_ = AnalyseSamples(series_, samples_, inputs_, progress);
}

// Reads the measurement's pulse series through series_ and writes the points and the curve into
// curve_ and points_. The axis is built from the view and ceiling that PrepareStretch copied in.
void StretchJob::Run() {
    SampleStretchPoints(*series_, SpeedChartAxis(curve_), times_, curve_.RpmPoints,
                        points_.PointCount, curve_.RpmWindow);
    ComputeSpeedCurve(curve_, points_);
}

Measurement::~Measurement() = default;

Status Measurement::Open(const std::string& path, const ProgressCallback& reading,
                         const DetectionInputs* analyseWhileReading) {
    // Any detection left from an earlier Open is dropped before reading starts.
    streamed_.reset();
    if (analyseWhileReading != nullptr) {
        streamed_.reset(new std::optional<StreamedAnalysis>(
            BeginAnalysis(state_, *analyseWhileReading, IsDigRecording(path))));
    }
    SampleSink sink;
    // A sink is set only when the detection began with accepted inputs; otherwise the default,
    // empty SampleSink is passed.
    if (streamed_ && *streamed_)
        sink = [this](std::span<const std::uint8_t> s) { (*streamed_)->Feed(s); };
    // Accept hands back the previous recording's samples, which are freed here when accepted goes
    // out of scope.
    auto accepted = Accept(StreamRecording(path, reading, sink));
    if (!accepted) {
        // With the load refused the detection is dropped too, so a later Analyse analyses whatever
        // recording state_ still holds, as a whole.
        streamed_.reset();
        return accepted.error();
    }
    // The tool draws no empty charts first: its charts are ready at once.
    state_.ChartsReady = true;
    return Done{};
}

AnalysisOutcome Measurement::Analyse(DetectionInputs inputs, const AnalysisProgress& progress) {
    // The inputs are used only when no streamed detection exists; a streamed one concludes with
    // the inputs it began with. Resetting streamed_ afterwards makes a second call analyse the
    // whole recording.
    const AnalysisResult result = streamed_ && *streamed_
                                      ? (*streamed_)->Conclude(progress)
                                      : AnalyseRecording(state_, inputs, progress);
    streamed_.reset();
    chartReady_ = result.status == AnalysisStatus::Done;
    // On success the stretch runs from offset 0 to the chart's outer width, that is the whole
    // chart.
    if (chartReady_) SetStretchAtOffsets(0, geometry_.outerWidthTwips);
    return {result.status, result.message, result.translateMessage, result.background};
}

void Measurement::StartWindow() {
    vars_ = {};
    chartReady_ = false;
}

Result<std::vector<std::uint8_t>> Measurement::Accept(RecordingLoadResult&& loaded,
                                                      bool converted) {
    if (!loaded.accepted()) return Error(std::move(loaded.message));
    // Native means unconverted 8-bit 44.1 kHz mono; a DIG path takes precedence over both other
    // kinds.
    const bool native = !converted && loaded.SampleRate == 44100 && loaded.BitsPerSample == 8 &&
                        loaded.ChannelCount == 1;
    kind_ = IsDigRecording(loaded.RecordingPath) ? RecordingKind::Dig
            : native                             ? RecordingKind::Wav
                                                 : RecordingKind::Converted;
    completed_ = loaded.HeaderCompleted;
    // The old buffer is moved out before ApplyRecording fills state_, so it goes back to the
    // caller rather than being freed here.
    std::vector<std::uint8_t> last = std::move(state_.SampleBuffer);
    ApplyRecording(std::move(loaded), state_, vars_);
    // A new recording is shown whole; the chart of the last one no longer follows its view.
    state_.ChartView = {};
    chartReady_ = false;
    return last;
}

Result<AnalysisJob> Measurement::PrepareAnalysis(DetectionInputs inputs) {
    // While it analyses, the window keeps the rest duration where the last pulse's index will be.
    state_.PulseSample.clear();
    // Set before the input check, so a refused input still changes LastPulse.
    state_.LastPulse = static_cast<float>(ReadNumber(inputs.restSamples));
    if (const char* failure = CheckAnalysisInputs(inputs)) return Error(MessageText{failure, {}});
    AnalysisJob job;
    // A view of state_.SampleBuffer, not a copy, so the recording must not be replaced before
    // FinishAnalysis.
    job.samples_ = state_.SampleBuffer;
    job.series_.RecordingPath = state_.RecordingPath;
    job.series_.ChartsReady = state_.ChartsReady;
    // The chart keeps its view when the same recording is analysed again.
    job.series_.ChartView = state_.ChartView;
    job.series_.RecordingLoads = state_.RecordingLoads;
    job.inputs_ = std::move(inputs);
    return job;
}

AnalysisOutcome Measurement::FinishAnalysis(AnalysisJob&& job, double marker1Twips,
                                            double marker2Twips) {
    WorkingState& analysed = job.series_;
    AnalysisOutcome outcome{job.result_.status, std::move(job.result_.message),
                            job.result_.translateMessage, std::move(job.result_.background)};
    // What the detection wrote, in every outcome that got past the input check.
    state_.PulseTime = std::move(analysed.PulseTime);
    state_.PulseRpm = std::move(analysed.PulseRpm);
    state_.PulseValid = std::move(analysed.PulseValid);
    state_.PulseSample = std::move(analysed.PulseSample);
    state_.PulseCount = analysed.PulseCount;
    state_.LastPulse = analysed.LastPulse;
    state_.RpmCeiling = analysed.RpmCeiling;
    // A rejected input leaves chartReady_ and the stretch as they were. Any other failure clears
    // chartReady_, so SetView refuses until a new analysis succeeds.
    if (outcome.status == AnalysisStatus::InputRejected) return outcome;
    if (outcome.status != AnalysisStatus::Done) {
        chartReady_ = false;
        return outcome;
    }
    state_.ColumnPulse = std::move(analysed.ColumnPulse);
    state_.ResultsOfLoad = analysed.ResultsOfLoad;
    state_.CurveLast = analysed.CurveLast;
    state_.RpmWindow = std::move(analysed.RpmWindow);
    // The stretch has not been sampled on the new series yet, so its point count starts from 0.
    vars_.PointCount = 0;
    chartReady_ = true;
    // The markers keep their places on the chart; the new time axis gives them their times.
    SetStretchAtOffsets(marker1Twips, marker2Twips);
    return outcome;
}

bool Measurement::SetView(TimeView view) {
    if (!chartReady_) return false;
    state_.ChartView = view;
    return true;
}

void Measurement::SetStretch(double time1, double time2) {
    // Stored in the order given; no ordering is applied here.
    stretchTime1_ = time1;
    stretchTime2_ = time2;
}

void Measurement::SetStretchAtOffsets(double marker1Twips, double marker2Twips) {
    // The axis comes from the current state_, so this must follow any change to the series or view
    // that it should reflect.
    const SpeedChartAxis chart = axis();
    SetStretch(chart.TimeAtOffset(marker1Twips), chart.TimeAtOffset(marker2Twips));
}

bool Measurement::StretchIsLong() const {
    // The times are narrowed to float as in sampling. A stretch of 2500 points counts as long; one
    // of exactly 2000 does not.
    return StretchTimes(static_cast<float>(stretchTime1_), static_cast<float>(stretchTime2_))
               .points > kPointsSmoothedHere;
}

const StretchSampling& Measurement::SampleStretch() {
    stretch_ = SampleStretchBetween(state_, vars_, static_cast<float>(stretchTime1_),
                                    static_cast<float>(stretchTime2_), geometry_);
    ComputeSpeedCurve(state_, vars_, geometry_);
    return stretch_;
}

StretchJob Measurement::PrepareStretch() const {
    StretchJob job;
    // The job reads state_ through this pointer while the worker runs, so state_ must stay
    // unchanged until FinishStretch.
    job.series_ = &state_;
    job.times_ = StretchTimes(static_cast<float>(stretchTime1_), static_cast<float>(stretchTime2_));
    job.curve_.ChartsReady = state_.ChartsReady;
    job.curve_.RpmCeiling = state_.RpmCeiling;
    // The view as its two times: the job's record holds no series to take the whole one from.
    const SpeedChartAxis chart = axis();
    job.curve_.ChartView = {chart.from(), chart.to()};
    return job;
}

const StretchSampling& Measurement::FinishStretch(StretchJob&& job) {
    state_.RpmPoints = std::move(job.curve_.RpmPoints);
    state_.RpmWindow = std::move(job.curve_.RpmWindow);
    state_.CurvePoints = std::move(job.curve_.CurvePoints);
    state_.CurveTime = std::move(job.curve_.CurveTime);
    state_.CurveRpm = std::move(job.curve_.CurveRpm);
    state_.CurveLast = job.curve_.CurveLast;
    vars_.PointCount = job.points_.PointCount;
    // These times were computed in PrepareStretch, so stretch_ describes what the job sampled even
    // if the stretch times changed since.
    stretch_ = job.times_;
    return stretch_;
}

PowerResult Measurement::ComputePower(const VehicleInputs& vehicle,
                                      std::optional<double> correctionFactor) {
    return torqvista::ComputePower(state_, vehicle, correctionFactor);
}

ResolutionCheck Measurement::CheckResolution(const VehicleInputs& vehicle,
                                             std::optional<double> correctionFactor) const {
    return CheckStretchResolution(state_, stretch_, vars_.PointCount, vehicle, correctionFactor,
                                  geometry_);
}

}  // namespace torqvista
