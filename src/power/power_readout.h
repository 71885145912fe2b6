#pragma once
// The values at the pointer on the power chart: the engine speed under the pointer and, for each
// set of curves that reaches that speed, its power (in the unit chosen) and torque, read from the
// curves between their points. The current run comes first; references laid over the chart add
// their sets after it. Outside every set's speed range there is nothing to read and nothing is
// shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/pointer_readout.h"
#include "base/working_state.h"
#include "comparison/comparison.h"
#include "translation/trans.h"

namespace torqvista {

// One run's curves as the chart draws them.
struct CurveSet {
    std::string name;
    std::uint32_t powerColor = 0;
    std::uint32_t torqueColor = 0;
    std::vector<float> rpm;
    std::vector<float> power;   // the unit chosen
    std::vector<float> torque;  // Nm
};

// The chart's scales (the tops its curves were drawn for) and size.
struct PowerChartFrame {
    double clientWidthPixels = 0;
    double clientHeightPixels = 0;
    double outerWidthTwips = 0;
    double outerHeightTwips = 0;
    double rpmScale = 0;
    double powerScale = 0;
    double torqueScale = 0;
};

// The current run's curves in the chart's red and green, and the frame its chart was drawn with.
CurveSet CurrentRunCurves(const WorkingState& state);
// A comparison's reference as the readout reads it: named, in its one colour.
CurveSet ReferenceCurves(const DrawnCurveSet& reference);
PowerChartFrame PowerFrameOf(const WorkingState& state, double clientWidthPixels,
                             double clientHeightPixels, double outerWidthTwips,
                             double outerHeightTwips);

// The guide and readout at the client pixel column xPixels: "Otáčky: 4520", then for each set
// that reaches that speed "Výkon: 102,3 kW" and "Moment: 245,1 Nm" in its colours, or, for a
// named set among several, one line "name: 102,3 kW, 245,1 Nm" in its power colour. nullopt when no
// set reaches the speed, the pointer is off the chart or the chart has no scales.
// The box keeps off `keepClear` (the comparison's legend) as it keeps off the curves.
std::optional<PointerReadout> PlanPowerReadout(const std::vector<CurveSet>& sets,
                                               const PowerChartFrame& frame, double xPixels,
                                               const std::string& powerUnit, char decimalSeparator,
                                               Trans& trans, const TextMeasure& measure,
                                               const std::vector<PixelRect>& keepClear = {});

}  // namespace torqvista
