/*
 * Checks the speed chart's drawing against fake canvases that record each call and also hold
 * pixels. Starting an analysis clears the chart and switches it to twips, and too few pulses clear
 * it and switch back to pixels. A full draw lays a one-second grid and red/green spread columns
 * from a precomputed background, then keeps copies of the chart and the pulse view. Redraw
 * restores the kept copy and draws the blue curve over it. Positions are checked as recorded twip
 * coordinates and as pixels, at 15 twips a pixel.
 */
#include "analysis/speed_chart_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/fake_canvas.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_fixture.h"
#include "base/colors.h"
#include "base/numbers.h"
#include "simulation/simulated_analysis.h"

namespace torqvista {
namespace {

using Op = FakeCanvas::Op;
using test::DenseSeries;
using test::Pictures;

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kGrey = Rgb(192, 192, 192);
constexpr std::uint32_t kLightRed = Rgb(255, 192, 192);
constexpr std::uint32_t kLightGreen = Rgb(192, 255, 192);
constexpr std::uint32_t kBlue = 0x00FF0000u;

// Twips to a pixel row or column at 15 twips a pixel, with halves going to even: 472.5 twips is
// 31.5 and becomes 32, and 2047.5 twips is 136.5 and becomes 136.
int Row(double twips) { return static_cast<int>(RoundHalfEven(twips / 15)); }

TEST(AnalysisChartTest, BeginAndTooFewPulsesLeaveTheChartClearedInTheirScales) {
    FakeCanvas pct(508, 252, 2);
    pct.SetScaleMode(ScaleMode::Pixels);
    // A blue line at row 10 is drawn in pixels; after BeginAnalysisChart that pixel must be white
    // and the scale must be twips.
    pct.Line(0, 10, 500, 10, kBlue);
    BeginAnalysisChart(pct);
    EXPECT_EQ(pct.GetScaleMode(), ScaleMode::Twips);
    EXPECT_EQ(pct.Pixel(100, 10), kWhite);
    // 150 twips is row 10 again, so the end step has to clear a line drawn in the new scale and
    // also switch back to pixels.
    pct.Line(0, 150, 7620, 150, kBlue);
    EndAnalysisWithTooFewPulses(pct);
    EXPECT_EQ(pct.GetScaleMode(), ScaleMode::Pixels);
    EXPECT_EQ(pct.Pixel(100, 10), kWhite);
}

TEST(AnalysisChartTest, BackgroundTimeGridSpreadsAndTheKeptCopies) {
    WorkingState state = DenseSeries();
    const SpeedChartBackground background = BuildSpeedChartBackground(state, 7620, 3780);
    Pictures p;
    // Non-white back colours are set first, so the white read afterwards shows that
    // DrawAnalysisChart set the colours itself.
    p.pct.SetBackColor(Rgb(224, 224, 224));
    p.pct2.SetBackColor(Rgb(224, 224, 224));
    EXPECT_TRUE(DrawAnalysisChart(p.Charts(), state, background));
    EXPECT_EQ(p.pct.BackColor(), kWhite);
    EXPECT_EQ(p.pct2.BackColor(), kWhite);
    EXPECT_EQ(p.pct4.BackColor(), kWhite);

    // Time grid: one dotted line a second, bottom to top, in twips.
    ASSERT_EQ(background.timeGridX.size(), 12u);
    // Grid lines are picked out as grey and vertical; the spread lines are red or green, so they
    // drop out.
    std::vector<FakeCanvas::Call> grid;
    for (const auto& c : p.pct.CallsOf(Op::Line))
        if (c.color == kGrey && c.x1 == c.x2) grid.push_back(c);
    ASSERT_EQ(grid.size(), 12u);
    for (std::size_t s = 0; s < grid.size(); ++s) {
        EXPECT_EQ(grid[s].x1, background.timeGridX[s]);
        EXPECT_EQ(grid[s].y1, 3780);
        EXPECT_EQ(grid[s].y2, 0);
    }
    // The 5 s line, above the spreads: dots 3 on, 3 off from row 252 upwards (row 22 is on).
    const int x5 = Row(background.timeGridX[5]);
    EXPECT_EQ(p.pct.Pixel(x5, 22), kGrey);
    EXPECT_EQ(p.pct.Pixel(x5, 20), kWhite);

    // Spread columns: light red up to the highest speed, then light green up to the lowest.
    ASSERT_FALSE(background.spreads.empty());
    std::vector<FakeCanvas::Call> spreads;
    for (const auto& c : p.pct.CallsOf(Op::Line))
        if (c.color == kLightRed || c.color == kLightGreen) spreads.push_back(c);
    // Each column is drawn as two lines from the bottom edge, red up to its high and then green up
    // to its low, so the calls pair up in that order.
    ASSERT_EQ(spreads.size(), 2 * background.spreads.size());
    for (std::size_t i = 0; i < background.spreads.size(); ++i) {
        const SpreadColumn& column = background.spreads[i];
        EXPECT_EQ(spreads[2 * i].color, kLightRed);
        EXPECT_EQ(spreads[2 * i].y2, column.high);
        EXPECT_EQ(spreads[2 * i + 1].color, kLightGreen);
        EXPECT_EQ(spreads[2 * i + 1].y2, column.low);
        EXPECT_EQ(spreads[2 * i].x1, column.x);
        EXPECT_EQ(spreads[2 * i].y1, 3780);
    }
    // y grows downward, so high < low picks a column whose pixel holds both speeds, 3000 and 3500;
    // the assert requires such a column.
    const auto spread = std::find_if(background.spreads.begin(), background.spreads.end(),
                                     [](const SpreadColumn& c) { return c.high < c.low; });
    ASSERT_NE(spread, background.spreads.end());
    // 3500 of the 4000 rpm ceiling is 3307.5 twips above the 3780 bottom, which is y 472.5 (row
    // 32); 3000 rpm gives y 945 (row 63).
    EXPECT_EQ(spread->high, 3780 - 3780.0 / 4000 * 3500);
    EXPECT_EQ(spread->low, 3780 - 3780.0 / 4000 * 3000);
    const int x = Row(spread->x);
    // Row 45 lies between rows 32 and 63, so it is red. Row 100 is below 63, where the later green
    // line covers it. Row 20 is above the spread, so it stays white.
    EXPECT_EQ(p.pct.Pixel(x, 45), kLightRed);
    EXPECT_EQ(p.pct.Pixel(x, 100), kLightGreen);
    EXPECT_EQ(p.pct.Pixel(x, 20), kWhite);

    // Back in pixels; the chart and the pulse view's grid are kept whole.
    EXPECT_EQ(p.pct.GetScaleMode(), ScaleMode::Pixels);
    // There is one SRCCOPY of the whole chart into pcttmp, 7620 by 3780 twips (508 by 252 pixels).
    // Every seventh row and every third column of it must match.
    const auto copy = p.pcttmp.CallsOf(Op::Copy);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].source, &p.pct);
    EXPECT_EQ(copy[0].color, kSrcCopy);
    EXPECT_EQ(copy[0].x1, 7620);
    EXPECT_EQ(copy[0].y1, 3780);
    for (int y = 0; y < p.pct.Height(); y += 7)
        for (int xx = 0; xx < p.pct.Width(); xx += 3)
            ASSERT_EQ(p.pcttmp.Pixel(xx, y), p.pct.Pixel(xx, y)) << xx << "," << y;
    EXPECT_EQ(p.pcttmp2.CallsOf(Op::Copy)[0].source, &p.pct4);
    // The pulse view is 2730 twips (182 pixels) tall with the same 4000 ceiling, so 1000 rpm sits
    // at y 2047.5, row 136. pcttmp2 is 289 pixels wide but pct4 is only 229, so column 250 keeps
    // its white.
    const int row1000 = Row(2730 - 2730.0 / 4000 * 1000);
    EXPECT_EQ(p.pcttmp2.Pixel(50, row1000), Rgb(128, 128, 128));
    EXPECT_EQ(p.pcttmp2.Pixel(250, row1000), kWhite);  // beyond the pulse view: still white
}

TEST(AnalysisChartTest, WithoutTheOutlierPassThePicturesKeepTheirColours) {
    WorkingState state = DenseSeries(51);
    state.RpmCeiling = 1000;
    const SpeedChartBackground background = BuildSpeedChartBackground(state, 7620, 3780);
    Pictures p;
    p.pct.SetBackColor(Rgb(224, 224, 224));
    // With 51 pulses and a 1000 rpm ceiling the draw reports false, and neither pct's back colour
    // nor its pixels change.
    EXPECT_FALSE(DrawAnalysisChart(p.Charts(), state, background));
    EXPECT_TRUE(p.pct2.calls.empty());
    EXPECT_EQ(p.pct.BackColor(), Rgb(224, 224, 224));
    EXPECT_EQ(p.pct.Pixel(300, 200), Rgb(224, 224, 224));
}

TEST(RedrawTest, RestoresTheBackgroundAndDrawsTheBlueCurve) {
    WorkingState state = DenseSeries();
    // Every pulse except the first, whose speed is 0, is set to 3000 rpm, so the curve is flat.
    for (float& rpm : state.PulseRpm) rpm = rpm == 0 ? 0.0f : 3000.0f;
    Pictures p;
    p.pcttmp.SetBackColor(Rgb(224, 224, 224));
    p.pct.SetScaleMode(ScaleMode::Pixels);
    p.pct.SetBackColor(kLightRed);  // a stale curve and background
    p.pct.SetForeColor(kGrey);
    MainWindowVars vars;
    // Markers at 2 s and 6 s of the 11.98 s axis.
    const double w = 7620 / 11.98;
    const StretchSampling s = SampleStretchAndRedraw(p.pct, p.pcttmp, state, vars, 2 * w, 6 * w);
    EXPECT_EQ(s.pointsText, "20");
    EXPECT_EQ(vars.PointCount, 20);
    EXPECT_EQ(state.CurveLast, 100);

    ASSERT_GE(p.pct.calls.size(), 3u);
    // The copy from pcttmp comes just before the single Point and the 101 LineTo calls, so it is
    // the 103rd call from the end.
    EXPECT_EQ(p.pct.calls[p.pct.calls.size() - 103].op, Op::Copy);
    EXPECT_EQ(p.pct.calls[p.pct.calls.size() - 103].source, &p.pcttmp);
    const auto point = p.pct.CallsOf(Op::Point);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].x1, state.CurvePoints[0].x);
    EXPECT_EQ(point[0].color, kGrey);  // the chart's text colour
    const auto curve = p.pct.CallsOf(Op::LineTo);
    ASSERT_EQ(curve.size(), 101u);
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_EQ(curve[i].x2, state.CurvePoints[i].x);
        EXPECT_EQ(curve[i].y2, state.CurvePoints[i].y);
        EXPECT_EQ(curve[i].color, kBlue);
    }
    // 3000 of 4000 rpm is row 248 - 186 = 62 from 2 s (x 84) to 6 s (x 252).
    EXPECT_EQ(p.pct.Pixel(170, 62), kBlue);
    // Off the curve, below it or past the 6 s marker, the pixels show pcttmp's grey back colour
    // copied over the stale red.
    EXPECT_EQ(p.pct.Pixel(170, 100), Rgb(224, 224, 224));
    EXPECT_EQ(p.pct.Pixel(400, 62), Rgb(224, 224, 224));

    // Before the start-up has drawn the charts nothing is drawn or computed.
    state.ChartsReady = false;
    // CurveLast is reset to 0 first, so a 0 afterwards shows that Redraw computed no curve.
    state.CurveLast = 0;
    FakeCanvas pct(508, 252, 2);
    EXPECT_FALSE(Redraw(pct, p.pcttmp, state, vars));
    EXPECT_TRUE(pct.calls.empty());
    EXPECT_EQ(state.CurveLast, 0);
}

// The whole chart flow of an analysis on a simulated run: the curve is blue on the chart, the
// signal view shows the samples before the pulse under the marker, the pulse view its bars.
TEST(AnalysisChartTest, SimulatedRunThroughTheWholeChartFlow) {
    SimulatedAnalysis sim = AnalyseSimulatedRun();
    ASSERT_TRUE(sim.ok()) << sim.error;
    WorkingState& state = sim.state;
    MainWindowVars& vars = sim.vars;
    const SimulationResult& run = sim.run;
    Pictures p;

    BeginAnalysisChart(p.pct);
    EXPECT_TRUE(DrawAnalysisChart(p.Charts(), state, sim.analysis.background));
    vars.PointCount = 0;
    const double t = state.PulseTime[static_cast<std::size_t>(state.PulseCount) - 1];
    // The run's throttle times in seconds are scaled to twips across the chart, which spans t, the
    // last pulse's time.
    const double from = run.throttleFrom * 7620 / t;
    const double to = run.throttleTo * 7620 / t;
    SampleStretchAndRedraw(p.pct, p.pcttmp, state, vars, from, to);
    ASSERT_EQ(state.CurveLast, 100);
    const double marker = (from + to) / 2;
    const std::string tag = DrawSignal(p.picture3, state, 0, marker, false, "");
    DrawPulseBars(p.pct4, p.pcttmp2, state, 0, marker);

    const ChartPoint mid = state.CurvePoints[50];
    EXPECT_EQ(
        p.pct.Pixel(static_cast<int>(RoundHalfEven(mid.x)), static_cast<int>(RoundHalfEven(mid.y))),
        kBlue);
    const int pulse = *PulseAtMarker(state, marker);
    // The signal tag is the pulse's sample index less 80, formatted as a single-precision number.
    EXPECT_EQ(tag, FormatSingle(state.PulseSample[static_cast<std::size_t>(pulse)] - 80));
    // The pulse starts 24 pixels into the view: the trace leaves the quiet middle there.
    int black = 0;
    // Black pixels in column 24 of the signal view, where the pulse starts; at least one must be
    // found.
    for (int y = 0; y < p.picture3.Height(); ++y) black += p.picture3.Pixel(24, y) == 0;
    EXPECT_GT(black, 0);
    int green = 0;
    // Green pixels along the row three above the pulse view's bottom; more than 40 of its 229
    // columns must be green.
    for (int x = 0; x < p.pct4.Width(); ++x)
        green += p.pct4.Pixel(x, p.pct4.Height() - 3) == 0x00FF00u;
    EXPECT_GT(green, 40);
}

}  // namespace
}  // namespace torqvista
