#include "analysis/stretch_sampling.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/numbers.h"

namespace torqvista {
namespace {

// Pulses every 1/16 s from 0 to 10 s at 3000 rpm, all valid, ceiling 4000: times are exact in
// binary, so the sampling times can be checked pulse by pulse.
WorkingState SteadyRun() {
    WorkingState state;
    const int count = 161;
    for (int i = 0; i < count; ++i) {
        state.PulseTime.push_back(0.0625f * static_cast<float>(i));
        state.PulseRpm.push_back(3000.0f);
        state.PulseValid.push_back(true);
    }
    state.PulseCount = count;
    state.RpmCeiling = 4000;
    state.ChartsReady = true;
    return state;
}

constexpr double kTwipsPerSecond = 762;  // 7620 twips for 10 s

std::vector<double> PointXs(const WorkingState& state, const MainWindowVars& vars) {
    std::vector<double> xs;
    for (int i = 0; i < vars.PointCount; ++i)
        xs.push_back(state.RpmPoints[static_cast<std::size_t>(i)].x);
    return xs;
}

std::vector<double> XsOfTimes(const std::vector<double>& times) {
    std::vector<double> xs;
    for (double t : times) xs.push_back(RoundHalfEven(504.0 / 10.0 * t));
    return xs;
}

TEST(StretchSamplingTest, EvenSamplingTimesBetweenTheMarkers) {
    WorkingState state = SteadyRun();
    MainWindowVars vars;
    const StretchSampling s =
        SampleStretch(state, vars, 1.0 * kTwipsPerSecond, 3.0 * kTwipsPerSecond);
    EXPECT_EQ(s.from, 1.0f);
    EXPECT_EQ(s.to, 3.0f);
    EXPECT_EQ(s.pointsText, "10");
    EXPECT_DOUBLE_EQ(s.step, 2.0 / 9.0);
    // The first pulse after 1.0 + k * 2/9 s, k = 0..9; the last is the first after 3.0 s.
    EXPECT_EQ(PointXs(state, vars),
              XsOfTimes({1.0625, 1.25, 1.5, 1.6875, 1.9375, 2.125, 2.375, 2.5625, 2.8125, 3.0625}));
    EXPECT_DOUBLE_EQ(state.RpmPoints[0].y, 248.0 - 3000.0 * (248.0 / 4000.0));
    EXPECT_EQ(CurveOrder(vars.PointCount), 9);

    // Markers in reverse order select the same stretch.
    WorkingState reversed = SteadyRun();
    MainWindowVars reversedVars;
    SampleStretch(reversed, reversedVars, 3.0 * kTwipsPerSecond, 1.0 * kTwipsPerSecond);
    EXPECT_EQ(PointXs(reversed, reversedVars), PointXs(state, vars));
}

TEST(StretchSamplingTest, ShortStretchesTakeEveryPulseUpToTheFirstAfterTheEnd) {
    struct Case {
        double from, to;
        std::string pointsText;
        std::vector<double> times;
    };
    const std::vector<Case> cases = {
        {1.0, 1.0625, "0", {1.0625, 1.125}},                      // N = 0: step -(tB - tA)
        {1.0, 1.25, "1", {1.0625, 1.125, 1.1875, 1.25, 1.3125}},  // N = 1: step 0
        {1.0, 1.0, "0", {1.0625}},                                // both markers on one spot
    };
    for (const auto& c : cases) {
        WorkingState state = SteadyRun();
        MainWindowVars vars;
        const StretchSampling s =
            SampleStretch(state, vars, c.from * kTwipsPerSecond, c.to * kTwipsPerSecond);
        EXPECT_EQ(s.pointsText, c.pointsText);
        EXPECT_EQ(PointXs(state, vars), XsOfTimes(c.times)) << c.from << " " << c.to;
    }
}

TEST(StretchSamplingTest, AnEndlessStretchTakesEveryPulseAfterItsStart) {
    // An end beyond the single range: the count has no whole-number text, reads back as 0, and
    // every later pulse becomes a point as for N = 0.
    WorkingState state = SteadyRun();
    MainWindowVars vars;
    const StretchSampling s =
        SampleStretchBetween(state, vars, 9.0f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.pointsText, "inf");
    std::vector<double> times;
    for (int i = 145; i <= 160; ++i) times.push_back(0.0625 * i);
    EXPECT_EQ(PointXs(state, vars), XsOfTimes(times));
}

TEST(StretchSamplingTest, PointsWithoutValidNeighboursLieOnTheBottomEdge) {
    WorkingState state = SteadyRun();
    state.PulseValid.assign(state.PulseValid.size(), false);
    MainWindowVars vars;
    SampleStretch(state, vars, 762, 2286);
    ASSERT_GT(vars.PointCount, 0);
    EXPECT_DOUBLE_EQ(state.RpmPoints[0].y, 248.0);
}

TEST(StretchSamplingTest, StretchBeyondTheLastPulseHasNoPoints) {
    WorkingState state = SteadyRun();
    MainWindowVars vars;
    vars.PointCount = 9;
    SampleStretchBetween(state, vars, 20.0f, 30.0f);
    EXPECT_EQ(vars.PointCount, 0);
    ASSERT_EQ(state.RpmPoints.size(), 1u);
    ASSERT_TRUE(ComputeSpeedCurve(state, vars));
    EXPECT_EQ(state.CurveLast, 100);
    for (float rpm : state.CurveRpm) EXPECT_EQ(rpm, 4000.0f);  // every point at (0, 0)
}

TEST(StretchSamplingTest, CurveOfTheSampledPoints) {
    WorkingState state = SteadyRun();
    MainWindowVars vars;
    EXPECT_FALSE([&] {
        WorkingState notReady = SteadyRun();
        notReady.ChartsReady = false;
        return ComputeSpeedCurve(notReady, vars);
    }());

    SampleStretch(state, vars, 1.0 * kTwipsPerSecond, 3.0 * kTwipsPerSecond);
    ASSERT_TRUE(ComputeSpeedCurve(state, vars));
    EXPECT_EQ(state.CurveLast, 100);
    ASSERT_EQ(state.CurvePoints.size(), 101u);
    ASSERT_EQ(state.CurveTime.size(), 101u);
    // Point 0 is the first sampled point, point 100 the last.
    EXPECT_FLOAT_EQ(state.CurveTime[0], static_cast<float>(54.0 / 504.0 * 10.0));
    EXPECT_FLOAT_EQ(state.CurveTime[100], static_cast<float>(154.0 / 504.0 * 10.0));
    for (float rpm : state.CurveRpm) EXPECT_FLOAT_EQ(rpm, 3000.0f);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_GT(state.CurveTime[static_cast<std::size_t>(i)],
                  state.CurveTime[static_cast<std::size_t>(i - 1)]);
    }
}

TEST(StretchSamplingTest, OrderRoundsHalvesToEven) {
    EXPECT_EQ(CurveOrder(10), 9);
    EXPECT_EQ(CurveOrder(11), 10);
    EXPECT_EQ(CurveOrder(0), 0);
    EXPECT_EQ(CurveOrder(1), 1);
    EXPECT_EQ(CurveOrder(2), 2);
}

}  // namespace
}  // namespace torqvista
