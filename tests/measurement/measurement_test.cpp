// The measurement: the tool's way (analysed while read, on one thread) and the window's way
// (analysis and long smoothing as jobs taken back) give the same numbers, and a new recording
// takes the results of the last one away.

#include "measurement/measurement.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/file_io.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::TempDir;

std::string WriteRun(const TempDir& dir, const std::string& name, SimulationOptions o) {
    const SimulationResult sim = SimulateRun(o);
    EXPECT_TRUE(sim.ok()) << sim.error;
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(sim.wav.data()),
               static_cast<std::streamsize>(sim.wav.size()));
    return path;
}

SimulationOptions ARun() {
    SimulationOptions o;
    o.torque = {{1000, 110}, {4000, 140}, {7000, 115}};
    o.idleAfter = 3;
    return o;
}

// The window's default inputs.
DetectionInputs Detection() { return {}; }
VehicleInputs Vehicle() { return {}; }

TEST(Measurement, TheToolsWayAndTheWindowsWayGiveTheSameNumbers) {
    TempDir dir;
    const std::string path = WriteRun(dir, "run.wav", ARun());
    constexpr double kFrom = 1.2, kTo = 3.0;

    // The tool: analysed while it is read, the stretch smoothed at once.
    Measurement tool;
    const DetectionInputs detection = Detection();
    ASSERT_TRUE(tool.Open(path, {}, &detection));
    ASSERT_EQ(tool.Analyse(detection).status, AnalysisStatus::Done);
    tool.SetStretch(kFrom, kTo);
    ASSERT_FALSE(tool.StretchIsLong());
    tool.SampleStretch();
    ASSERT_TRUE(tool.ComputePower(Vehicle()).complete());

    // The window: the loader's result accepted, the analysis and the smoothing run as jobs.
    Measurement window;
    window.state().ChartsReady = true;
    ASSERT_TRUE(window.Accept(LoadRecording(path)));
    auto job = window.PrepareAnalysis(Detection());
    ASSERT_TRUE(job);
    job->Run();
    const SpeedChartGeometry& g = kSpeedChartGeometry;
    ASSERT_EQ(window.FinishAnalysis(std::move(*job), 0, g.outerWidthTwips).status,
              AnalysisStatus::Done);
    EXPECT_TRUE(window.HasResults());
    EXPECT_TRUE(window.ChartReady());
    window.SetStretch(kFrom, kTo);
    StretchJob smoothing = window.PrepareStretch();
    smoothing.Run();
    window.FinishStretch(std::move(smoothing));
    ASSERT_TRUE(window.ComputePower(Vehicle()).complete());

    const WorkingState &a = tool.state(), &b = window.state();
    EXPECT_EQ(a.PulseTime, b.PulseTime);
    EXPECT_EQ(a.PulseValid, b.PulseValid);
    EXPECT_EQ(a.ColumnPulse, b.ColumnPulse);
    EXPECT_EQ(tool.vars().PointCount, window.vars().PointCount);
    EXPECT_EQ(a.CurveRpm, b.CurveRpm);
    EXPECT_EQ(a.PowerCurve, b.PowerCurve);
    EXPECT_EQ(a.TorqueCurve, b.TorqueCurve);
    EXPECT_GT(a.MaxPower, 0);
    EXPECT_EQ(a.MaxPower, b.MaxPower);

    // After the analysis the tool's stretch is the chart's whole width.
    Measurement whole;
    ASSERT_TRUE(whole.Open(path));
    ASSERT_EQ(whole.Analyse(detection).status, AnalysisStatus::Done);
    EXPECT_EQ(whole.stretchTime1(), 0);
    EXPECT_NEAR(whole.stretchTime2(), ChartEndTime(whole.state()), 1e-6);
}

TEST(Measurement, ANewRecordingTakesTheLastOnesResultsAndViewAway) {
    TempDir dir;
    const std::string first = WriteRun(dir, "first.wav", ARun());
    SimulationOptions native = ARun();
    native.bitsPerSample = 8;
    native.channels = 1;
    const std::string second = WriteRun(dir, "second.wav", native);
    const std::string bad = (dir / "bad.wav").string();
    std::ofstream(bad) << "not a recording";

    Measurement m;
    EXPECT_EQ(m.kind(), RecordingKind::None);
    EXPECT_FALSE(m.SetView({1, 2}));  // no chart before an analysis
    ASSERT_TRUE(m.Open(first));
    EXPECT_EQ(m.kind(), RecordingKind::Converted);
    ASSERT_EQ(m.Analyse(Detection()).status, AnalysisStatus::Done);
    ASSERT_TRUE(m.SetView({1, 2}));
    EXPECT_TRUE(m.HasResults());

    // A refused file changes nothing and says why.
    const auto refused = m.Accept(LoadRecording(bad));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text(), std::string(kWavRejectedMessage));
    EXPECT_TRUE(m.HasResults());
    EXPECT_EQ(m.path(), first);
    EXPECT_EQ(m.view().from, 1);

    // Refused detection inputs give the window's message and leave the recording.
    DetectionInputs low = Detection();
    low.peak = "5";
    low.rest = "10";
    const auto job = m.PrepareAnalysis(low);
    ASSERT_FALSE(job);
    EXPECT_EQ(job.error().Text(), kPeakAboveRestMessage);
    EXPECT_EQ(m.path(), first);
    ASSERT_EQ(m.Analyse(Detection()).status, AnalysisStatus::Done);

    // An accepted one hands the last samples back and shows itself whole, without results.
    const std::size_t lastSize = m.state().SampleBuffer.size();
    const auto last = m.Accept(LoadRecording(second));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), lastSize);
    EXPECT_EQ(m.kind(), RecordingKind::Wav);
    EXPECT_FALSE(m.HasResults());
    EXPECT_FALSE(m.ChartReady());
    EXPECT_TRUE(m.view().empty());
    EXPECT_FALSE(m.SetView({1, 2}));
}

}  // namespace
}  // namespace torqvista
