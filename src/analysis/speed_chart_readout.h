#pragma once
// The values at the pointer on the speed chart: the time under the pointer on the chart's time
// axis and, within the evaluated stretch, the engine speed its curve gives there.

#include <optional>

#include "analysis/speed_chart_geometry.h"
#include "base/pointer_readout.h"
#include "base/working_state.h"
#include "translation/trans.h"

namespace torqvista {

// The guide and readout at the client pixel column xPixels of a chart whose client area is
// width × height pixels: "Čas: 12,34 s", then "Otáčky: 4520" where the stretch's curve reaches
// that time. nullopt before an analysis has drawn the chart or with the pointer off it.
std::optional<PointerReadout> PlanSpeedReadout(
    const WorkingState& state, double xPixels, int clientWidth, int clientHeight,
    char decimalSeparator, Trans& trans, const TextMeasure& measure,
    const SpeedChartGeometry& geometry = kSpeedChartGeometry);

}  // namespace torqvista
