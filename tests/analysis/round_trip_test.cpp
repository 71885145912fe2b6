/*
 * Checks that a simulated run gives back the torque curve it was built from after passing through
 * the same analysis chain the window uses. It also checks the simulator on its own: against a
 * hand-worked acceleration rate, for its WAV header and length, and for refusing options it cannot
 * run. AnalyseAndCompare fixes the order of the steps. Detection fills the state first, then the
 * full-throttle stretch is sampled, then the speed curve and power are computed, each step reading
 * what the previous one left in the shared WorkingState.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "analysis/pulse_detection.h"
#include "analysis/stretch_sampling.h"
#include "power/power_computation.h"
#include "simulation/run_simulator.h"

namespace torqvista {
namespace {

// 44100 Hz 8-bit mono is what the loader keeps byte for byte: the file, then a spare 0.
WorkingState Loaded(const SimulationResult& run) {
    WorkingState state;
    state.RecordingPath = "sim.wav";
    state.SampleBuffer = run.wav;
    state.SampleBuffer.push_back(0);
    state.ChartsReady = true;
    return state;
}

// Relative errors: the median over all measured torque points, and the error of the measured peak
// against the true peak over the simulated speed range.
struct TorqueErrors {
    double median = 0;
    double maxTorqueError = 0;
    std::size_t points = 0;
};

// The EXPECT checks do not stop the test on failure, so a failed simulation or analysis still
// reaches the comparison and may give empty curves.
TorqueErrors AnalyseAndCompare(const SimulationOptions& options, DetectionInputs detection = {}) {
    const SimulationResult run = SimulateRun(options);
    EXPECT_TRUE(run.ok()) << run.error;
    WorkingState state = Loaded(run);
    const AnalysisResult analysis = AnalyseRecording(state, detection);
    EXPECT_EQ(analysis.status, AnalysisStatus::Done) << analysis.message;
    MainWindowVars vars;
    // The sampled stretch is bounded by the simulator's own throttle times, so only full-throttle
    // pulses feed the curves.
    SampleStretchBetween(state, vars, static_cast<float>(run.throttleFrom),
                         static_cast<float>(run.throttleTo));
    ComputeSpeedCurve(state, vars);
    const PowerResult power = ComputePower(state, options.vehicle);
    EXPECT_TRUE(power.complete());

    // An empty torque list means the simulator ran the default engine, so the comparison uses that
    // curve as well.
    const auto& truth = options.torque.empty() ? DefaultTorqueCurve() : options.torque;
    std::vector<double> errors;
    double simulatedMax = 0;
    for (std::size_t j = 0; j < state.TorqueCurve.size(); ++j) {
        // Each point is compared at its own measured rpm: 204 measured against 200 expected gives
        // an error of 0.02.
        const double expected = InterpolateTorque(truth, state.PowerCurveRpm[j]);
        errors.push_back(std::fabs(state.TorqueCurve[j] - expected) / expected);
    }
    // The true peak is scanned in 10 rpm steps because it may lie between the curve's knots.
    for (double rpm = options.fromRpm; rpm <= options.toRpm; rpm += 10) {
        simulatedMax = std::max(simulatedMax, InterpolateTorque(truth, rpm));
    }
    TorqueErrors result;
    result.points = errors.size();
    // nth_element puts only the middle element in place. With an even count this is the upper of
    // the two middles.
    std::nth_element(errors.begin(), errors.begin() + static_cast<long>(errors.size() / 2),
                     errors.end());
    // With no points the median is 1, so the median check fails instead of passing without data.
    result.median = errors.empty() ? 1 : errors[errors.size() / 2];
    const float measuredMax =
        state.TorqueCurve.empty()
            ? 0
            : *std::max_element(state.TorqueCurve.begin(), state.TorqueCurve.end());
    result.maxTorqueError = std::fabs(measuredMax - simulatedMax) / simulatedMax;
    return result;
}

// The simulated runs analysed as the window would: the torque measured over the full-throttle
// stretch follows the engine's. Clean and noisy, every sensor kind.
TEST(RoundTripTest, SimulatedRunsGiveBackTheirTorqueCurves) {
    // ttl and invert go to detection, not to the simulator. The sensor kind tells the simulator
    // what signal to write.
    struct Case {
        std::string name;
        SimulatedSensor sensor;
        bool ttl, invert;
        int spuriousAndDropped;
        std::vector<TorquePoint> torque;  // empty: the default engine
    };
    const std::vector<TorquePoint> flatter = {
        {1000, 150}, {2500, 195}, {3500, 210}, {4500, 202}, {6500, 160}};
    const std::vector<Case> cases = {
        {"clean burst sensor", SimulatedSensor::Burst, false, false, 0, {}},
        {"burst with spikes and drops", SimulatedSensor::Burst, false, false, 6, flatter},
        {"TTL with spikes and drops", SimulatedSensor::Ttl, true, false, 6, flatter},
        {"inverted TTL with spikes and drops", SimulatedSensor::TtlInverted, true, true, 6,
         flatter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationOptions options;
        options.bitsPerSample = 8;
        options.channels = 1;
        options.sensor = c.sensor;
        options.spurious = c.spuriousAndDropped;
        options.dropped = c.spuriousAndDropped;
        options.torque = c.torque;
        // The default engine runs over 2000 to 6000 rpm. The flatter curve keeps the simulator's
        // default range.
        if (c.torque.empty()) {
            options.fromRpm = 2000;
            options.toRpm = 6000;
            options.vehicle.gear = "1.4";  // a few seconds of full throttle
        } else {
            options.seed = 99;
            options.vehicle.gear = "1.6";
            options.vehicle.mass = "1200";
        }
        DetectionInputs detection;
        detection.live.ttl = c.ttl;
        detection.live.invert = c.invert;
        const TorqueErrors errors = AnalyseAndCompare(options, detection);
        // Every case must yield the same number of torque points from its stretch.
        EXPECT_EQ(errors.points, 99u);
        EXPECT_LT(errors.median, 0.02);
        EXPECT_LT(errors.maxTorqueError, 0.03);
    }
}

// The round trip above holds whatever constants the simulator and the power computation share.
// Here the simulator's run is checked against a solution worked out apart from both: without air
// drag and at a flat torque T the model's power balance,
//   T n / 9549 = 1.166 CF (m_s a (1.47 v 0.621) / 550) / share,  a = 1.47 0.621 dv/dt,  v = k n,
// makes the engine speed rise at the constant rate
//   dn/dt = 550 T share / (9549 1.166 CF m_s (1.47 0.621 k)^2),
// so the speed over each pulse interval (its mean, the speed at its middle) lies on that line.
TEST(RunSimulatorTest, FlatTorqueWithoutDragRisesAtTheWorkedRate) {
    SimulationOptions options;
    options.vehicle.cd = "0";
    options.torque = {{1000, 150}, {8000, 150}};
    options.spurious = 0;
    options.dropped = 0;
    options.fromRpm = 2000;
    options.toRpm = 6000;
    const SimulationResult run = SimulateRun(options);
    ASSERT_TRUE(run.ok()) << run.error;

    // Defaults: final drive 3.9, gear 3.8, tyre 13" 165/70, 1000 kg, 15 % losses, 25 C, 1018 hPa.
    const double diameter = (13 * 2.54 + 165 * (70 / 1000.0) * 2) / 100;  // 0.5612 m
    // rpm times πd metres gives metres per minute, and 0.06 turns that into km/h. Dividing by the
    // 3.9 × 3.8 overall ratio gives about 0.00713 km/h per engine rpm.
    const double k = 0.06 * 3.14 * diameter / (3.9 * 3.8);                // km/h per rpm
    // 1.18 × (990/1018) × √(298.15/298) − 0.18 ≈ 0.968.
    const double cf = 1.18 * (990.0 / 1018) * std::sqrt((25 + 273.15) / 298) - 0.18;
    // Kilograms to pounds, then pounds to slugs by dividing by 32.
    const double slugs = 1000 * 2.20462262185 / 32;
    const double share = (100 - 15) / 100.0;
    const double rate =
        550 * 150 * share / (9549 * 1.166 * cf * slugs * std::pow(1.47 * 0.621 * k, 2));  // rpm/s
    EXPECT_NEAR(rate, 2227.0, 0.1);  // about 1.8 s from 2000 to 6000 rpm

    std::size_t checked = 0;
    const auto& t = run.pulseTimes;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        // Intervals within 0.05 s of either throttle edge are skipped, where the rise need not
        // follow the constant rate.
        if (t[i] <= run.throttleFrom + 0.05 || t[i + 1] >= run.throttleTo - 0.05) continue;
        // One interval covers 1/pulsesPerRev of a revolution, so rpm = 60 / (pulsesPerRev × dt).
        const double measured = 60.0 / (options.pulsesPerRev * (t[i + 1] - t[i]));
        const double middle = (t[i] + t[i + 1]) / 2;
        const double expected = options.fromRpm + rate * (middle - run.throttleFrom);
        // The tolerance is relative: at 4000 rpm it allows 0.08 rpm.
        ASSERT_NEAR(measured, expected, 2e-5 * expected) << "pulse " << i << " at " << t[i];
        ++checked;
    }
    // Requiring over 200 checked intervals keeps the edge skip from leaving the loop with nothing
    // to check.
    EXPECT_GT(checked, 200u);
}

TEST(RunSimulatorTest, FileLayoutAndInterval) {
    for (const auto& [rate, bits, channels] :
         std::vector<std::tuple<int, int, int>>{{44100, 16, 2}, {22050, 8, 1}, {22050, 16, 1}}) {
        SimulationOptions options;
        options.sampleRate = rate;
        options.bitsPerSample = bits;
        options.channels = channels;
        const SimulationResult run = SimulateRun(options);
        ASSERT_TRUE(run.ok()) << run.error;
        // Offsets follow the 44-byte canonical WAV header: channels at 22, the low two bytes of
        // the sample rate at 24, bits per sample at 34. 44100 fits in those two bytes.
        EXPECT_EQ(std::string(run.wav.begin(), run.wav.begin() + 4), "RIFF");
        EXPECT_EQ(run.wav[22], channels);
        EXPECT_EQ(run.wav[24] | run.wav[25] << 8, rate);
        EXPECT_EQ(run.wav[34], bits);
        const std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
        // The data after the header must be whole frames: 4 bytes each for 16-bit stereo.
        EXPECT_EQ((run.wav.size() - 44) % frame, 0u);
        EXPECT_DOUBLE_EQ(run.throttleFrom, 1.0);
        EXPECT_GT(run.throttleTo, run.throttleFrom + 1);
        const double seconds =
            static_cast<double>(run.wav.size() - 44) / static_cast<double>(frame) / rate;
        // Throttle opens at 1 s and the file runs about 1 s past throttleTo.
        EXPECT_NEAR(seconds, run.throttleTo + 1.0, 0.02);
    }
}

TEST(RunSimulatorTest, RefusesWhatCannotRun) {
    struct Case {
        std::string name;
        std::function<void(SimulationOptions&)> change;
    };
    const std::vector<Case> cases = {
        {"rate", [](SimulationOptions& o) { o.sampleRate = 32000; }},
        {"runs", [](SimulationOptions& o) { o.runs = 0; }},
        {"bits", [](SimulationOptions& o) { o.bitsPerSample = 24; }},
        {"speeds", [](SimulationOptions& o) { o.toRpm = 1000; }},
        {"gear 0", [](SimulationOptions& o) { o.vehicle.gear = "0"; }},
        {"losses", [](SimulationOptions& o) { o.vehicle.losses = "100"; }},
        {"too weak",
         [](SimulationOptions& o) {
             o.torque = {{1000, 0.5}};
         }},
    };
    for (const auto& c : cases) {
        SimulationOptions options;
        c.change(options);
        const SimulationResult run = SimulateRun(options);
        EXPECT_FALSE(run.ok()) << c.name;
        // A refused run must also leave no file behind.
        EXPECT_TRUE(run.wav.empty()) << c.name;
    }
    std::vector<TorquePoint> curve;
    std::string error;
    EXPECT_TRUE(ParseTorqueCurve("1000:80,3000:120.5", curve, error));
    ASSERT_EQ(curve.size(), 2u);
    // 2000 rpm is midway between the knots: (80 + 120.5) / 2 = 100.25.
    EXPECT_DOUBLE_EQ(InterpolateTorque(curve, 2000), 100.25);
    // Empty input, a missing torque, a non-number, falling rpm and a trailing comma are each
    // refused.
    for (const char* bad : {"", "1000", "1000:x", "3000:1,2000:2", "1000:80,"}) {
        EXPECT_FALSE(ParseTorqueCurve(bad, curve, error)) << bad;
    }
}

}  // namespace
}  // namespace torqvista
