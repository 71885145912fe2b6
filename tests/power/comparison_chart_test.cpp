#include "power/comparison_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "power/power_update.h"
#include "power/recording_chart_canvas.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace c = power_chart_colors;
using test::RecordingChartCanvas;

constexpr double kW = 4125;
constexpr double kH = 3720;

struct Fixture {
    test::TempDir dir;
    Trans trans{dir.path().string() + "/"};
    Fixture() { trans.Language = "CZ"; }
};

// The fixture curve computed for a car of `mass` kg, kept as a reference.
DrawnCurveSet ComputedSet(const std::string& name, const std::string& mass, std::uint32_t colour,
                          WorkingState* computed = nullptr) {
    WorkingState state = test::HundredOnePointCurve();
    VehicleInputs vehicle;
    vehicle.mass = mass;
    EXPECT_TRUE(ComputePower(state, vehicle).complete());
    if (computed != nullptr) *computed = state;
    return {name, colour, state.PowerCurveRpm, state.PowerCurve, state.TorqueCurve};
}

double Length(const RecordingChartCanvas::LineCall& l) {
    return std::hypot(l.x2 - l.x1, l.y2 - l.y1);
}

TEST(ComparisonChart, ReferencesLieUnderTheRunAndTheTopsCoverThem) {
    Fixture f;
    WorkingState heavy;
    const auto orange = ReferenceColours()[0];
    const auto blue = ReferenceColours()[3];
    const std::vector<DrawnCurveSet> refs = {ComputedSet("heavy", "1800", orange, &heavy),
                                             ComputedSet("light", "700", blue)};
    WorkingState state = test::HundredOnePointCurve();
    PowerUpdateInputs inputs;
    inputs.references = refs;
    RecordingChartCanvas canvas(kW, kH);
    RunPowerUpdate(state, canvas, f.trans, inputs);

    // The heavier car needs more power for the same run: its tops are the chart's.
    WorkingState alone = test::HundredOnePointCurve();
    ComputePower(alone, VehicleInputs{});
    ASSERT_GT(heavy.PowerScale, alone.PowerScale);
    EXPECT_EQ(state.PowerScale, heavy.PowerScale);
    EXPECT_EQ(state.TorqueScale, heavy.TorqueScale);
    EXPECT_EQ(state.RpmScale, heavy.RpmScale);
    // The run's own maxima and curves stay its own.
    EXPECT_EQ(state.MaxPower, alone.MaxPower);
    EXPECT_EQ(state.PowerCurve, alone.PowerCurve);

    // Every reference line comes before the run's first curve line.
    std::size_t lastReference = 0;
    std::size_t firstRun = canvas.lines.size();
    for (std::size_t i = 0; i < canvas.lines.size(); ++i) {
        const auto& l = canvas.lines[i];
        const bool legendSample = l.y1 == l.y2 && l.x2 - l.x1 == kLegendSampleLength * 15.0;
        if ((l.color == orange || l.color == blue) && !legendSample) lastReference = i;
        if ((l.color == c::kPowerCurve || l.color == c::kTorqueCurve) && firstRun > i) firstRun = i;
    }
    EXPECT_LT(lastReference, firstRun);
    ASSERT_LT(firstRun, canvas.lines.size());

    // The reference's first power point stands where the chart's tops put it.
    const auto orangeLines = canvas.LinesIn(orange);
    ASSERT_FALSE(orangeLines.empty());
    EXPECT_EQ(orangeLines[0].x1,
              std::round(refs[0].rpm[0] * kW / static_cast<double>(state.RpmScale)));
    EXPECT_DOUBLE_EQ(orangeLines[0].y1, kH - refs[0].power[0] * kH / state.PowerScale);
    for (const auto& l : orangeLines) {
        EXPECT_EQ(l.scale, ScaleMode::Twips);
        EXPECT_EQ(l.pattern, LinePattern::Solid);
    }
}

TEST(ComparisonChart, TorqueIsDashedAlongTheWholeCurve) {
    // A flat torque line across the chart: one segment per point pair.
    DrawnCurveSet flat{"flat", ReferenceColours()[1], {}, {}, {}};
    for (int i = 0; i <= 40; ++i) {
        flat.rpm.push_back(1000.0f + 100.0f * static_cast<float>(i));
        flat.power.push_back(-1000);  // far below the chart: not this test's concern
        flat.torque.push_back(100);
    }
    RecordingChartCanvas canvas(kW, kH);
    DrawReferenceCurves(canvas, {flat}, 100, 200, 8000);
    std::vector<RecordingChartCanvas::LineCall> torque;
    for (const auto& l : canvas.LinesIn(flat.colour))
        if (std::abs(l.y1 - kH / 2) < 1e-6 && std::abs(l.y2 - kH / 2) < 1e-6) torque.push_back(l);
    ASSERT_FALSE(torque.empty());
    // The line runs from rpm 1000 to 5000: x from 515.6 (rounded 516) to 2578.
    const double start = std::round(1000.0 * kW / 8000);
    const double end = std::round(5000.0 * kW / 8000);
    double drawn = 0;
    for (const auto& l : torque) {
        drawn += Length(l);
        // Each piece lies wholly within one dash of the pattern that starts at the first point.
        const double from = std::fmod(std::min(l.x1, l.x2) - start, kDashOnTwips + kDashOffTwips);
        EXPECT_LE(from + Length(l), kDashOnTwips + 1e-6) << l.x1;
    }
    const double span = end - start;
    const double period = kDashOnTwips + kDashOffTwips;
    const double expected =
        std::floor(span / period) * kDashOnTwips + std::min(std::fmod(span, period), kDashOnTwips);
    EXPECT_NEAR(drawn, expected, 1e-6);
}

// Torque curves of many short, uneven segments: the dashes go on from one segment to the next
// however the distances round (a walk that stepped by the distance left to a dash's end could
// stop moving there), and cover the pattern's share of the curve.
TEST(ComparisonChart, DashesGoOnOverManyUnevenSegments) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> step(0, 200);
    for (int curve = 0; curve < 10; ++curve) {
        SCOPED_TRACE(curve);
        DrawnCurveSet set{"uneven", ReferenceColours()[2], {}, {}, {}};
        double rpm = 1000;
        for (int j = 0; j <= 100; ++j) {
            set.rpm.push_back(static_cast<float>(rpm));
            set.torque.push_back(static_cast<float>(step(random)));
            set.power.push_back(-1000);
            rpm += step(random) / 2;
        }
        RecordingChartCanvas canvas(kW, kH);
        DrawReferenceCurves(canvas, {set}, 100, 200, 16000);
        // The same points as the plan places them, and their whole length.
        double total = 0;
        for (std::size_t j = 1; j < set.rpm.size(); ++j) {
            auto x = [&](std::size_t i) { return std::round(set.rpm[i] * kW / 16000); };
            auto y = [&](std::size_t i) { return kH - set.torque[i] * kH / 200; };
            total += std::hypot(x(j) - x(j - 1), y(j) - y(j - 1));
        }
        double drawn = 0;
        for (const auto& l : canvas.LinesIn(set.colour))
            if (l.y1 < kH + 1000) drawn += Length(l);
        const double period = kDashOnTwips + kDashOffTwips;
        const double expected = std::floor(total / period) * kDashOnTwips +
                                std::min(std::fmod(total, period), kDashOnTwips);
        EXPECT_NEAR(drawn, expected, 1e-6 * total);
    }
}

TEST(ComparisonChart, LegendNamesEachShownReferenceAwayFromTheMaxima) {
    Fixture f;
    std::vector<DrawnCurveSet> refs;
    for (int i = 0; i < 6; ++i)
        refs.push_back(ComputedSet("jízda " + std::to_string(i + 1), std::to_string(900 + 50 * i),
                                   ReferenceColours()[static_cast<std::size_t>(i)]));
    for (const auto& [w, h] :
         {std::pair{kW, kH}, std::pair{double(kPct22Rect.width), double(kPct22Rect.height)}}) {
        SCOPED_TRACE(w);
        WorkingState state = test::HundredOnePointCurve();
        PowerUpdateInputs inputs;
        inputs.references = refs;
        inputs.correctionLabel = "DIN 70020";
        RecordingChartCanvas canvas(w, h);
        const auto result = RunPowerUpdate(state, canvas, f.trans, inputs);

        int watermarkY = 0;
        int lowestTopText = 0;
        std::vector<RecordingChartCanvas::TextCall> legend;
        for (const auto& t : canvas.texts) {
            if (t.text.rfind("Velmora", 0) == 0) watermarkY = t.y;
            if (t.text == result.maxPowerText || t.text == result.maxTorqueText ||
                t.text == "DIN 70020")
                lowestTopText = std::max(lowestTopText, t.y);
            if (t.text.rfind("jízda", 0) == 0) legend.push_back(t);
        }
        ASSERT_EQ(legend.size(), 6u);
        for (std::size_t i = 0; i < legend.size(); ++i) {
            EXPECT_EQ(legend[i].text, refs[i].name);
            EXPECT_EQ(legend[i].x, legend[0].x);
            EXPECT_FALSE(legend[i].bold);
            if (i > 0) {
                EXPECT_EQ(legend[i].y - legend[i - 1].y, kLegendRowHeight);
            }
        }
        EXPECT_GE(legend.front().y, lowestTopText + kLegendRowHeight);
        // The face is left as the update leaves it without a comparison.
        EXPECT_TRUE(canvas.bold);
        EXPECT_LE(legend.back().y + kLegendRowHeight, watermarkY);
        // Each row has its sample in the reference's colour beside the name.
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const double rowMiddle = (legend[i].y + kLegendRowHeight / 2) * 15.0;
            bool sample = false;
            for (const auto& l : canvas.LinesIn(refs[i].colour))
                sample = sample || (l.y1 == rowMiddle &&
                                    l.x1 == (legend[i].x - kLegendSampleLength - 4) * 15.0);
            EXPECT_TRUE(sample) << i;
        }
    }
}

// The legend takes the lower left corner unless a curve crosses it, then the first corner that no
// curve crosses.
TEST(ComparisonChart, TheLegendStandsWhereNoCurveCrosses) {
    WorkingState state;
    state.RpmScale = 8000;
    state.PowerScale = 100;
    state.TorqueScale = 200;
    const auto colour = ReferenceColours()[0];
    // The small chart is 275 × 248 pixels: 1000 rpm is 34 pixels, 10 kW 25 and 20 Nm 25.
    const struct {
        const char* what;
        std::vector<float> rpm, power, torque;
        int left, top;  // where the legend's sample starts and its row's text stands
    } cases[] = {
        {"high in the middle", {3000, 5000}, {80, 90}, {100, 110}, kLegendLeft, 248 - 36},
        {"rising from the lower left",
         {500, 1500},
         {5, 30},
         {100, 110},
         275 - 36 - 18 - 4 - 7 * 4,
         248 - 36},
        {"across the whole bottom", {0, 8000}, {12, 12}, {100, 110}, kLegendLeft, kLegendTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingChartCanvas canvas(kW, kH);
        DrawReferenceLegend(canvas, {{"name", colour, c.rpm, c.power, c.torque}}, state);
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].x, c.left + kLegendSampleLength + 4);
        EXPECT_EQ(canvas.texts[0].y, c.top);
    }
}

TEST(ComparisonChart, TheReferencesAloneDrawWithTheirOwnTops) {
    WorkingState computed;
    const auto set = ComputedSet("a", "1000", ReferenceColours()[0], &computed);
    RecordingChartCanvas canvas(kW, kH);
    DrawComparisonChart(canvas, {set}, {1, 2, 3});
    EXPECT_EQ(canvas.backColors, std::vector<std::uint32_t>{c::kBackground});
    // The grid's numbers are those of the reference's own tops.
    RecordingChartCanvas grid(kW, kH);
    DrawPowerChartGrid(grid, computed.PowerScale, computed.TorqueScale, computed.RpmScale,
                       {1, 2, 3});
    ASSERT_LE(grid.texts.size(), canvas.texts.size());
    for (std::size_t i = 0; i < grid.texts.size(); ++i)
        EXPECT_EQ(canvas.texts[i].text, grid.texts[i].text);
    EXPECT_EQ(canvas.texts.back().text, "a");

    // None: the empty chart of the start-up.
    RecordingChartCanvas empty(kW, kH);
    DrawComparisonChart(empty, {}, {1, 2, 3});
    RecordingChartCanvas startup(kW, kH);
    DrawPowerChartGrid(startup, kStartupPowerTop, kStartupTorqueTop, kStartupRpmTop, {1, 2, 3});
    EXPECT_EQ(empty.texts.size(), startup.texts.size());
    EXPECT_EQ(empty.lines.size(), startup.lines.size());
}

}  // namespace
}  // namespace torqvista
