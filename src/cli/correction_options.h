#pragma once
// analyse --correction NAME and --humidity PERCENT: the atmospheric correction by a named
// standard. The default, sae-j1349 without a humidity, is the window's own computation.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "power/correction_standards.h"
#include "power/power_computation.h"

namespace torqvista::cli {

struct CorrectionOptions {
    std::string standard = "sae-j1349";
    std::string humidity;
};

void AddCorrectionOptions(CLI::App* cmd, CorrectionOptions& options);

struct ChosenCorrection {
    const CorrectionFormula* formula = nullptr;
    std::optional<double> humidity;
    std::optional<double> factor;  // nullopt when the weather gives none
    bool own = true;               // the window's own computation: ComputePower takes no factor
    std::string refusal;           // why the weather gives no factor; empty when it gives one
};

// Reads the options against the vehicle's temperature and pressure boxes. Throws a
// CLI::ValidationError for a humidity that is not a percentage; weather beyond the standard's
// range comes back as a refusal.
ChosenCorrection ChooseCorrection(const CorrectionOptions& options, const VehicleInputs& vehicle);

// The JSON "correction" object: standard, factor, humidity, the pressure used and the source.
nlohmann::ordered_json CorrectionJson(const ChosenCorrection& chosen, const VehicleInputs& vehicle);

}  // namespace torqvista::cli
