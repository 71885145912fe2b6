#pragma once
// The evaluated stretch of the speed chart: sampling speed points between the two range markers
// and smoothing them into the 101-point curve that the power computation reads.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/speed_chart_axis.h"
#include "analysis/speed_chart_geometry.h"
#include "base/working_state.h"

namespace torqvista {

struct StretchSampling {
    float from = 0;          // tA, seconds
    float to = 0;            // tB, seconds (tA <= tB)
    std::string pointsText;  // the number of points as written into the hidden box Text1
    double points = 0;       // that number as read back from the box
    double step = 0;         // seconds between the sampling times
};

// Marker offsets in twips from the chart's left edge (either order) to the stretch's times.
StretchSampling SampleStretch(WorkingState& state, MainWindowVars& vars, double marker1Twips,
                              double marker2Twips,
                              const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The same sampling for two times given directly (either order).
StretchSampling SampleStretchBetween(WorkingState& state, MainWindowVars& vars, float time1,
                                     float time2,
                                     const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The stretch's ordered times, its number of points (through the hidden box's text) and the step
// between its sampling times, for two times in either order.
StretchSampling StretchTimes(float time1, float time2);

// The sampled points of a stretch on the given time axis, from the valid pulse speeds of `state`:
// what SampleStretchBetween stores as RpmPoints and PointCount, into the given arrays.
void SampleStretchPoints(const WorkingState& state, const SpeedChartAxis& axis,
                         const StretchSampling& sampling, std::vector<ChartPoint>& points,
                         std::int16_t& pointCount, std::vector<float>& window);

// The curve computation of the chart's redraw: CurvePoints (101 B-spline points of RpmPoints),
// CurveTime, CurveRpm and CurveLast = 100. Does nothing before the charts are ready; returns
// whether it ran.
bool ComputeSpeedCurve(WorkingState& state, const MainWindowVars& vars,
                       const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The B-spline order for a number of sampled points: round half to even of count / 1.1.
int CurveOrder(int pointCount);

// The time of the chart's right edge: the last pulse's time (0 without pulses).
float ChartEndTime(const WorkingState& state);

}  // namespace torqvista
