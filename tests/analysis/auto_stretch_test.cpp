#include "analysis/auto_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/pulse_detection.h"
#include "analysis/stretch_sampling.h"
#include "power/power_computation.h"
#include "recordings/dig_writer.h"
#include "recordings/recording_loader.h"
#include "simulation/pulse_course.h"
#include "simulation/run_simulator.h"

namespace torqvista {
namespace {

struct Analysed {
    SimulationResult run;
    WorkingState state;
    MainWindowVars vars;
};

Analysed SimulateAndAnalyse(const SimulationOptions& options) {
    Analysed a;
    a.run = SimulateRun(options);
    EXPECT_TRUE(a.run.ok()) << a.run.error;
    RecordingLoadResult loaded = LoadRecordingBytes("run.wav", a.run.wav);
    EXPECT_TRUE(loaded.accepted()) << loaded.message;
    ApplyRecording(std::move(loaded), a.state, a.vars);
    a.state.ChartsReady = true;
    DetectionInputs inputs;
    inputs.live.ttl = options.sensor != SimulatedSensor::Burst;
    inputs.live.invert = options.sensor == SimulatedSensor::TtlInverted;
    EXPECT_EQ(AnalyseRecording(a.state, inputs).status, AnalysisStatus::Done);
    return a;
}

// Maximum power and torque over a stretch, as analyse --from/--to computes them, before they are
// rounded to whole numbers (a unit of 71 kW is more than 1 %).
std::pair<double, double> Maxima(Analysed& a, double from, double to) {
    SampleStretchBetween(a.state, a.vars, static_cast<float>(from), static_cast<float>(to));
    ComputeSpeedCurve(a.state, a.vars);
    EXPECT_TRUE(ComputePower(a.state, VehicleInputs{}).complete());
    return {*std::max_element(a.state.PowerCurve.begin(), a.state.PowerCurve.end()),
            *std::max_element(a.state.TorqueCurve.begin(), a.state.TorqueCurve.end())};
}

// Over every sensor kind, with noise, stray spikes and missing pulses, one run or several: every
// simulated run is found with both ends within 0.1 s, the largest rise (the last run) is the
// one chosen, and its maxima lie within 1 % of those of the simulator's own interval.
TEST(AutoStretchTest, FindsEverySimulatedRun) {
    struct Case {
        SimulatedSensor sensor;
        int runs;
        double noise;
        int spurious, dropped;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {SimulatedSensor::Burst, 1, 2, 3, 3, 1},
        {SimulatedSensor::Burst, 3, 6, 20, 20, 2},
        {SimulatedSensor::Ttl, 1, 4, 10, 10, 3},
        {SimulatedSensor::Ttl, 2, 4, 10, 30, 4},
        {SimulatedSensor::TtlInverted, 1, 4, 10, 10, 5},
        {SimulatedSensor::TtlInverted, 3, 2, 5, 15, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sensor " + std::to_string(static_cast<int>(c.sensor)) + ", " +
                     std::to_string(c.runs) + " run(s), seed " + std::to_string(c.seed));
        SimulationOptions options;
        options.sensor = c.sensor;
        options.runs = c.runs;
        options.noise = c.noise;
        options.spurious = c.spurious;
        options.dropped = c.dropped;
        options.seed = c.seed;
        Analysed a = SimulateAndAnalyse(options);
        const FullThrottleRuns found = FindFullThrottleRuns(a.state);
        ASSERT_EQ(found.runs.size(), a.run.throttle.size());
        for (std::size_t i = 0; i < found.runs.size(); ++i) {
            EXPECT_NEAR(found.runs[i].from, a.run.throttle[i].from, 0.1) << "run " << i + 1;
            EXPECT_NEAR(found.runs[i].to, a.run.throttle[i].to, 0.1) << "run " << i + 1;
            EXPECT_NEAR(found.runs[i].rpmTo, options.toRpm, 0.03 * options.toRpm);
        }
        ASSERT_EQ(found.largest, c.runs - 1);
        const FoundRun& used = found.runs.back();
        const auto [power, torque] = Maxima(a, used.from, used.to);
        const auto [wantPower, wantTorque] =
            Maxima(a, a.run.throttle.back().from, a.run.throttle.back().to);
        EXPECT_NEAR(power, wantPower, 0.01 * wantPower);
        EXPECT_NEAR(torque, wantTorque, 0.01 * wantTorque);
    }
}

// A simulated recording as the window opens it, or the DIG file of its first `digSeconds` with
// `garbage` random bytes after the intervals, analysed with the default inputs.
WorkingState OpenAndAnalyse(const SimulationResult& run, double digSeconds, std::size_t garbage) {
    WorkingState state;
    MainWindowVars vars;
    RecordingLoadResult wav = LoadRecordingBytes("run.wav", run.wav);
    EXPECT_TRUE(wav.accepted()) << wav.message;
    ApplyRecording(std::move(wav), state, vars);
    state.ChartsReady = true;
    DetectionInputs inputs;
    EXPECT_EQ(AnalyseRecording(state, inputs).status, AnalysisStatus::Done);
    if (digSeconds == 0) return state;

    const double last = state.PulseTime[static_cast<std::size_t>(state.LastPulse)];
    const DigitisedSeries series{state.PulseTime, state.PulseRpm, state.LastPulse,
                                 MarkerOffsets{0, std::min(digSeconds, last), last}};
    std::string dig;
    EXPECT_FALSE(BuildDigBytes(series, dig).has_value());
    std::mt19937 random(7);
    for (std::size_t i = 0; i < garbage; ++i) dig.push_back(static_cast<char>(random()));
    WorkingState digState;
    RecordingLoadResult loaded =
        LoadRecordingBytes("run.dig", std::vector<std::uint8_t>(dig.begin(), dig.end()));
    EXPECT_TRUE(loaded.accepted()) << loaded.message;
    ApplyRecording(std::move(loaded), digState, vars);
    digState.ChartsReady = true;
    EXPECT_EQ(AnalyseRecording(digState, inputs).status, AnalysisStatus::Done);
    return digState;
}

// Bad pulses elsewhere in the recording hide no run, and an idling engine's hunt is no run: the
// runs found are the simulated ones (the DIG file's time axis starts a pulse later, well within
// the tolerance).
TEST(AutoStretchTest, FindsRealRunsAndOnlyThose) {
    struct Case {
        const char* what;
        double steady, wobble, doubleFrom, doubleTo;
        int runs;
        double digSeconds;    // 0: the WAV itself
        std::size_t garbage;  // random bytes after the DIG file's intervals
        std::size_t found;    // the first so many simulated runs
    };
    const Case cases[] = {
        {"1.5 s of a double-triggering sensor before the run", 3, 0, 0.5, 2, 1, 0, 0, 1},
        {"7 s of a double-triggering sensor before two runs", 8, 0, 0.5, 7.5, 2, 0, 0, 2},
        {"a DIG file with 5 s of garbage after the run", 1, 0, 0, 0, 1, 100, 300, 1},
        {"a DIG file with 5 min of garbage after the run", 1, 0, 0, 0, 1, 100, 20000, 1},
        {"idling at 2000 +/- 150 rpm before the run", 5, 150, 0, 0, 1, 0, 0, 1},
        {"idling at 2000 +/- 150 rpm alone", 5, 150, 0, 0, 1, 4.9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulationOptions options;
        options.fromRpm = 2000;
        options.toRpm = 6500;
        options.idleBefore = c.steady;
        options.wobbleRpm = c.wobble;
        options.doubleTriggerFrom = c.doubleFrom;
        options.doubleTriggerTo = c.doubleTo;
        options.runs = c.runs;
        const SimulationResult run = SimulateRun(options);
        ASSERT_TRUE(run.ok()) << run.error;
        const WorkingState state = OpenAndAnalyse(run, c.digSeconds, c.garbage);
        const FullThrottleRuns found = FindFullThrottleRuns(state);
        EXPECT_EQ(found.runs.size(), c.found);
        if (found.runs.size() != c.found) continue;
        for (std::size_t i = 0; i < found.runs.size(); ++i) {
            EXPECT_NEAR(found.runs[i].from, run.throttle[i].from, 0.1) << "run " << i + 1;
            EXPECT_NEAR(found.runs[i].to, run.throttle[i].to, 0.1) << "run " << i + 1;
            EXPECT_NEAR(found.runs[i].rpmTo, options.toRpm, 0.03 * options.toRpm);
        }
        EXPECT_EQ(found.largest, static_cast<int>(c.found) - 1);
    }
}

// A hesitation of a few hundredths of a second, with jittery and early pulses around, splits the
// rise where its slope drops, and both pieces' ends are refined to the same bend: the speed rose
// on through it, so it is one run (before, two runs overlapped; found by fuzzing).
TEST(AutoStretchTest, PiecesMeetingAtOneBendAreOneRun) {
    WorkingState state;
    BuildPulseCourse(state, {{1.0, 1680, 6e-5, 2 / 16.0, 0},
                             {0.06, 80, 2e-5, 3 / 16.0, 0},
                             {0.06, 1960, 0, 0, 2},
                             {0.06, -1920, 2e-5, 0, 49},
                             {2.5, 1320, 2e-4, 5 / 16.0, 2}});
    const FullThrottleRuns found = FindFullThrottleRuns(state);
    ASSERT_EQ(found.runs.size(), 1u);
    EXPECT_NEAR(found.runs[0].from, 0, 0.05);
    EXPECT_NEAR(found.runs[0].to, 3.68, 0.05);
}

TEST(AutoStretchTest, NothingRisingGivesNoRun) {
    WorkingState state;
    EXPECT_EQ(FindFullThrottleRuns(state).largest, -1);
    // A steady speed, and then a fall: no rise anywhere.
    state.PulseTime = {0};
    state.PulseRpm = {0};
    state.PulseValid = {false};
    for (int i = 1; i <= 400; ++i) {
        const float t = 0.01f * static_cast<float>(i);
        state.PulseTime.push_back(t);
        state.PulseRpm.push_back(t < 2 ? 3000.0f : 3000.0f - 1500.0f * (t - 2));
        state.PulseValid.push_back(true);
    }
    state.PulseCount = static_cast<float>(state.PulseTime.size());
    EXPECT_TRUE(FindFullThrottleRuns(state).runs.empty());
    // The same series rising instead: one run from 2 s to its end.
    for (std::size_t i = 1; i < state.PulseRpm.size(); ++i) {
        state.PulseRpm[i] = 6000.0f - state.PulseRpm[i];
    }
    const FullThrottleRuns rising = FindFullThrottleRuns(state);
    ASSERT_EQ(rising.runs.size(), 1u);
    EXPECT_NEAR(rising.runs[0].from, 2.0, 0.02);
    EXPECT_NEAR(rising.runs[0].rpmFrom, 3000, 30);
    EXPECT_NEAR(rising.runs[0].rpmTo, 6000, 60);
}

}  // namespace
}  // namespace torqvista
