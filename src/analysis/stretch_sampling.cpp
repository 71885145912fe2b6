/*
 * Turns the two range markers into a sampled stretch and a smoothed curve. SampleStretch maps the
 * marker twips to times through the current view. StretchTimes orders those times and derives the
 * point count and step. SampleStretchPoints walks the pulses, taking one trimmed-mean speed per
 * sampling time into RpmPoints and PointCount. ComputeSpeedCurve later fits a B-spline through
 * those points and converts its 101 points back to times and speeds.
 */
#include "analysis/stretch_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/speed_chart_axis.h"
#include "analysis/trimmed_mean.h"
#include "base/chart_mapping.h"
#include "base/numbers.h"
#include "power/b_spline.h"

namespace torqvista {

namespace {

constexpr int kCurveLast = 100;
constexpr int kWindowReach = 24;

}  // namespace

float ChartEndTime(const WorkingState& state) {
    const auto count = static_cast<std::size_t>(state.PulseCount);
    if (count == 0 || state.PulseTime.size() < count) return 0.0f;
    return state.PulseTime[count - 1];
}

int CurveOrder(int pointCount) {
    // Example: 50 points give 45.45, so the order is 45; 11 points give order 10.
    return static_cast<int>(RoundHalfEven(static_cast<double>(pointCount) / 1.1));
}

StretchSampling SampleStretch(WorkingState& state, MainWindowVars& vars, double marker1Twips,
                              double marker2Twips, const SpeedChartGeometry& geometry) {
    const SpeedChartAxis axis(state, geometry);
    const auto time1 = static_cast<float>(axis.TimeAtOffset(marker1Twips));
    const auto time2 = static_cast<float>(axis.TimeAtOffset(marker2Twips));
    return SampleStretchBetween(state, vars, time1, time2, geometry);
}

StretchSampling SampleStretchBetween(WorkingState& state, MainWindowVars& vars, float time1,
                                     float time2, const SpeedChartGeometry& geometry) {
    StretchSampling sampling = StretchTimes(time1, time2);
    SampleStretchPoints(state, SpeedChartAxis(state, geometry), sampling, state.RpmPoints,
                        vars.PointCount, state.RpmWindow);
    return sampling;
}

StretchSampling StretchTimes(float time1, float time2) {
    StretchSampling sampling;
    float tA = time1;
    float tB = time2;
    if (tB < tA) std::swap(tA, tB);
    sampling.from = tA;
    sampling.to = tB;

    const float span = tB - tA;
    // One point per 0.2 s: a 10 s stretch gives 50 points and a step of 10/49 s.
    const double points = RoundHalfEven(static_cast<double>(span) / 0.2);
    // The count goes through the hidden box's text and is read back from it. Printed from the
    // double itself: a count beyond any integer type (an endless stretch) stays defined.
    char text[512];
    std::snprintf(text, sizeof text, "%.0f", points);
    sampling.pointsText = text;
    sampling.points = ReadNumber(sampling.pointsText);
    // A single point would divide by zero, so its step is 0.
    sampling.step =
        (sampling.points - 1.0 == 0.0) ? 0.0 : static_cast<double>(span) / (sampling.points - 1.0);
    return sampling;
}

void SampleStretchPoints(const WorkingState& state, const SpeedChartAxis& axis,
                         const StretchSampling& sampling, std::vector<ChartPoint>& points,
                         std::int16_t& pointCount, std::vector<float>& window) {
    // The vector restarts with one zero point, which the first sampled point overwrites.
    points.assign(1, ChartPoint{});
    pointCount = 0;
    const float tA = sampling.from;
    const float tB = sampling.to;
    const auto count = static_cast<std::size_t>(state.PulseCount);
    const std::size_t usable =
        std::min({count, state.PulseTime.size(), state.PulseRpm.size(), state.PulseValid.size()});
    const double sh = axis.geometry().clientHeightPixels;
    double acc = 0;
    for (std::size_t i = 0; i < usable; ++i) {
        const float time = state.PulseTime[i];
        // A pulse is taken when it lies past the next sampling time tA + acc, and acc advances one
        // step per taken pulse. With tA 2 and step 0.2, the first pulse after 2.0 is taken, then
        // the first after 2.2. A gap wider than a step still advances acc only once.
        if (time >= tA && static_cast<double>(time) > static_cast<double>(tA) + acc) {
            window.clear();
            // The window reaches up to 24 pulses on each side, cut at the series ends, and keeps
            // only valid speeds.
            const std::size_t first = i >= kWindowReach ? i - kWindowReach : 0;
            const std::size_t last = std::min(usable - 1, i + kWindowReach);
            for (std::size_t k = first; k <= last; ++k) {
                if (state.PulseValid[k]) window.push_back(state.PulseRpm[k]);
            }
            float m = 0.0f;
            // With no valid pulse in reach, the speed stays 0.
            if (!window.empty()) {
                std::sort(window.begin(), window.end());
                // The window is sorted first because TrimmedMeanOfSorted expects sorted input.
                m = TrimmedMeanOfSorted(window);
            }
            // A zero time axis or ceiling makes the division fail; that coordinate stays 0.
            ChartPoint point;
            if (auto x = axis.PixelAtTime(time)) point.x = *x;
            if (auto y = AxisFromBottom(m, state.RpmCeiling, sh)) point.y = *y;
            const auto index = static_cast<std::size_t>(pointCount);
            if (points.size() < index + 1) points.resize(index + 1);
            points[index] = point;
            // PointCount is 16-bit: at its top the count cannot grow and the last point is
            // overwritten, as a failing increment leaves it.
            if (pointCount < INT16_MAX) ++pointCount;
            acc = acc + sampling.step;
        }
        // The check follows the sampling, so the first pulse past tB can still add a point before
        // the loop stops.
        if (time > tB) break;
    }
}

bool ComputeSpeedCurve(WorkingState& state, const MainWindowVars& vars,
                       const SpeedChartGeometry& geometry) {
    if (!state.ChartsReady) return false;
    // CurvePoints is sized to 101 before BSplineCurve writes into it.
    state.CurvePoints.assign(kCurveLast + 1, ChartPoint{});
    BSplineCurve(state.RpmPoints, CurveOrder(vars.PointCount), state.CurvePoints);

    const SpeedChartAxis axis(state, geometry);
    const double sh = geometry.clientHeightPixels;
    state.CurveTime.assign(kCurveLast + 1, 0.0f);
    state.CurveRpm.assign(kCurveLast + 1, 0.0f);
    for (int i = 0; i <= kCurveLast; ++i) {
        const ChartPoint& p = state.CurvePoints[static_cast<std::size_t>(i)];
        state.CurveTime[static_cast<std::size_t>(i)] = static_cast<float>(axis.TimeAtPixel(p.x));
        // Inverts the pixel mapping, with y counted from the top: y 124 of 248 under a 10000
        // ceiling gives 5000.
        state.CurveRpm[static_cast<std::size_t>(i)] =
            static_cast<float>((sh - p.y) / sh * state.RpmCeiling);
    }
    state.CurveLast = kCurveLast;
    return true;
}

}  // namespace torqvista
