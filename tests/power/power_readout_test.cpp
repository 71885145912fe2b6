/*
 * Tests PlanPowerReadout, which takes curve sets, a chart frame, a pointer column, a unit, a
 * decimal separator, translations and a text measure. It returns an optional readout holding text
 * lines with colours, a guide column and a box. Speed is read from the column, and each set's
 * power and torque are interpolated linearly between its points. The Fixture's Trans supplies the
 * texts for language "CZ". The last tests keep the box off a given legend rectangle and off the
 * curves as RunPowerUpdate draws them.
 */
#include "power/power_readout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_update.h"
#include "power/recording_chart_canvas.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace c = power_chart_colors;
using test::RecordingChartCanvas;

constexpr double kW = 4125;  // pct2's outer size in twips
constexpr double kH = 3720;

TextMeasure FixedWidth() {
    // A fixed 6 pixels per character and a height of 13 make the box sizes independent of any
    // font.
    return {[](const std::string& text) { return static_cast<int>(text.size()) * 6; }, 13};
}

std::vector<std::string> Texts(const PointerReadout& r) {
    std::vector<std::string> texts;
    for (const ReadoutLine& line : r.lines) texts.push_back(line.text);
    return texts;
}

struct Fixture {
    test::TempDir dir;
    // The translations are read from the temporary directory, with a trailing slash appended to
    // its path.
    Trans trans{dir.path().string() + "/"};
    Fixture() { trans.Language = "CZ"; }
};

// A small run: 2000 to 6000 rpm on a chart of 8000 rpm, 150 kW and 300 Nm; one pixel column is
// 15 × 8000 / 4125 rpm wide, so column 110 stands for 3200 rpm.
CurveSet SmallRun() {
    CurveSet set;
    set.powerColor = c::kPowerCurve;
    set.torqueColor = c::kMaxTorqueText;
    set.rpm = {2000, 4000, 6000};
    set.power = {50, 100, 120};
    set.torque = {200, 240, 190};
    return set;
}
// 271 by 244 pixels over kW × kH twips, on an 8000 rpm top. Column 110 gives 110 × 15 × 8000 /
// 4125 = 3200 rpm.
constexpr PowerChartFrame kFrame{271, 244, kW, kH, 8000, 150, 300};

TEST(PowerReadout, ReadsTheCurvesAtThePointersSpeed) {
    Fixture f;
    struct Case {
        double x;
        char separator;
        std::string unit;
        std::vector<std::string> expected;  // empty: nothing shown
    };
    const std::vector<Case> cases = {
        {110, ',', "kW", {"Otáčky: 3200", "Výkon: 80,0 kW", "Moment: 224,0 Nm"}},
        {110.9, '.', "PS", {"Otáčky: 3200", "Výkon: 80.0 PS", "Moment: 224.0 Nm"}},
        {55, ',', "kW", {}},   // 1600 rpm: below the run
        {207, ',', "kW", {}},  // 6022 rpm: above it
        {-1, ',', "kW", {}},   // off the chart
        {271, ',', "kW", {}},  // past its last column
    };
    for (const Case& c : cases) {
        const auto r =
            PlanPowerReadout({SmallRun()}, kFrame, c.x, c.unit, c.separator, f.trans, FixedWidth());
        if (c.expected.empty()) {
            EXPECT_FALSE(r) << c.x;
            continue;
        }
        ASSERT_TRUE(r) << c.x;
        EXPECT_EQ(Texts(*r), c.expected) << c.x;
        EXPECT_EQ(r->guideX, 110);
        EXPECT_EQ(r->lines[1].color, c::kPowerCurve);
        EXPECT_EQ(r->lines[2].color, c::kMaxTorqueText);
    }
}

TEST(PowerReadout, NothingWithoutScalesOrCurves) {
    Fixture f;
    PowerChartFrame noRpm = kFrame;
    noRpm.rpmScale = 0;
    PowerChartFrame noPower = kFrame;
    noPower.powerScale = 0;
    // A zero engine-speed or power top yields no readout, and so do an empty set and no sets at
    // all.
    EXPECT_FALSE(PlanPowerReadout({SmallRun()}, noRpm, 110, "kW", ',', f.trans, FixedWidth()));
    EXPECT_FALSE(PlanPowerReadout({SmallRun()}, noPower, 110, "kW", ',', f.trans, FixedWidth()));
    EXPECT_FALSE(PlanPowerReadout({CurveSet{}}, kFrame, 110, "kW", ',', f.trans, FixedWidth()));
    EXPECT_FALSE(PlanPowerReadout({}, kFrame, 110, "kW", ',', f.trans, FixedWidth()));
}

TEST(PowerReadout, EachNamedSetThatReachesTheSpeed) {
    Fixture f;
    CurveSet current = SmallRun();
    current.name = "run.wav";
    CurveSet reference;
    reference.name = "before.wav";
    reference.powerColor = 0x00AA0000;
    reference.torqueColor = 0x0000AAAA;
    reference.rpm = {3000, 5000};
    reference.power = {60, 100};
    reference.torque = {230, 210};
    const std::vector<CurveSet> sets = {current, reference};

    // The reference at 3200 rpm reads 60 + 0.1 × 40 = 64 kW and 230 − 0.1 × 20 = 228 Nm. A named
    // set gets one combined line in its own power colour.
    const auto both = PlanPowerReadout(sets, kFrame, 110, "kW", ',', f.trans, FixedWidth());
    ASSERT_TRUE(both);
    EXPECT_EQ(Texts(*both), (std::vector<std::string>{"Otáčky: 3200", "run.wav: 80,0 kW, 224,0 Nm",
                                                      "before.wav: 64,0 kW, 228,0 Nm"}));
    EXPECT_EQ(both->lines[2].color, 0x00AA0000u);

    // At 2124 rpm the current run alone reaches. Unnamed, it reads as on its own.
    const auto first = PlanPowerReadout(sets, kFrame, 73, "kW", ',', f.trans, FixedWidth());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lines.size(), 2u);
    CurveSet unnamed = current;
    unnamed.name.clear();
    const auto plain =
        PlanPowerReadout({unnamed, reference}, kFrame, 110, "kW", ',', f.trans, FixedWidth());
    ASSERT_TRUE(plain);
    EXPECT_EQ(Texts(*plain),
              (std::vector<std::string>{"Otáčky: 3200", "Výkon: 80,0 kW", "Moment: 224,0 Nm",
                                        "before.wav: 64,0 kW, 228,0 Nm"}));
    // Where only the reference reaches, it alone is read.
    const std::vector<CurveSet> referenceFirst = {reference, CurveSet{}};
    // A readout appears even when the first set is the reference and the second set is empty.
    EXPECT_TRUE(PlanPowerReadout(referenceFirst, kFrame, 110, "kW", ',', f.trans, FixedWidth()));
}

// The readout over the chart the power update draws: across the whole run, its box crosses none
// of the curves as drawn.
// The comparison's legend is kept clear as a curve is: the box takes another place.
TEST(PowerReadout, BoxKeepsOffTheLegend) {
    Fixture f;
    const auto free = PlanPowerReadout({SmallRun()}, kFrame, 110, "kW", ',', f.trans, FixedWidth());
    ASSERT_TRUE(free);
    const PixelRect legend = free->box;
    // The first readout's box is handed in as a rectangle to avoid, so the second box must find
    // another place.
    const auto kept =
        PlanPowerReadout({SmallRun()}, kFrame, 110, "kW", ',', f.trans, FixedWidth(), {legend});
    ASSERT_TRUE(kept);
    const PixelRect& b = kept->box;
    // Apart means separated horizontally or vertically; boxes that only touch at an edge count as
    // apart.
    const bool apart = b.left + b.width <= legend.left || legend.left + legend.width <= b.left ||
                       b.top + b.height <= legend.top || legend.top + legend.height <= b.top;
    EXPECT_TRUE(apart);
}

TEST(PowerReadout, BoxCrossesNoneOfTheDrawnCurves) {
    Fixture f;
    WorkingState state = test::HundredOnePointCurve();
    RecordingChartCanvas canvas(kW, kH);
    ASSERT_TRUE(RunPowerUpdate(state, canvas, f.trans, {}).power.complete());
    std::vector<std::vector<ChartPoint>> drawn;
    for (std::uint32_t color : {c::kPowerCurve, c::kTorqueCurve}) {
        std::vector<ChartPoint> curve;
        // Each drawn segment's end point, divided by 15, gives the pixel points of a curve.
        for (const auto& l : canvas.LinesIn(color)) curve.push_back({l.x2 / 15, l.y2 / 15});
        drawn.push_back(curve);
    }
    const PowerChartFrame frame = PowerFrameOf(state, 271, 244, kW, kH);
    int shown = 0;
    // Every pixel column is tried; each box shown must cross no drawn curve and stay within the
    // 271-pixel width.
    for (int x = 0; x < 271; ++x) {
        const auto r =
            PlanPowerReadout({CurrentRunCurves(state)}, frame, x, "kW", ',', f.trans, FixedWidth());
        if (!r) continue;
        ++shown;
        EXPECT_EQ(CurveCrossings(r->box, drawn), 0) << "column " << x;
        EXPECT_GE(r->box.left, 0);
        EXPECT_LE(r->box.left + r->box.width, 271);
    }
    // More than 20 columns must show a readout, so the check does not pass on empty output alone.
    EXPECT_GT(shown, 20);
}

}  // namespace
}  // namespace torqvista
