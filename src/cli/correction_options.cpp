/*
 * Turns the --correction and --humidity options into a chosen atmospheric correction and the JSON
 * that reports it. AddCorrectionOptions registers both options and limits the standard to the
 * names in the formula table. ChooseCorrection looks up the formula, reads the humidity and asks
 * CheckCorrection for the factor at the vehicle's temperature and pressure. CorrectionJson then
 * writes the choice, working out the pressure used again from the same boxes. ChooseCorrection
 * must run first, because CorrectionJson dereferences the formula pointer that it sets.
 */
#include "cli/correction_options.h"

#include <vector>

#include "base/numbers.h"
#include "cli/commands.h"
#include "cli/json_numbers.h"

namespace torqvista::cli {

void AddCorrectionOptions(CLI::App* cmd, CorrectionOptions& options) {
    std::vector<std::string> names;
    // The accepted names come from the formula table itself, so any other standard is refused
    // while the command line is parsed.
    for (const auto& formula : CorrectionFormulas()) names.emplace_back(formula.name);
    cmd->add_option("--correction", options.standard,
                    "Atmospheric correction standard (sae-j1349 is the window's own factor)")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
    cmd->add_option("--humidity", options.humidity,
                    "Relative humidity in percent: the dry-air pressure for the standards that "
                    "use it");
}

ChosenCorrection ChooseCorrection(const CorrectionOptions& options, const VehicleInputs& vehicle) {
    ChosenCorrection chosen;
    chosen.formula = FindCorrectionFormula(options.standard);
    // A struct filled without the parser's check can still name an unknown standard, so a null
    // lookup is reported as a usage error.
    if (chosen.formula == nullptr) {
        throw CLI::ValidationError("--correction", "unknown standard \"" + options.standard + "\"");
    }
    // An empty text means no humidity was given, so chosen.humidity stays nullopt and is passed on
    // that way.
    if (!options.humidity.empty()) {
        const auto humidity = ReadHumidityPercent(options.humidity);
        if (!humidity) {
            throw CLI::ValidationError("--humidity", "must be a percentage from 0 to 100");
        }
        chosen.humidity = *humidity;
    }
    // The weather as the window's boxes read it.
    const double celsius = ReadNumber(vehicle.temperature);
    const double pressure = ReadNumber(vehicle.pressure);
    // Weather outside the standard's range does not throw; the outcome carries no factor and gives
    // the reason instead.
    const CorrectionOutcome outcome =
        CheckCorrection(*chosen.formula, celsius, pressure, chosen.humidity);
    chosen.factor = outcome.factor;
    chosen.own = outcome.own;
    chosen.refusal = outcome.reason;
    return chosen;
}

nlohmann::ordered_json CorrectionJson(const ChosenCorrection& chosen,
                                      const VehicleInputs& vehicle) {
    const double celsius = ReadNumber(vehicle.temperature);
    const double pressure = ReadNumber(vehicle.pressure);
    // A factor the weather does not give, and a humidity not given, are left out.
    nlohmann::ordered_json out = {{"standard", chosen.formula->name}};
    if (chosen.factor) out["factor"] = JsonDouble(*chosen.factor);
    if (chosen.humidity) out["humidity"] = JsonDouble(*chosen.humidity);
    out["pressure_used"] =
        JsonDouble(CorrectionPressure(*chosen.formula, celsius, pressure, chosen.humidity));
    out["source"] = chosen.formula->source;
    return out;
}

}  // namespace torqvista::cli
