#include "analysis/stretch_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    return static_cast<int>(RoundHalfEven(static_cast<double>(pointCount) / 1.1));
}

StretchSampling SampleStretch(WorkingState& state, MainWindowVars& vars, double marker1Twips,
                              double marker2Twips, const SpeedChartGeometry& geometry) {
    const double lastTime = ChartEndTime(state);
    const double w = geometry.outerWidthTwips;
    const auto time1 = static_cast<float>(lastTime * marker1Twips / w);
    const auto time2 = static_cast<float>(lastTime * marker2Twips / w);
    return SampleStretchBetween(state, vars, time1, time2, geometry);
}

StretchSampling SampleStretchBetween(WorkingState& state, MainWindowVars& vars, float time1,
                                     float time2, const SpeedChartGeometry& geometry) {
    state.RpmPoints.assign(1, ChartPoint{});
    vars.PointCount = 0;

    StretchSampling sampling;
    float tA = time1;
    float tB = time2;
    if (tB < tA) std::swap(tA, tB);
    sampling.from = tA;
    sampling.to = tB;

    const float span = tB - tA;
    const double points = RoundHalfEven(static_cast<double>(span) / 0.2);
    // The count goes through the hidden box's text and is read back from it. Printed from the
    // double itself: a count beyond any integer type (an endless stretch) stays defined.
    char text[512];
    std::snprintf(text, sizeof text, "%.0f", points);
    sampling.pointsText = text;
    const double pointsRead = ReadNumber(sampling.pointsText);
    sampling.step =
        (pointsRead - 1.0 == 0.0) ? 0.0 : static_cast<double>(span) / (pointsRead - 1.0);

    const auto count = static_cast<std::size_t>(state.PulseCount);
    const std::size_t usable =
        std::min({count, state.PulseTime.size(), state.PulseRpm.size(), state.PulseValid.size()});
    const double lastTime = ChartEndTime(state);
    const double sw = geometry.clientWidthPixels;
    const double sh = geometry.clientHeightPixels;
    double acc = 0;
    std::vector<float>& window = state.RpmWindow;
    for (std::size_t i = 0; i < usable; ++i) {
        const float time = state.PulseTime[i];
        if (time >= tA && static_cast<double>(time) > static_cast<double>(tA) + acc) {
            window.clear();
            const std::size_t first = i >= kWindowReach ? i - kWindowReach : 0;
            const std::size_t last = std::min(usable - 1, i + kWindowReach);
            for (std::size_t k = first; k <= last; ++k) {
                if (state.PulseValid[k]) window.push_back(state.PulseRpm[k]);
            }
            float m = 0.0f;
            if (!window.empty()) {
                std::sort(window.begin(), window.end());
                m = TrimmedMeanOfSorted(window);
            }
            // A zero time axis or ceiling makes the division fail; that coordinate stays 0.
            ChartPoint point;
            if (lastTime != 0.0) point.x = RoundHalfEven(sw / lastTime * time);
            if (auto y = AxisFromBottom(m, state.RpmCeiling, sh)) point.y = *y;
            const auto index = static_cast<std::size_t>(vars.PointCount);
            if (state.RpmPoints.size() < index + 1) state.RpmPoints.resize(index + 1);
            state.RpmPoints[index] = point;
            // PointCount is 16-bit: at its top the count cannot grow and the last point is
            // overwritten, as a failing increment leaves it.
            if (vars.PointCount < INT16_MAX) ++vars.PointCount;
            acc = acc + sampling.step;
        }
        if (time > tB) break;
    }
    return sampling;
}

bool ComputeSpeedCurve(WorkingState& state, const MainWindowVars& vars,
                       const SpeedChartGeometry& geometry) {
    if (!state.ChartsReady) return false;
    state.CurvePoints.assign(kCurveLast + 1, ChartPoint{});
    BSplineCurve(state.RpmPoints, CurveOrder(vars.PointCount), state.CurvePoints);

    const double lastTime = ChartEndTime(state);
    const double sw = geometry.clientWidthPixels;
    const double sh = geometry.clientHeightPixels;
    state.CurveTime.assign(kCurveLast + 1, 0.0f);
    state.CurveRpm.assign(kCurveLast + 1, 0.0f);
    for (int i = 0; i <= kCurveLast; ++i) {
        const ChartPoint& p = state.CurvePoints[static_cast<std::size_t>(i)];
        state.CurveTime[static_cast<std::size_t>(i)] = static_cast<float>(p.x / sw * lastTime);
        state.CurveRpm[static_cast<std::size_t>(i)] =
            static_cast<float>((sh - p.y) / sh * state.RpmCeiling);
    }
    state.CurveLast = kCurveLast;
    return true;
}

}  // namespace torqvista
