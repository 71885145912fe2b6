/*
 * Judges whether the speed chart's time resolution is fine enough for the power results. An axis
 * that is too coarse, or too many compared points, is reported at once. Between the fine and
 * coarse limits, the stretch is resampled on a fine time axis and recomputed with the same vehicle
 * inputs and correction factor. The result is then compared with the run's by the peaks of power
 * and torque.
 */
#include "power/stretch_resolution.h"

#include <algorithm>
#include <cmath>

#include "analysis/speed_chart_axis.h"

namespace torqvista {
namespace {

// Relative difference of the two peaks: 137 against 140 gives 3 / 140, about 0.021; empty curves
// or a zero reference peak give no value.
std::optional<double> Deviation(const std::vector<float>& values,
                                const std::vector<float>& reference) {
    if (values.empty() || reference.empty()) return std::nullopt;
    const double value = *std::max_element(values.begin(), values.end());
    const double expected = *std::max_element(reference.begin(), reference.end());
    const double deviation = std::fabs(value - expected) / std::fabs(expected);
    if (!std::isfinite(deviation)) return std::nullopt;
    return deviation;
}

}  // namespace

ResolutionCheck CheckStretchResolution(const WorkingState& state, const StretchSampling& sampling,
                                       int pointCount, const VehicleInputs& inputs,
                                       std::optional<double> correctionFactor,
                                       const SpeedChartGeometry& geometry) {
    ResolutionCheck check;
    const SpeedChartAxis axis(state, geometry);
    // An axis that cannot be used, or one already fine enough, returns the check with its
    // defaults.
    if (!axis.usable() || axis.TimeQuantum() <= kFineTimeQuantum) return check;
    if (axis.TimeQuantum() >= kCoarseTimeQuantum || pointCount > kMostComparedPoints) {
        check.tooCoarse = true;
        return check;
    }
    // The same stretch on a fine time axis that starts at it; only the points' columns differ.
    WorkingState fine;
    fine.ChartsReady = true;
    fine.RpmCeiling = state.RpmCeiling;
    fine.ChartView.from = sampling.from;
    // The fine view spans one reference quantum per client pixel, starting at the stretch.
    fine.ChartView.to = sampling.from + kReferenceTimeQuantum * geometry.clientWidthPixels;
    MainWindowVars vars;
    SampleStretchPoints(state, SpeedChartAxis(fine, geometry), sampling, fine.RpmPoints,
                        vars.PointCount, fine.RpmWindow);
    ComputeSpeedCurve(fine, vars, geometry);
    // A fine run that stops leaves nothing to compare against, so the check keeps its defaults.
    if (!ComputePower(fine, inputs, correctionFactor).complete()) return check;
    check.powerDeviation = Deviation(state.PowerCurve, fine.PowerCurve);
    check.torqueDeviation = Deviation(state.TorqueCurve, fine.TorqueCurve);
    // Results that cannot be compared (no curve where the fine stretch has one) are wrong too.
    check.tooCoarse = !check.powerDeviation || !check.torqueDeviation ||
                      *check.powerDeviation > kResolutionTolerance ||
                      *check.torqueDeviation > kResolutionTolerance;
    return check;
}

}  // namespace torqvista
