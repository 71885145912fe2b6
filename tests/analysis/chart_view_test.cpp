// The speed chart's time view: a run gives the same power and torque however long the recording
// around it is, and the chart warns when it is too coarse for the stretch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "analysis/pulse_detection.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_axis.h"
#include "analysis/stretch_sampling.h"
#include "power/power_computation.h"
#include "power/stretch_resolution.h"
#include "simulation/run_simulator.h"

namespace torqvista {
namespace {

// A smooth engine: 135 Nm at 4200 rpm, a third less at the ends of its range.
std::vector<TorquePoint> SmoothEngine() {
    std::vector<TorquePoint> curve;
    for (double n = 1000; n <= 8000; n += 100) {
        const double u = (n - 4200) / 3000;
        curve.push_back({n, 135 * (1 - 0.35 * u * u)});
    }
    return curve;
}

struct Maxima {
    double power = 0;
    double torque = 0;
    bool warned = false;
};

Maxima Evaluate(WorkingState& state, const VehicleInputs& vehicle, double from, double to,
                TimeView view) {
    state.ChartView = view;
    MainWindowVars vars;
    const StretchSampling sampling =
        SampleStretchBetween(state, vars, static_cast<float>(from), static_cast<float>(to));
    ComputeSpeedCurve(state, vars);
    Maxima m;
    if (!ComputePower(state, vehicle).complete() || state.PowerCurve.empty()) {
        m.power = m.torque = std::nan("");
    } else {
        m.power = *std::max_element(state.PowerCurve.begin(), state.PowerCurve.end());
        m.torque = *std::max_element(state.TorqueCurve.begin(), state.TorqueCurve.end());
    }
    m.warned = CheckStretchResolution(state, sampling, vars.PointCount, vehicle).tooCoarse;
    return m;
}

double Deviation(double value, double expected) { return std::fabs(value - expected) / expected; }

WorkingState Analysed(const SimulationResult& sim) {
    WorkingState state;
    state.RecordingPath = "sim.wav";
    state.SampleBuffer = sim.wav;
    state.SampleBuffer.push_back(0);
    state.ChartsReady = true;
    DetectionInputs detection;
    EXPECT_EQ(AnalyseRecording(state, detection).status, AnalysisStatus::Done);
    return state;
}

SimulationOptions Engine(const char* gear, double toRpm) {
    SimulationOptions o;
    o.bitsPerSample = 8;
    o.channels = 1;
    o.vehicle.gear = gear;
    o.toRpm = toRpm;
    o.torque = SmoothEngine();
    return o;
}

// The stretch placed on a chart a hundred times finer than any the window shows: its maxima are
// the ones the chart's resolution no longer changes.
Maxima Finely(WorkingState& state, const VehicleInputs& vehicle, double from, double to) {
    return Evaluate(state, vehicle, from, to, {from - 0.01, from - 0.01 + 0.0001 * 504});
}

// Up to the fine quantum the points' rounding to pixel columns moves the maxima by less than 1 %,
// wherever the pixel grid falls: such charts need no check. From the coarse quantum on, some
// placement of the grid moves them by more for runs of every length: such charts always warn.
TEST(ChartViewTest, TheQuantumLimitsHoldForRunsOfEveryLength) {
    for (const char* gear : {"4.6", "3.8", "3.2", "2.6", "2.1", "1.9"}) {
        const SimulationOptions o = Engine(gear, 7000);
        const SimulationResult sim = SimulateRun(o);
        ASSERT_TRUE(sim.ok()) << sim.error;
        WorkingState state = Analysed(sim);
        const double from = sim.throttleFrom, to = sim.throttleTo;
        const Maxima fine = Finely(state, o.vehicle, from, to);
        for (const double quantum : {0.005, kFineTimeQuantum, kCoarseTimeQuantum}) {
            double worst = 0;
            for (int phase = 0; phase < 8; ++phase) {
                const double start = from - 0.1 - quantum * phase / 8;
                const Maxima m =
                    Evaluate(state, o.vehicle, from, to, {start, start + quantum * 504});
                worst = std::max(
                    {worst, Deviation(m.power, fine.power), Deviation(m.torque, fine.torque)});
                EXPECT_EQ(m.warned, quantum >= kCoarseTimeQuantum);
            }
            SCOPED_TRACE(testing::Message() << "gear " << gear << ", quantum " << quantum);
            if (quantum <= kFineTimeQuantum) {
                EXPECT_LE(worst, kResolutionTolerance);
            } else {
                EXPECT_GT(worst, kResolutionTolerance);
            }
        }
    }
}

// Runs of 2 to 15 s inside recordings of 5 to 600 s, alone or several: fitted to the stretch, the
// chart gives each run the same maxima in every recording, near the engine's own; the whole
// recording warns wherever its coarser chart moves them by more than 1 %.
TEST(ChartViewTest, ARunGivesTheSamePowerHoweverLongTheRecording) {
    struct Case {
        const char* gear;
        double toRpm;
        double idleBefore, idleAfter;
        int runs;
    };
    const std::vector<Case> cases = {
        {"4.6", 6500, 1, 2, 1},   {"4.6", 6500, 30, 60, 1}, {"3.8", 6500, 1, 0, 1},
        {"3.8", 6500, 1, 20, 1},  {"3.8", 6500, 1, 120, 1}, {"3.8", 6500, 10, 590, 1},
        {"3.2", 6500, 1, 45, 1},  {"2.6", 6500, 1, 2, 1},   {"2.6", 6500, 20, 200, 1},
        {"2.3", 6500, 1, 40, 1},  {"2.1", 6500, 5, 300, 1}, {"2.2", 7500, 1, 0, 1},
        {"2.2", 7500, 1, 100, 1}, {"3.2", 6500, 30, 30, 3}, {"1.8", 7500, 1, 0, 1},
        {"1.8", 7500, 2, 150, 1}, {"1.9", 7200, 3, 60, 2},
    };
    // The first fitted maxima of each run (gear, end speed, runs, run), for the later recordings.
    std::map<std::tuple<std::string, double, int, std::size_t>, Maxima> seen;
    for (const Case& c : cases) {
        SimulationOptions o = Engine(c.gear, c.toRpm);
        o.idleBefore = c.idleBefore;
        o.idleAfter = c.idleAfter;
        o.runs = c.runs;
        const SimulationResult sim = SimulateRun(o);
        ASSERT_TRUE(sim.ok()) << sim.error;
        WorkingState state = Analysed(sim);
        for (std::size_t r = 0; r < sim.throttle.size(); ++r) {
            const ThrottleInterval& run = sim.throttle[r];
            const double seconds = run.to - run.from;
            SCOPED_TRACE(testing::Message() << "gear " << c.gear << ", run " << r + 1 << " of "
                                            << seconds << " s in " << ChartEndTime(state) << " s");
            double truePower = 0, trueTorque = 0;
            // Each run of several starts lower than the one before (the simulator's rule).
            const double start =
                o.fromRpm + (o.toRpm - o.fromRpm) / (2.0 * c.runs) *
                                static_cast<double>(c.runs - 1 - static_cast<int>(r));
            for (double n = start; n <= o.toRpm; n += 1) {
                const double t = InterpolateTorque(o.torque, n);
                trueTorque = std::max(trueTorque, t);
                truePower = std::max(truePower, t * n / 9549.0);
            }

            const Maxima fitted =
                Evaluate(state, o.vehicle, run.from, run.to, StretchView(run.from, run.to));
            EXPECT_FALSE(fitted.warned);
            // The smoothing of the specified order rounds the curves of a short stretch (a
            // 2-s run has ten points): its own error, whatever the chart.
            const double tolerance = seconds < 2.5 ? 0.05 : 0.025;
            EXPECT_LE(Deviation(fitted.power, truePower), tolerance);
            EXPECT_LE(Deviation(fitted.torque, trueTorque), tolerance);
            const auto key = std::make_tuple(std::string(c.gear), c.toRpm, c.runs, r);
            if (const auto earlier = seen.find(key); earlier != seen.end()) {
                EXPECT_LE(Deviation(fitted.power, earlier->second.power), kResolutionTolerance);
                EXPECT_LE(Deviation(fitted.torque, earlier->second.torque), kResolutionTolerance);
            } else {
                seen[key] = fitted;
            }

            const Maxima fine = Finely(state, o.vehicle, run.from, run.to);
            const Maxima whole = Evaluate(state, o.vehicle, run.from, run.to, {});
            if (Deviation(whole.power, fine.power) > kResolutionTolerance ||
                Deviation(whole.torque, fine.torque) > kResolutionTolerance ||
                std::isnan(whole.power)) {
                EXPECT_TRUE(whole.warned);
            }
        }
    }
}

}  // namespace
}  // namespace torqvista

namespace torqvista {
namespace {

// The chart's columns name the pulses drawn in them whatever the view: late in a long recording
// those are pulses beyond 32 767, and the signal and pulse views follow the marker there.
TEST(ChartViewTest, ColumnsNameTheirPulsesInAnyViewOfALongSeries) {
    WorkingState state;
    const std::size_t count = 100000;  // 1000 s at 100 pulses a second
    state.PulseCount = static_cast<float>(count);
    state.RpmCeiling = 4000;
    for (std::size_t i = 0; i < count; ++i) {
        state.PulseTime.push_back(static_cast<float>(i) / 100.0f);
        state.PulseRpm.push_back(i == 0 ? 0.0f : 3000.0f);
        state.PulseValid.push_back(i > 0);
    }
    for (const TimeView view : {TimeView{}, TimeView{900, 910}, TimeView{500.5, 503}}) {
        state.ChartView = view;
        const SpeedChartBackground background = BuildSpeedChartBackground(state);
        const SpeedChartAxis axis(state);
        for (const double offset : {300.0, 3810.0, 7500.0}) {
            const auto pulse = PulseAtMarker(state, offset);
            ASSERT_TRUE(pulse) << view.from << " " << offset;
            // The column's first pulse lies within the column around the marker.
            const double column = 30 * std::nearbyint(offset / 30);
            EXPECT_NEAR(state.PulseTime[static_cast<std::size_t>(*pulse)],
                        axis.TimeAtOffset(column), axis.span() * 30 / 7620)
                << view.from << " " << offset;
        }
        EXPECT_FALSE(background.spreads.empty());
        EXPECT_LE(background.timeGridX.size(), 1001u);
    }
}

}  // namespace
}  // namespace torqvista
