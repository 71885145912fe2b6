#pragma once
// The power update: the one entry point that recomputes power and torque and redraws their
// chart and table (the Click of the hidden button MyButton6). Every step goes on past a failure
// of the step before.

#include <optional>
#include <string>

#include "base/chart_canvas.h"
#include "base/pointer_readout.h"
#include "base/working_state.h"
#include "comparison/comparison.h"
#include "power/power_chart.h"
#include "power/power_computation.h"
#include "translation/trans.h"

namespace torqvista {

struct PowerUpdateInputs {
    VehicleInputs vehicle;        // the boxes' texts and Combo1's list position
    char decimalSeparator = '.';  // the user's, for the record text
    ProgramVersion version;       // for the watermark
    // A named standard's correction factor (the command-line tool's); the window uses its own.
    std::optional<double> correctionFactor = std::nullopt;
    // The correction the chart names when it is not the program's own (CorrectionLabel).
    std::string correctionLabel = {};
    // The comparison's shown references, power in the vehicle's unit; none draws the chart as
    // it always was.
    std::vector<DrawnCurveSet> references = {};
};

struct PowerUpdateResult {
    PowerResult power;                // how far the computation came; drawing goes on either way
    std::string recordText;           // for CoolGrid11's DataSource; at least the header
    std::string maxPowerText;         // as drawn on the chart, e.g. "Max kW:137@5600"
    std::string maxTorqueText;        // e.g. "Max Nm:245@4200"
    std::optional<PixelRect> legend;  // where the references' legend stands, if any
};

// Computes (ComputePower), raises the tops to cover the references, clears the canvas to white,
// draws the grid for the new axis tops, the references' curves and then the two curves of the
// run over them, builds the record text and draws the two maximum texts in bold and the
// references' legend.
PowerUpdateResult RunPowerUpdate(WorkingState& state, ChartCanvas& S, Trans& trans,
                                 const PowerUpdateInputs& inputs);

// Combo1's Click: the update when a recording is open, otherwise nothing (nullopt).
std::optional<PowerUpdateResult> ChoosePowerUnit(WorkingState& state, ChartCanvas& S, Trans& trans,
                                                 const PowerUpdateInputs& inputs);

}  // namespace torqvista
