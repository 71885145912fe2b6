/*
 * Tests ComputePower, which turns a speed-over-time curve in a WorkingState and the typed
 * VehicleInputs into power, torque and speed arrays, maxima and axis tops, and returns a
 * PowerResult naming any stop and the point where it happened. The Curve helper builds the state
 * the way the tests expect it, with an unused entry at index 0. The cases check a worked example,
 * unit and loss scaling, the AxisTop rounding, and the maximum's takeover between rounded values.
 * A failing input stops the run and keeps the points made so far, plus a zeroed entry for the
 * failing point. The axis tops of the previous run stay in place.
 */
#include "power/power_computation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace torqvista {
namespace {

// A curve as the speed chart leaves it: index 0 unused by the computation, 1 the first
// previous point.
WorkingState Curve(const std::vector<float>& times, const std::vector<float>& rpms) {
    WorkingState state;
    // Index 0 holds 0 for both time and speed ahead of the given points. CurveLast is the last
    // index: two given points give size 3 and CurveLast 2.
    state.CurveTime = {0.0f};
    state.CurveRpm = {0.0f};
    state.CurveTime.insert(state.CurveTime.end(), times.begin(), times.end());
    state.CurveRpm.insert(state.CurveRpm.end(), rpms.begin(), rpms.end());
    state.CurveLast = static_cast<float>(state.CurveTime.size() - 1);
    return state;
}

// A smooth run of 101 points, 5 s from 2000 to 6000 rpm.
WorkingState FullCurve() {
    // Times run from 1.05 to 6.0 s in 0.05 s steps. Speed is 2000 + 40i − 0.1i², rising
    // throughout: i = 1 gives 2039.9 rpm and i = 100 gives 5000 rpm.
    std::vector<float> times, rpms;
    for (int i = 1; i <= 100; ++i) {
        times.push_back(1.0f + 0.05f * static_cast<float>(i));
        rpms.push_back(2000.0f + 40.0f * static_cast<float>(i) - 0.1f * static_cast<float>(i * i));
    }
    return Curve(times, rpms);
}

TEST(PowerComputationTest, WorkedExampleWithDefaults) {
    // 0.5612 equals 13 × 0.0254 + 2 × 0.165 × 0.70 (0.3302 + 0.231).
    EXPECT_NEAR(WheelDiameter(13, 165, 70), 0.5612, 1e-12);

    WorkingState state = Curve({1.0f, 1.1f}, {3000.0f, 3100.0f});
    VehicleInputs inputs;
    ASSERT_TRUE(ComputePower(state, inputs).complete());
    // Two curve points give a single computed point, listed at the later speed of 3100 rpm.
    ASSERT_EQ(state.PowerCurve.size(), 1u);
    EXPECT_NEAR(state.PowerCurve[0], 22.009, 0.0005);
    EXPECT_NEAR(state.TorqueCurve[0], 67.794, 0.0005);
    EXPECT_EQ(state.PowerCurveRpm[0], 3100.0f);
    EXPECT_EQ(state.MaxPower, 22);
    EXPECT_EQ(state.MaxPowerRpm, 3100);
    EXPECT_EQ(state.MaxTorque, 68);

    // Unit 1 multiplies power by 1.341: 22.009 × 1.341 = 29.514, and the maximum rounds to 30.
    inputs.unit = 1;
    ComputePower(state, inputs);
    EXPECT_NEAR(state.PowerCurve[0], 29.514, 0.0005);
    EXPECT_NEAR(state.TorqueCurve[0], 67.794, 0.0005);  // torque is unit-independent
    EXPECT_EQ(state.MaxPower, 30);
}

TEST(PowerComputationTest, UnitsLossesAndAltitude) {
    VehicleInputs kw;
    WorkingState base = FullCurve();
    ASSERT_TRUE(ComputePower(base, kw).complete());
    // The 100 given points plus index 0 yield 99 computed points.
    ASSERT_EQ(base.PowerCurve.size(), 99u);  // 101 curve points give 99 computed points

    struct Case {
        std::string name;
        VehicleInputs inputs;
        double powerFactor;
    };
    VehicleInputs hp = kw, ps = kw, noLosses = kw, altitude = kw, none = kw;
    hp.unit = 1;
    ps.unit = 2;
    none.unit = -1;
    noLosses.losses = "0";
    altitude.altitude = "2500";
    // Unit −1 behaves like kW. Zero losses give 0.85 of the default power, since the default
    // divides by 0.85. Altitude leaves every number unchanged.
    const std::vector<Case> cases = {{"HP", hp, 1.341},
                                     {"PS", ps, 1.3596216173039},
                                     {"no selection", none, 1.0},
                                     {"0 % losses", noLosses, 0.85},
                                     {"altitude", altitude, 1.0}};
    for (const auto& c : cases) {
        WorkingState state = FullCurve();
        ASSERT_TRUE(ComputePower(state, c.inputs).complete());
        for (std::size_t j = 0; j < 99; ++j) {
            EXPECT_NEAR(state.PowerCurve[j], base.PowerCurve[j] * c.powerFactor,
                        1e-5 * std::fabs(base.PowerCurve[j]))
                << c.name << " " << j;
            // Unit and altitude leave torque untouched; the losses case is not checked, because
            // losses also scale torque.
            if (c.name == "HP" || c.name == "PS" || c.name == "altitude") {
                EXPECT_EQ(state.TorqueCurve[j], base.TorqueCurve[j]) << c.name;
            }
        }
        if (c.name == "altitude") {
            EXPECT_EQ(state.PowerCurve, base.PowerCurve);
            EXPECT_EQ(state.MaxPower, base.MaxPower);
        }
    }
}

TEST(PowerComputationTest, ConstantSpeedLeavesOnlyAirDrag) {
    // Equal speeds at every point remove the acceleration term, so only air drag remains.
    WorkingState state = Curve({1.0f, 1.1f, 1.2f}, {4000.0f, 4000.0f, 4000.0f});
    ASSERT_TRUE(ComputePower(state, VehicleInputs{}).complete());
    // v at 4000 rpm, air drag in hp, corrected, losses added back.
    const double v = 0.06 * 3.14 * 0.5612 * 4000 / (3.9 * 3.8);
    const double air = 7e-6 * 0.32 * (1.715 * 10.7639104167) * std::pow(0.621 * v, 3);
    // The same 0.9678330 factor the correction table gives for 25 C and 1018 hPa without humidity.
    const double cf = 1.18 * (990.0 / 1018) * std::sqrt((25 + 273.15) / 298) - 0.18;
    EXPECT_NEAR(cf, 0.96783, 0.000005);
    EXPECT_NEAR(state.PowerCurve[0], 1.166 * cf * air / 0.85, 1e-4);
    // Both points have the same speed and so the same power.
    EXPECT_EQ(state.PowerCurve[0], state.PowerCurve[1]);
}

TEST(PowerComputationTest, AxisTopsAndMaxima) {
    // The speed maximum decides RpmScale (6500 -> 8000, 6600 -> 9000); index 0 is ignored.
    for (const auto& [top, scale] :
         std::vector<std::pair<float, int>>{{6500, 8000}, {6600, 9000}}) {
        // CurveRpm becomes {0, 3000, 20000, 4000, top} before the next line replaces the 20000.
        WorkingState state = Curve({1, 2, 3, 4}, {3000, 20000, 4000, top});
        state.CurveRpm[2] = 4000;  // point 0 at 4000; the highest later point decides
        ComputePower(state, VehicleInputs{});
        EXPECT_EQ(state.RpmScale, scale) << top;
    }
    // No computed point beyond index 0: the smallest tops.
    WorkingState one = Curve({1.0f, 2.0f}, {3000.0f, 3000.0f});
    ComputePower(one, VehicleInputs{});
    EXPECT_EQ(one.PowerScale, 25);
    EXPECT_EQ(one.TorqueScale, 50);
    EXPECT_EQ(one.RpmScale, 2000);

    // A whole run: the power top is the nearest multiple of 25 one step above the highest
    // power, the torque top the same with 50; the maximum is the highest power rounded (the
    // takeover between points has its own test below).
    WorkingState run = FullCurve();
    ComputePower(run, VehicleInputs{});
    // The highest power and torque are taken from the second computed point on.
    const float highestPower = *std::max_element(run.PowerCurve.begin() + 1, run.PowerCurve.end());
    const float highestTorque =
        *std::max_element(run.TorqueCurve.begin() + 1, run.TorqueCurve.end());
    EXPECT_EQ(run.MaxPower, std::nearbyint(highestPower));
    EXPECT_EQ(run.PowerScale, AxisTop(highestPower, 25));
    EXPECT_EQ(run.TorqueScale, AxisTop(highestTorque, 50));
}

TEST(PowerComputationTest, AxisTopsOfWorkedValues) {
    struct Case {
        double highest, step, top;
    };
    for (const Case& c : std::vector<Case>{
             {120, 50, 150},  // 170 / 50 = 3.4 rounds to 3
             {130, 50, 200},  // 180 / 50 = 3.6 rounds to 4
             {100, 25, 125},  // 125 / 25 = 5
             {0, 25, 25},     // no points
             {0, 50, 50},
             {37.5, 25, 50},   // 62.5 / 25 = 2.5: the even neighbour 2
             {62.5, 25, 100},  // 87.5 / 25 = 3.5: the even neighbour 4
         }) {
        // Each row fits top = step × round((highest + step) / step), with halves rounded to the
        // even neighbour.
        EXPECT_EQ(AxisTop(c.highest, c.step), c.top) << c.highest << " by " << c.step;
    }
}

TEST(PowerComputationTest, MaximumTakeoverComparesWithTheRoundedValue) {
    // Long time steps make the acceleration term negligible: power follows the speed through
    // air drag. Find a speed whose power ends in .3 to .45 and a lower one between the rounded
    // and the unrounded value.
    auto powerAt = [](float rpm) {
        // A 1000 s time step makes acceleration negligible, so power depends on speed alone.
        WorkingState s = Curve({0.0f, 1000.0f}, {rpm, rpm});
        ComputePower(s, VehicleInputs{});
        return s.PowerCurve[0];
    };
    float high = 0, low = 0;
    for (float rpm = 6000; rpm < 9000 && low == 0; rpm += 1) {
        const float p = powerAt(rpm);
        const float frac = p - std::floor(p);
        if (frac > 0.3f && frac < 0.45f) {
            for (float lower = rpm - 1; lower > rpm - 30; lower -= 1) {
                const float q = powerAt(lower);
                // Because p's fraction is below 0.45, p is stored as floor(p). A lower power q
                // above that rounded value, though below p, should still take over the maximum.
                if (q > std::floor(p) && q < p) {
                    high = rpm;
                    low = lower;
                    break;
                }
            }
        }
    }
    ASSERT_GT(low, 0);
    // The computed points run at high, high and then low speed, so the lower speed comes last and
    // takes over MaxPowerRpm.
    WorkingState state = Curve({0.0f, 1000.0f, 2000.0f, 3000.0f}, {high, high, high, low});
    ComputePower(state, VehicleInputs{});
    EXPECT_EQ(state.MaxPowerRpm, static_cast<int>(low));  // taken over by the lower speed
    // Both powers round to the same integer, so MaxPower is unchanged by the takeover.
    EXPECT_EQ(state.MaxPower, std::nearbyint(state.PowerCurve[0]));
}

TEST(PowerComputationTest, FailingStepsStopWithTheirPartialState) {
    struct Case {
        std::string name;
        std::function<void(WorkingState&, VehicleInputs&)> setup;
        PowerStop stop;
        int point;
        std::size_t curveSize;  // entries left in the curves
    };
    const std::vector<Case> cases = {
        {"final drive 0", [](WorkingState&, VehicleInputs& v) { v.finalDrive = "0"; },
         PowerStop::DivisionByZero, 0, 1},
        {"gear empty", [](WorkingState&, VehicleInputs& v) { v.gear = ""; },
         PowerStop::DivisionByZero, 0, 1},
        {"pressure 0", [](WorkingState&, VehicleInputs& v) { v.pressure = "x"; },
         PowerStop::DivisionByZero, 0, 1},
        {"losses 100", [](WorkingState&, VehicleInputs& v) { v.losses = "100"; },
         PowerStop::DivisionByZero, 0, 1},
        {"temperature", [](WorkingState&, VehicleInputs& v) { v.temperature = "-274"; },
         PowerStop::NegativeSquareRoot, 0, 1},
        {"pressure before temperature",
         [](WorkingState&, VehicleInputs& v) {
             // With pressure and temperature both bad, the pressure check fails first, giving
             // DivisionByZero.
             v.pressure = "0";
             v.temperature = "-274";
         },
         PowerStop::DivisionByZero, 0, 1},
        {"same time", [](WorkingState& s, VehicleInputs&) { s.CurveTime[6] = s.CurveTime[5]; },
         PowerStop::DivisionByZero, 4, 5},
        {"speed 0", [](WorkingState& s, VehicleInputs&) { s.CurveRpm[12] = 0; },
         PowerStop::DivisionByZero, 10, 11},
        {"no curve", [](WorkingState& s, VehicleInputs&) { s.CurveRpm.resize(1); },
         PowerStop::NoCurve, 0, 1},
        {"power beyond 16 bits", [](WorkingState&, VehicleInputs& v) { v.mass = "1e7"; },
         PowerStop::Overflow, 0, 1},
        {"mass beyond any range", [](WorkingState&, VehicleInputs& v) { v.mass = "1e400"; },
         PowerStop::Overflow, 0, 1},
    };
    for (const auto& c : cases) {
        WorkingState state = FullCurve();
        // The 777, 888 and 999 sentinels show whether a stop reached the axis tops; MaxPower 5
        // shows whether the maxima were reset.
        state.PowerScale = 777;
        state.TorqueScale = 888;
        state.RpmScale = 999;
        state.MaxPower = 5;
        VehicleInputs inputs;
        c.setup(state, inputs);
        const PowerResult result = ComputePower(state, inputs);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.stop, c.stop);
        EXPECT_STRNE(PowerStopReason(result.stop), "");
        EXPECT_EQ(result.point, c.point);
        ASSERT_EQ(state.PowerCurve.size(), c.curveSize);
        ASSERT_EQ(state.TorqueCurve.size(), c.curveSize);
        ASSERT_EQ(state.PowerCurveRpm.size(), c.curveSize);
        // The 16-bit overflow stop is left out of the zeroed-entry check.
        if (c.name != "power beyond 16 bits") {
            EXPECT_EQ(state.PowerCurve.back(), 0.0f);  // the failing point's entry
            EXPECT_EQ(state.TorqueCurve.back(), 0.0f);
            EXPECT_EQ(state.PowerCurveRpm.back(), 0.0f);
        }
        for (std::size_t j = 0; j + 1 < c.curveSize; ++j) {
            EXPECT_NE(state.PowerCurve[j], 0.0f);  // points before the failure are kept
        }
        if (c.curveSize > 1) {
            EXPECT_GT(state.MaxPower, 0);  // maxima found so far
        }
        // A stop at the first point leaves MaxPower reset to 0, not the 5 set above.
        if (c.curveSize == 1 && c.name != "power beyond 16 bits") {
            EXPECT_EQ(state.MaxPower, 0);
        }
        // Every stop comes before the axis tops: those of the previous run stay.
        EXPECT_EQ(state.PowerScale, 777);
        EXPECT_EQ(state.TorqueScale, 888);
        EXPECT_EQ(state.RpmScale, 999);
    }
}

TEST(PowerComputationTest, SpeedAxisBeyondSixteenBitsStopsInTheAxisTops) {
    // 31000 rpm pushes the engine-speed axis past 16 bits.
    WorkingState state = Curve({1, 2, 3}, {31000, 31000, 31000});
    state.PowerScale = 777;
    const PowerResult result = ComputePower(state, VehicleInputs{});
    EXPECT_EQ(result.stop, PowerStop::Overflow);
    EXPECT_EQ(state.PowerCurve.size(), 2u);
    EXPECT_EQ(state.RpmScale, 31000);  // raised before the addition failed
    // The power top has already been replaced, so the power and torque tops are set before the
    // engine-speed addition fails.
    EXPECT_NE(state.PowerScale, 777);
}

}  // namespace
}  // namespace torqvista
