// The speed chart's mouse: a press places a marker, a middle drag moves the position marker,
// and following it redraws the signal and pulse views.

#include "analysis/speed_chart_mouse.h"

#include <gtest/gtest.h>

#include "analysis/fake_canvas.h"
#include "analysis/mouse_buttons.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_fixture.h"
#include "base/colors.h"

namespace torqvista {
namespace {

using Op = FakeCanvas::Op;
using test::DenseSeries;
using test::Pictures;

// A press at pixel 37 places a marker at 555 twips (37 × 15). Left and right place the range
// markers and ask for the stretch to be resampled; middle places the position marker without
// resampling.
TEST(SpeedChartMouseTest, PressPlacesAMarkerAndResamplesForTheRangeMarkers) {
    const WorkingState analysed = DenseSeries();
    WorkingState none;
    WorkingState zeroTenth = DenseSeries(11);
    zeroTenth.PulseTime[10] = 0;
    struct Case {
        int button;
        const WorkingState* state;
        ChartMarker marker;
        bool sample;
    };
    // Nothing is resampled when there are no pulses at all, or when the last pulse's time is 0.
    // Button 8 places no marker, so its offset goes unchecked.
    const Case cases[] = {
        {kLeftButton, &analysed, ChartMarker::Limit1, true},
        {kRightButton, &analysed, ChartMarker::Limit2, true},
        {kMiddleButton, &analysed, ChartMarker::Posit, false},
        {kLeftButton, &none, ChartMarker::Limit1, false},
        {kRightButton, &zeroTenth, ChartMarker::Limit2, false},
        {8, &analysed, ChartMarker::None, false},
    };
    for (const Case& c : cases) {
        const ChartMouseDown down = SpeedChartMouseDown(c.button, 37, *c.state);
        EXPECT_EQ(down.marker, c.marker) << c.button;
        EXPECT_EQ(down.sampleStretch, c.sample) << c.button;
        if (c.marker != ChartMarker::None) {
            EXPECT_EQ(down.offsetTwips, 555) << c.button;
        }
    }
}

TEST(SpeedChartMouseTest, MiddleDragMovesPositInsideTheChart) {
    MainWindowVars vars;
    vars.PointCount = 10;
    struct Case {
        int buttons;
        double x;
        const char* caption;
        bool moves;
        double offset;
        bool dig;
    };
    // x is in pixels: 100 gives 1500 twips, -4 clamps to 0, and 600 clamps to 7620, the chart's
    // right edge. The .dig match is case-sensitive, so .DIG counts as an ordinary file. Middle
    // held together with left does not move the marker.
    const Case cases[] = {
        {kMiddleButton, 100, "C:/runs/a.wav", true, 1500, false},
        {kMiddleButton, -4, "C:/runs/a.wav", true, 0, false},
        {kMiddleButton, 600, "C:/runs/a.wav", true, 7620, false},
        {kMiddleButton, 100, "C:/runs/a.dig", true, 1500, true},
        {kMiddleButton, 100, "C:/runs/a.DIG", true, 1500, false},
        {kMiddleButton | kLeftButton, 100, "a.wav", false, 0, false},
        {kLeftButton, 100, "a.wav", false, 0, false},
    };
    for (const Case& c : cases) {
        const ChartMouseMove move = SpeedChartMouseMove(c.buttons, c.x, vars, c.caption);
        EXPECT_EQ(move.movePosit, c.moves) << c.x << c.caption;
        EXPECT_EQ(move.positOffsetTwips, c.offset) << c.x << c.caption;
        EXPECT_EQ(move.dig, c.dig) << c.caption;
        // The views are redrawn only for a move on a file that is not .dig.
        EXPECT_EQ(move.redrawViews, c.moves && !c.dig) << c.caption;
    }
    // No sampled points: tracking is off.
    EXPECT_FALSE(SpeedChartMouseMove(kMiddleButton, 100, MainWindowVars{}, "a.wav").movePosit);
}

TEST(SpeedChartMouseTest, FollowingTheMarkerRedrawsTheViewsOrGreysTheSignal) {
    WorkingState state = DenseSeries();
    // 600000 samples of 128, with a pulse only in column 76: pixel 152 over 2-pixel columns lands
    // there, on pulse 10.
    state.SampleBuffer.assign(600000, 128);
    state.ColumnPulse.assign(300, 0);
    state.ColumnPulse[76] = 10;
    MainWindowVars vars;
    vars.PointCount = 5;

    Pictures p;
    const ChartMouseMove move = SpeedChartMouseMove(kMiddleButton, 152, vars, "run.wav");
    const std::string tag = FollowMarker(move, p.picture3, p.pct4, p.pcttmp2, state, false, "");
    EXPECT_EQ(tag, "8740");  // pulse 10 at sample 8820
    // One line for each column of the 290-pixel-wide signal view.
    EXPECT_EQ(p.picture3.CallsOf(Op::Line).size(), 290u);
    EXPECT_EQ(p.pct4.CallsOf(Op::FilledBox).size(), 46u);

    Pictures dig;
    const ChartMouseMove digMove = SpeedChartMouseMove(kMiddleButton, 152, vars, "run.dig");
    // For a .dig file the signal view is only greyed, the pulse view is left untouched, and the
    // tag passed in comes back unchanged.
    EXPECT_EQ(FollowMarker(digMove, dig.picture3, dig.pct4, dig.pcttmp2, state, false, "7"), "7");
    EXPECT_EQ(dig.picture3.BackColor(), Rgb(220, 220, 220));
    EXPECT_EQ(dig.picture3.Pixel(100, 100), Rgb(220, 220, 220));
    EXPECT_TRUE(dig.picture3.CallsOf(Op::Line).empty());
    EXPECT_TRUE(dig.pct4.calls.empty());

    Pictures still;
    // A default move, with no drag, draws nothing and returns the tag it was given.
    EXPECT_EQ(FollowMarker(ChartMouseMove{}, still.picture3, still.pct4, still.pcttmp2, state,
                           false, "7"),
              "7");
    EXPECT_TRUE(still.picture3.calls.empty());
}

}  // namespace
}  // namespace torqvista
