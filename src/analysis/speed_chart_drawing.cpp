/*
 * Draws the speed chart's background and curve in a fixed order. The analysis step draws the
 * grids, time lines and spread columns, then copies pct into pcttmp and pct4 into pcttmp2. Each
 * redraw restores pct from pcttmp, which erases the previous curve, and draws the curve in pixels
 * over it. Redraw first computes the curve through ComputeSpeedCurve, and the SampleStretch
 * wrappers resample RpmPoints and then redraw. The scale mode is shared canvas state, so each
 * switch to twips here is followed by a return to pixels.
 */
#include "analysis/speed_chart_drawing.h"

#include <cstdint>

#include "analysis/rpm_grid.h"
#include "base/colors.h"

namespace torqvista {
namespace {

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kTimeGridColor = Rgb(192, 192, 192);
constexpr std::uint32_t kHighSpreadColor = Rgb(255, 192, 192);
constexpr std::uint32_t kLowSpreadColor = Rgb(192, 255, 192);
constexpr std::uint32_t kCurveColor = 0x00FF0000u;

// The whole picture of `source` onto `destination`: the size passed is the source's outer size
// in twips, larger than either picture, and the copy is cut to both.
void CopyWhole(ChartCanvas& destination, const ChartCanvas& source, std::uint32_t operation) {
    destination.BlockCopy(source, static_cast<std::int64_t>(source.OuterWidthTwips()),
                          static_cast<std::int64_t>(source.OuterHeightTwips()), operation);
}

// The time grid and the spread columns, in twips; the speed grid left the chart in pixels.
void DrawBackgroundLines(ChartCanvas& pct, const SpeedChartBackground& background) {
    // The spread and time-grid coordinates are in twips, so the mode must change before drawing.
    // The return to pixels at the end is the scale the curve is drawn in.
    pct.SetScaleMode(ScaleMode::Twips);
    const double h = pct.OuterHeightTwips();
    pct.SetLinePattern(LinePattern::Dotted);
    for (const double x : background.timeGridX) pct.Line(x, h, x, 0, kTimeGridColor);
    pct.SetLinePattern(LinePattern::Solid);
    for (const SpreadColumn& column : background.spreads) {
        pct.Line(column.x, h, column.x, column.high, kHighSpreadColor);
        // Both lines start at the bottom, so where they overlap, the green low line, drawn second,
        // covers the pink one.
        pct.Line(column.x, h, column.x, column.low, kLowSpreadColor);
    }
    pct.SetScaleMode(ScaleMode::Pixels);
}

}  // namespace

void BeginAnalysisChart(ChartCanvas& pct) {
    pct.Clear();
    pct.SetScaleMode(ScaleMode::Twips);
}

void EndAnalysisWithTooFewPulses(ChartCanvas& pct) {
    pct.Clear();
    pct.SetScaleMode(ScaleMode::Pixels);
}

bool DrawAnalysisChart(const AnalysisCharts& charts, const WorkingState& state,
                       const SpeedChartBackground& background) {
    // Whitening comes before any grid is drawn, so the grids land on white.
    const bool whiten = OutlierPassRuns(state.PulseCount);
    if (whiten) {
        charts.pct.SetBackColor(kWhite);
        charts.pct2.SetBackColor(kWhite);
        charts.pct4.SetBackColor(kWhite);
    }
    DrawRpmGrid(charts.pct, charts.pct4, state.RpmCeiling);
    DrawBackgroundLines(charts.pct, background);
    // The copies must follow all background drawing, because pcttmp is what each later curve
    // redraw restores.
    CopyWhole(charts.pcttmp, charts.pct, kSrcCopy);
    CopyWhole(charts.pcttmp2, charts.pct4, kSrcCopy);
    return whiten;
}

void DrawViewBackground(ChartCanvas& pct, ChartCanvas& pcttmp, const WorkingState& state,
                        const SpeedChartBackground& background) {
    DrawSpeedChartGrid(pct, state.RpmCeiling);
    DrawBackgroundLines(pct, background);
    CopyWhole(pcttmp, pct, kSrcCopy);
}

bool Redraw(ChartCanvas& pct, const ChartCanvas& pcttmp, WorkingState& state,
            const MainWindowVars& vars, const SpeedChartGeometry& geometry) {
    if (!ComputeSpeedCurve(state, vars, geometry)) return false;
    DrawSpeedCurve(pct, pcttmp, state);
    return true;
}

void DrawSpeedCurve(ChartCanvas& pct, const ChartCanvas& pcttmp, const WorkingState& state) {
    if (!state.ChartsReady || state.CurvePoints.empty()) return;
    CopyWhole(pct, pcttmp, kSrcCopy);
    const ChartPoint& first = state.CurvePoints.front();
    // The dot marks the first point; the loop's first LineTo then goes to that same point.
    pct.Point(first.x, first.y);
    for (const ChartPoint& point : state.CurvePoints) pct.LineTo(point.x, point.y, kCurveColor);
}

StretchSampling SampleStretchAndRedraw(ChartCanvas& pct, const ChartCanvas& pcttmp,
                                       WorkingState& state, MainWindowVars& vars,
                                       double limit1OffsetTwips, double limit2OffsetTwips,
                                       const SpeedChartGeometry& geometry) {
    StretchSampling sampling =
        SampleStretch(state, vars, limit1OffsetTwips, limit2OffsetTwips, geometry);
    // The sampling is returned even when Redraw does nothing because the charts are not ready;
    // RpmPoints and PointCount are updated either way.
    Redraw(pct, pcttmp, state, vars, geometry);
    return sampling;
}

StretchSampling SampleStretchBetweenAndRedraw(ChartCanvas& pct, const ChartCanvas& pcttmp,
                                              WorkingState& state, MainWindowVars& vars,
                                              float time1, float time2,
                                              const SpeedChartGeometry& geometry) {
    StretchSampling sampling = SampleStretchBetween(state, vars, time1, time2, geometry);
    Redraw(pct, pcttmp, state, vars, geometry);
    return sampling;
}

}  // namespace torqvista
