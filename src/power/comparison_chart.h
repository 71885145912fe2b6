#pragma once
// The references of a comparison over the power chart: each in its own colour, power solid and
// torque dashed, under the current run, with a legend naming each in the lower left corner, away
// from the maximum texts at the top and the watermark at the bottom. The tops grow to cover
// every drawn curve, by the computation's own rules.

#include <optional>
#include <vector>

#include "base/chart_canvas.h"
#include "base/pointer_readout.h"
#include "base/working_state.h"
#include "comparison/comparison.h"
#include "power/power_chart.h"

namespace torqvista {

// Dashes of the references' torque curves, in twips: 8 pixels drawn, 5 left out.
inline constexpr double kDashOnTwips = 120;
inline constexpr double kDashOffTwips = 75;

// The legend: a row per reference, a sample line of its colour and its name in black. It stands
// in the first of four corners that the curves cross least: lower left (the last row just above
// the watermark), lower right, then upper left and upper right below the maximum texts.
inline constexpr int kLegendLeft = 30;       // pixels, clear of the torque numbers
inline constexpr int kLegendRight = 36;      // pixels from the right edge, clear of the power's
inline constexpr int kLegendRowHeight = 13;  // pixels
inline constexpr int kLegendSampleLength = 18;
inline constexpr int kLegendBottomGap = 36;  // from the bottom edge to the last row's top
inline constexpr int kLegendTop = 52;        // below the maximum texts and the correction's name
inline constexpr int kLegendCharWidth = 7;   // a name's character, wide enough for the face

// Raises the state's power, torque and engine-speed tops so that the references' curves fit,
// each top as the computation makes it from its highest value; tops already higher stay.
void CoverReferences(WorkingState& state, const std::vector<DrawnCurveSet>& references);

// The references' curves for the tops P, T and R, in twips, power solid and torque dashed; the
// canvas is left in twips with solid lines. A point whose position cannot be computed is left
// out and the curve goes on from the next.
void DrawReferenceCurves(ChartCanvas& S, const std::vector<DrawnCurveSet>& references, double P,
                         double T, double R);

// The legend rows in the regular face, in the corner the curves drawn (the references' and the
// current run's in `state`, for its tops) cross least; the face is left bold. Nothing without
// references. Where it stands.
std::optional<PixelRect> DrawReferenceLegend(ChartCanvas& S,
                                             const std::vector<DrawnCurveSet>& references,
                                             const WorkingState& state);

// The chart of the references alone (the tool's compare command): cleared to white, the grid
// for tops that cover every curve, the curves and the legend.
void DrawComparisonChart(ChartCanvas& S, const std::vector<DrawnCurveSet>& references,
                         const ProgramVersion& version);

}  // namespace torqvista
