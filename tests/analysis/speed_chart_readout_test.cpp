/*
 * Checks the text shown beside the pointer on the speed chart. It shows the time under the pointer
 * with the chosen decimal separator, and also the curve's speed there while the pointer lies
 * within the sampled stretch. The box is placed so that it crosses no curve point. Nothing is
 * shown off the chart or before the charts are ready.
 */
#include "analysis/speed_chart_readout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/speed_chart_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

// Text is measured at 6 pixels a character.
TextMeasure FixedWidth() {
    return {[](const std::string& text) { return static_cast<int>(text.size()) * 6; }, 13};
}

std::vector<std::string> Texts(const std::optional<PointerReadout>& r) {
    std::vector<std::string> texts;
    if (r)
        for (const ReadoutLine& line : r->lines) texts.push_back(line.text);
    return texts;
}

// The dense series viewed from 2 s to 7.04 s (0.01 s a pixel), its stretch's curve from 2 s to
// 6 s.
WorkingState ViewedStretch() {
    WorkingState state = test::DenseSeries();
    state.ChartView = {2, 7.04};
    state.CurveTime = {2, 4, 6};
    state.CurveRpm = {3000, 4000, 3500};
    state.CurveLast = 2;
    state.CurvePoints = {{0, 100}, {200, 60}, {400, 80}};
    return state;
}

TEST(SpeedChartReadout, TimeAtThePointerAndTheCurvesSpeed) {
    test::TempDir dir;
    Trans trans{dir.path().string() + "/"};
    trans.Language = "CZ";
    const WorkingState state = ViewedStretch();
    struct Case {
        double x;
        char separator;
        std::vector<std::string> expected;
    };
    // x 199, at 0.01 s a pixel from 2 s, is 3.99 s. The speed between 3000 at 2 s and 4000 at 4 s
    // is 3000 + 1000 × 1.99 / 2 = 3995. x 199.7 gives 3.997, which shows as 3.99, so the time is
    // cut rather than rounded.
    const std::vector<Case> cases = {
        {199, ',', {"Čas: 3,99 s", "Otáčky: 3995"}},
        {199.7, '.', {"Čas: 3.99 s", "Otáčky: 3995"}},
        {0, ',', {"Čas: 2,00 s", "Otáčky: 3000"}},
        {500, ',', {"Čas: 7,00 s"}},  // past the stretch: the time alone
        {504, ',', {}},               // off the chart
        {-0.5, ',', {}},
    };
    for (const Case& c : cases) {
        const auto r = PlanSpeedReadout(state, c.x, 504, 248, c.separator, trans, FixedWidth());
        EXPECT_EQ(Texts(r), c.expected) << c.x;
        if (r) {
            EXPECT_EQ(CurveCrossings(r->box, {state.CurvePoints}), 0) << c.x;
        }
    }

    // Before a stretch was sampled the time alone; before an analysis nothing.
    WorkingState noCurve = test::DenseSeries();
    noCurve.ChartView = {2, 7.04};
    EXPECT_EQ(Texts(PlanSpeedReadout(noCurve, 199, 504, 248, ',', trans, FixedWidth())),
              std::vector<std::string>{"Čas: 3,99 s"});
    WorkingState notReady = ViewedStretch();
    notReady.ChartsReady = false;
    EXPECT_FALSE(PlanSpeedReadout(notReady, 199, 504, 248, ',', trans, FixedWidth()));
}

}  // namespace
}  // namespace torqvista
