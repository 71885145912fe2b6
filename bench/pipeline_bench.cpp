// The measurement pipeline on a ten-minute recording of repeated runs: detection (target: at
// least 500 million samples per second), the outlier pass (at most 150 ns per pulse), the
// stretch, curve and power for a usual 5-15 s stretch (under 1 ms) and for the default markers
// over the whole recording (an order of about 2600; with load and detection at most 1 s).

#include <benchmark/benchmark.h>

#include "analysis/pulse_detection.h"
#include "analysis/stretch_sampling.h"
#include "pipeline_recording.h"
#include "power/power_computation.h"
#include "recordings/recording_loader.h"

namespace {

using namespace torqvista;

// The recording loaded and analysed once.
const WorkingState& Analysed() {
    static const WorkingState state = [] {
        WorkingState s;
        RecordingLoadResult loaded = LoadRecordingBytes("bench.wav", bench::TenMinuteRecording());
        MainWindowVars vars;
        ApplyRecording(std::move(loaded), s, vars);
        s.ChartsReady = true;
        DetectionInputs inputs;
        AnalyseRecording(s, inputs);
        return s;
    }();
    return state;
}

void BM_Detection(benchmark::State& bm) {
    WorkingState state = Analysed();
    LiveDetectionInputs live;
    const auto samples = static_cast<double>(state.SampleBuffer.size() - 44);
    for (auto _ : bm) {
        RunPulseDetection(state, 40, 20, 60, live);
        benchmark::DoNotOptimize(state.PulseCount);
    }
    bm.counters["samples_per_s"] =
        benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Detection)->Unit(benchmark::kMillisecond);

void BM_DetectionWithProgress(benchmark::State& bm) {
    WorkingState state = Analysed();
    LiveDetectionInputs live;
    const auto samples = static_cast<double>(state.SampleBuffer.size() - 44);
    std::uint64_t calls = 0;
    const ProgressCallback progress = [&](std::uint64_t, std::uint64_t) { ++calls; };
    for (auto _ : bm) {
        RunPulseDetection(state, 40, 20, 60, live, progress);
        benchmark::DoNotOptimize(state.PulseCount);
    }
    bm.counters["samples_per_s"] =
        benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DetectionWithProgress)->Unit(benchmark::kMillisecond);

void BM_OutlierPass(benchmark::State& bm) {
    WorkingState state = Analysed();
    for (auto _ : bm) {
        state.RpmCeiling = 0;
        RunOutlierPass(state);
        benchmark::DoNotOptimize(state.RpmCeiling);
    }
    bm.counters["time_per_pulse"] =
        benchmark::Counter(state.PulseCount, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_OutlierPass)->Unit(benchmark::kMillisecond);

// What every click on the chart and every key in a vehicle box re-runs.
void BM_StretchCurvePower(benchmark::State& bm) {
    WorkingState state = Analysed();
    MainWindowVars vars;
    const auto seconds = static_cast<float>(bm.range(0));
    for (auto _ : bm) {
        SampleStretchBetween(state, vars, 100.0f, 100.0f + seconds);
        ComputeSpeedCurve(state, vars);
        benchmark::DoNotOptimize(ComputePower(state, VehicleInputs{}));
    }
    bm.counters["points"] = vars.PointCount;
}
BENCHMARK(BM_StretchCurvePower)->Arg(5)->Arg(8)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_DefaultMarkersStretchCurvePower(benchmark::State& bm) {
    WorkingState state = Analysed();
    MainWindowVars vars;
    for (auto _ : bm) {
        SampleStretch(state, vars, 210, 7395);
        ComputeSpeedCurve(state, vars);
        benchmark::DoNotOptimize(ComputePower(state, VehicleInputs{}));
    }
    bm.counters["points"] = vars.PointCount;
    bm.counters["order"] = CurveOrder(vars.PointCount);
}
BENCHMARK(BM_DefaultMarkersStretchCurvePower)->Unit(benchmark::kMillisecond);

}  // namespace
