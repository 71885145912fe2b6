#pragma once
// What the analysis and the evaluated stretch draw on the speed chart `pct`: the background (speed
// grid, one-second time grid, the spread of the pulse speeds per 2-pixel column) kept in `pcttmp`
// with the pulse view's grid kept in `pcttmp2`, and the blue curve drawn over the restored
// background.
//
// Offsets are the markers' left edges minus pct's left edge, in twips.

#include "analysis/pulse_detection.h"
#include "analysis/speed_chart_geometry.h"
#include "analysis/stretch_sampling.h"
#include "base/chart_canvas.h"
#include "base/working_state.h"

namespace torqvista {

// The five pictures of the analysis's chart step.
struct AnalysisCharts {
    ChartCanvas& pct;      // speed chart
    ChartCanvas& pct2;     // power chart (whitened with the others)
    ChartCanvas& pct4;     // pulse view
    ChartCanvas& pcttmp;   // hidden copy of the speed chart's background
    ChartCanvas& pcttmp2;  // hidden copy of the pulse view's grid
};

// Before the detection: clears the speed chart and puts it in the twips scale.
void BeginAnalysisChart(ChartCanvas& pct);

// After a detection with too few pulses: clears the speed chart and returns it to the pixel scale
// in which the curve is drawn (the kept background and results stay).
void EndAnalysisWithTooFewPulses(ChartCanvas& pct);

// The chart step of a successful analysis (AnalyseRecording returned Done with `background`):
// whitens pct, pct2 and pct4 when the outlier pass ran, draws the speed grids up to RpmCeiling,
// the time grid and the spread columns in twips, returns pct to the pixel scale and copies pct
// into pcttmp and pct4 into pcttmp2. Returns whether the pictures were whitened, so that the
// window whitens the results grid's cells too.
bool DrawAnalysisChart(const AnalysisCharts& charts, const WorkingState& state,
                       const SpeedChartBackground& background);

// After the view changed (ChartView): redraws the speed grid and the background of the new view
// (from BuildSpeedChartBackground) on the speed chart and keeps a copy in pcttmp; the curve is
// then drawn over it by Redraw.
void DrawViewBackground(ChartCanvas& pct, ChartCanvas& pcttmp, const WorkingState& state,
                        const SpeedChartBackground& background);

// Restores the background from pcttmp, computes the 101-point curve (CurvePoints, CurveTime,
// CurveRpm, CurveLast = 100) and draws it in blue from a dot at its first point. Does nothing
// before the charts are ready; returns whether it ran.
bool Redraw(ChartCanvas& pct, const ChartCanvas& pcttmp, WorkingState& state,
            const MainWindowVars& vars, const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The drawing part of Redraw alone, for a curve computed elsewhere (CurvePoints): restores the
// background from pcttmp and draws the curve in blue from a dot at its first point.
void DrawSpeedCurve(ChartCanvas& pct, const ChartCanvas& pcttmp, const WorkingState& state);

// Samples the stretch between the range markers and redraws.
StretchSampling SampleStretchAndRedraw(ChartCanvas& pct, const ChartCanvas& pcttmp,
                                       WorkingState& state, MainWindowVars& vars,
                                       double limit1OffsetTwips, double limit2OffsetTwips,
                                       const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The same for the stretch between two times (either order), as the markers' times give it.
StretchSampling SampleStretchBetweenAndRedraw(
    ChartCanvas& pct, const ChartCanvas& pcttmp, WorkingState& state, MainWindowVars& vars,
    float time1, float time2, const SpeedChartGeometry& geometry = kSpeedChartGeometry);

}  // namespace torqvista
