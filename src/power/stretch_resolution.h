#pragma once
// Whether the power and torque of a stretch can be trusted at the speed chart's resolution. The
// stretch's points are placed on the chart's pixel columns, so their times are rounded to the
// chart's time quantum (the view's seconds per pixel); when that quantum is too coarse for the
// 0.2-s steps between the points, the curve's slope and with it the power and torque go wrong.

#include <optional>

#include "analysis/speed_chart_geometry.h"
#include "analysis/stretch_sampling.h"
#include "base/working_state.h"
#include "power/power_computation.h"

namespace torqvista {

// A quantum at or below which the maxima stay within 1 % of the finely placed stretch's, for
// stretches of 2 to 15 s (found with simulated runs over every placement of the pixel grid).
inline constexpr double kFineTimeQuantum = 0.01;
// A quantum from which the rounding moves the maxima by more than 1 % for stretches of every
// length (four pixels or fewer between points): too coarse without further check.
inline constexpr double kCoarseTimeQuantum = 0.05;
// The quantum of the finely placed stretch the results are compared with.
inline constexpr double kReferenceTimeQuantum = 0.001;
// Maxima further apart than this from the finely placed stretch's are wrong.
inline constexpr double kResolutionTolerance = 0.01;
// A stretch with more points than this is not recomputed for the comparison (its smoothing alone
// takes long); on a chart coarser than kFineTimeQuantum it counts as too coarse.
inline constexpr int kMostComparedPoints = 2000;

struct ResolutionCheck {
    bool tooCoarse = false;
    // How far the maxima lie from the finely placed stretch's (relative), when it was computed.
    std::optional<double> powerDeviation;
    std::optional<double> torqueDeviation;
};

// Checks the results in `state` (the power computed from the stretch `sampling` on the state's
// chart view): fine up to kFineTimeQuantum, too coarse from kCoarseTimeQuantum, and in between
// compared with the same stretch placed at kReferenceTimeQuantum and computed with the same
// inputs. Reads the state only.
ResolutionCheck CheckStretchResolution(const WorkingState& state, const StretchSampling& sampling,
                                       int pointCount, const VehicleInputs& inputs,
                                       std::optional<double> correctionFactor = std::nullopt,
                                       const SpeedChartGeometry& geometry = kSpeedChartGeometry);

}  // namespace torqvista
