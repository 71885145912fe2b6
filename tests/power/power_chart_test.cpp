/*
 * Checks the power chart drawing against a recording canvas that keeps every line and text it
 * receives, with its colour, scale mode and line pattern. The grid tests call DrawPowerChartGrid
 * with power, torque and engine-speed tops and read the labels and grid lines back by colour. The
 * curve test fills a WorkingState and calls DrawPowerCurves. Expected coordinates come from the kW
 * × kH twip canvas and the tops. Pixel positions are twips divided by 15: 515.625 / 15 = 34.375,
 * 4125 / 15 = 275 and 3720 / 15 = 248. Halves round to the even neighbour: 67.5 → 68, 368.5 → 368,
 * 2062.5 → 2062.
 */
#include "power/power_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "power/recording_chart_canvas.h"

namespace torqvista {
namespace {

namespace c = power_chart_colors;
using test::RecordingChartCanvas;

constexpr double kW = 4125;  // pct2's outer size in twips
constexpr double kH = 3720;
constexpr ProgramVersion kVersion{2, 1, 13};

// Keeps the texts of one colour in drawing order, so a comparison checks the order of the labels
// as well as their values.
std::vector<std::string> TextsIn(const RecordingChartCanvas& canvas, std::uint32_t color) {
    std::vector<std::string> found;
    for (const auto& t : canvas.texts)
        if (t.color == color) found.push_back(t.text);
    return found;
}

// Gives the label texts step × 1 to step × count; for example, Labels(25, 4) is "25", "50", "75",
// "100".
std::vector<std::string> Labels(int step, int count) {
    std::vector<std::string> labels;
    for (int i = 1; i <= count; ++i) labels.push_back(std::to_string(step * i));
    return labels;
}

// Each axis gets exactly one grid line per label, so the label lists and the line counts are
// checked together.
TEST(PowerChartGrid, StepsFollowTheTops) {
    struct Case {
        double P, T, R;
        std::vector<std::string> power, torque, rpm;
    };
    const std::vector<Case> cases = {
        // The start-up chart.
        {120, 120, 8000, Labels(25, 4), Labels(20, 6), Labels(1000, 8)},
        // round(1.5) = 2 and round(2.0) = 2 give 2000; 25000 gives 3000.
        {125, 150, 10000, Labels(25, 5), Labels(20, 7), Labels(2000, 5)},
        {25, 300, 15000, Labels(10, 2), Labels(50, 6), Labels(2000, 7)},
        {600, 50, 25000, Labels(100, 6), Labels(10, 5), Labels(3000, 8)},
    };
    for (const auto& k : cases) {
        // A fresh canvas for each case, so no case counts the lines or texts of an earlier one.
        RecordingChartCanvas canvas(kW, kH);
        EXPECT_TRUE(DrawPowerChartGrid(canvas, k.P, k.T, k.R, kVersion));
        EXPECT_EQ(TextsIn(canvas, c::kPowerNumbers), k.power) << k.P;
        EXPECT_EQ(TextsIn(canvas, c::kTorqueNumbers), k.torque) << k.T;
        EXPECT_EQ(TextsIn(canvas, c::kRpmNumbers), k.rpm) << k.R;
        EXPECT_EQ(canvas.LinesIn(c::kPowerGrid).size(), k.power.size());
        EXPECT_EQ(canvas.LinesIn(c::kTorqueGrid).size(), k.torque.size());
        EXPECT_EQ(canvas.LinesIn(c::kRpmGrid).size(), k.rpm.size());
    }
    // A step that rounds to 0 becomes 1.
    EXPECT_EQ(TorqueGridStep(2), 1);
    // Unlike the power and torque steps, the engine-speed step stays 0 for a top of 0 and is not
    // raised to 1.
    EXPECT_EQ(PowerGridStep(0), 1);
    EXPECT_EQ(RpmGridStep(0), 0);
}

TEST(PowerChartGrid, StartUpChartAtTheRulesCoordinates) {
    RecordingChartCanvas canvas(kW, kH);
    ASSERT_TRUE(DrawPowerChartGrid(canvas, 120, 120, 8000, kVersion));
    // Every grid line is drawn in twips with a dotted pattern; the switch to pixels and solid
    // lines comes only after the grid.
    for (const auto& l : canvas.lines) {
        EXPECT_EQ(l.scale, ScaleMode::Twips);
        EXPECT_EQ(l.pattern, LinePattern::Dotted);
    }
    // Engine speed 1000: x = 1000 × 4125 / 8000 = 515.625, from y 240 down to H; its number
    // at pixel (round(34.375 − 13), 3).
    const auto rpm = canvas.LinesIn(c::kRpmGrid);
    EXPECT_DOUBLE_EQ(rpm[0].x1, 515.625);
    EXPECT_DOUBLE_EQ(rpm[0].x2, 515.625);
    EXPECT_DOUBLE_EQ(rpm[0].y1, 240);
    EXPECT_DOUBLE_EQ(rpm[0].y2, kH);
    // The first text drawn is the 1000 rpm label: 34.375 − 13 = 21.375 rounds to 21.
    EXPECT_EQ(canvas.texts[0].x, 21);
    EXPECT_EQ(canvas.texts[0].y, 3);
    // Torque 20: y = 3720 − 620 = 3100, the line 15 twips higher across the width, the number
    // at (3, round(206.67)).
    const auto torque = canvas.LinesIn(c::kTorqueGrid);
    // Here 620 is 20 × 3720 / 120; the line sits 15 twips above y 3100, at 3085.
    EXPECT_DOUBLE_EQ(torque[0].y1, 3085);
    EXPECT_DOUBLE_EQ(torque[0].y2, 3085);
    EXPECT_DOUBLE_EQ(torque[0].x1, 0);
    EXPECT_DOUBLE_EQ(torque[0].x2, kW);
    // Power 25: y = 3720 − 775 = 2945 at (275 − 24, round(196.33)); power 100 at y 620.
    const auto power = canvas.LinesIn(c::kPowerGrid);
    // 25 × 3720 / 120 = 775, so y = 2945; power 100 gives 3720 − 3100 = 620.
    EXPECT_DOUBLE_EQ(power[0].y1, 2945);
    EXPECT_DOUBLE_EQ(power[3].y1, 620);
    EXPECT_DOUBLE_EQ(power[3].x2, kW);
    bool torqueText = false, powerText = false;
    for (const auto& t : canvas.texts) {
        if (t.text == "20" && t.color == c::kTorqueNumbers) {
            torqueText = true;
            EXPECT_EQ(t.x, 3);
            // 3100 / 15 = 206.67, which rounds to 207.
            EXPECT_EQ(t.y, 207);
        }
        if (t.text == "25" && t.color == c::kPowerNumbers) {
            powerText = true;
            EXPECT_EQ(t.x, 251);
            // 2945 / 15 = 196.33 rounds to 196; x is 275 − 24.
            EXPECT_EQ(t.y, 196);
        }
    }
    EXPECT_TRUE(torqueText && powerText);
    // The watermark at (275 / 2 − 70 = 67.5 → 68, 248 − 20), then pixels and solid lines.
    const auto& mark = canvas.texts.back();
    EXPECT_EQ(mark.text, "Velmora Tavrik 2.1.13");
    EXPECT_EQ(mark.color, c::kWatermark);
    EXPECT_EQ(mark.x, 68);
    EXPECT_EQ(mark.y, 228);
    // A completed grid leaves the canvas in pixel scale with solid lines for whatever is drawn
    // next.
    EXPECT_EQ(canvas.scale, ScaleMode::Pixels);
    EXPECT_EQ(canvas.pattern, LinePattern::Solid);
}

TEST(PowerChartGrid, LargeViewTorqueLinesSpanTheWholeWidth) {
    RecordingChartCanvas canvas(13155, 8400);
    ASSERT_TRUE(DrawPowerChartGrid(canvas, 150, 200, 8000, kVersion));
    for (const auto& l : canvas.LinesIn(c::kTorqueGrid)) {
        EXPECT_DOUBLE_EQ(l.x1, 0);
        EXPECT_DOUBLE_EQ(l.x2, 13155);
    }
    // The watermark at (877 / 2 − 70 = 368.5 → 368, 560 − 20).
    EXPECT_EQ(canvas.texts.back().x, 368);
    EXPECT_EQ(canvas.texts.back().y, 540);
}

TEST(PowerChartGrid, ZeroEngineSpeedTopStopsTheDrawing) {
    RecordingChartCanvas canvas(kW, kH);
    // A zero engine-speed top returns false before any line or text is drawn.
    EXPECT_FALSE(DrawPowerChartGrid(canvas, 0, 0, 0, kVersion));
    EXPECT_TRUE(canvas.lines.empty());
    EXPECT_TRUE(canvas.texts.empty());
    // Left where it stopped: twips and dotted lines.
    EXPECT_EQ(canvas.scale, ScaleMode::Twips);
    EXPECT_EQ(canvas.pattern, LinePattern::Dotted);
}

TEST(PowerCurves, PointsJoinedFromTheSecondOnAndAFailedPointKeepsThePrevious) {
    WorkingState state;
    // The NaN third point is kept at the previous point's place, as the expectations below show.
    state.PowerCurve = {10, 20, std::numeric_limits<float>::quiet_NaN(), 40};
    state.TorqueCurve = {50, 50, 50, 50};
    state.PowerCurveRpm = {1000, 2000, 3000, 4000};
    state.PowerScale = 50;
    state.TorqueScale = 100;
    state.RpmScale = 8000;
    RecordingChartCanvas canvas(kW, kH);
    DrawPowerCurves(canvas, state);

    const auto power = canvas.LinesIn(c::kPowerCurve);
    // One segment per point: the first is a zero-length point, and each later one starts where the
    // previous ended.
    ASSERT_EQ(power.size(), 4u);
    // X = round(1000 × 4125 / 8000 = 515.625) = 516, Y = 3720 − 10 × 3720 / 50 = 2976: a point.
    EXPECT_EQ(std::vector<double>({power[0].x1, power[0].y1, power[0].x2, power[0].y2}),
              std::vector<double>({516, 2976, 516, 2976}));
    // 2000 × 4125 / 8000 = 1031.25 rounds to 1031; 3720 − 20 × 3720 / 50 = 2232.
    EXPECT_EQ(std::vector<double>({power[1].x1, power[1].y1, power[1].x2, power[1].y2}),
              std::vector<double>({516, 2976, 1031, 2232}));
    // The point that is no number stays where the previous one was.
    EXPECT_EQ(std::vector<double>({power[2].x1, power[2].y1, power[2].x2, power[2].y2}),
              std::vector<double>({1031, 2232, 1031, 2232}));
    // 2062.5 twips round to the even 2062.
    EXPECT_EQ(std::vector<double>({power[3].x1, power[3].y1, power[3].x2, power[3].y2}),
              std::vector<double>({1031, 2232, 2062, 744}));
    for (const auto& l : canvas.lines) {
        EXPECT_EQ(l.scale, ScaleMode::Twips);
        EXPECT_EQ(l.pattern, LinePattern::Solid);
    }
    // The torque curve starts afresh with its own single point, on its own top.
    const auto torque = canvas.LinesIn(c::kTorqueCurve);
    ASSERT_EQ(torque.size(), 4u);
    EXPECT_DOUBLE_EQ(torque[0].x1, torque[0].x2);
    // Torque 50 on a top of 100 gives 3720 − 50 × 3720 / 100 = 1860.
    EXPECT_DOUBLE_EQ(torque[0].y1, 1860);
    // The recording canvas saw no call outside those it records.
    EXPECT_EQ(canvas.unexpectedCalls, 0);
}

}  // namespace
}  // namespace torqvista
