/*
 * Ties the power computation to its chart. RunPowerUpdate computes first, then raises the axis
 * tops for the references, draws grid, reference curves, the run's curves, maximum texts,
 * correction label and legend, and returns the texts it built. The grid and every curve read the
 * tops left by ComputePower and CoverReferences, so that order is kept.
 */
#include "power/power_update.h"

#include "power/comparison_chart.h"
#include "power/results_table.h"

namespace torqvista {

PowerUpdateResult RunPowerUpdate(WorkingState& state, ChartCanvas& S, Trans& trans,
                                 const PowerUpdateInputs& inputs) {
    PowerUpdateResult result;
    // A computation that stops leaves the state it reached; the chart shows that.
    result.power = ComputePower(state, inputs.vehicle, inputs.correctionFactor);
    // Runs before the grid is drawn, so the grid and all curves share the raised tops.
    CoverReferences(state, inputs.references);
    S.SetBackColor(power_chart_colors::kBackground);
    DrawPowerChartGrid(S, state.PowerScale, state.TorqueScale, state.RpmScale, inputs.version);
    // The run itself is drawn last, over the references.
    if (!inputs.references.empty())
        DrawReferenceCurves(S, inputs.references, state.PowerScale, state.TorqueScale,
                            state.RpmScale);
    DrawPowerCurves(S, state);
    result.recordText = BuildResultsRecordText(state, inputs.decimalSeparator);
    result.maxPowerText = MaxPowerText(trans, inputs.vehicle.unit, state);
    result.maxTorqueText = MaxTorqueText(trans, state);
    DrawMaximumTexts(S, result.maxPowerText, result.maxTorqueText);
    if (!inputs.correctionLabel.empty()) DrawCorrectionLabel(S, inputs.correctionLabel);
    result.legend = DrawReferenceLegend(S, inputs.references, state);
    return result;
}

std::optional<PowerUpdateResult> ChoosePowerUnit(WorkingState& state, ChartCanvas& S, Trans& trans,
                                                 const PowerUpdateInputs& inputs) {
    // Without an open recording nothing is computed or drawn.
    if (state.RecordingPath.empty()) return std::nullopt;
    return RunPowerUpdate(state, S, trans, inputs);
}

}  // namespace torqvista
