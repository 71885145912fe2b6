/*
 * Registers the --auto-stretch flag and its --run option, picks one of the runs
 * FindFullThrottleRuns reports for the analysed recording, and writes every run plus the chosen
 * one into the JSON stretch object. AddAutoStretchOptions fills the AutoStretchOptions that
 * ChooseAutoStretch later reads, and the AutoStretchChoice it returns is what AddAutoStretchJson
 * serialises.
 */
#include "cli/auto_stretch_options.h"

#include "cli/json_numbers.h"

namespace torqvista::cli {

void AddAutoStretchOptions(CLI::App* cmd, AutoStretchOptions& options,
                           const std::vector<CLI::Option*>& byHand) {
    auto* automatic = cmd->add_flag("--auto-stretch", options.enabled,
                                    "Find the full-throttle stretch from the pulses (the run "
                                    "with the largest speed rise)");
    // Each hand-given stretch option is excluded against the flag, so CLI11 refuses a command line
    // that gives the stretch and also asks for it to be found.
    for (CLI::Option* option : byHand) automatic->excludes(option);
    cmd->add_option("--run", options.run,
                    "With --auto-stretch: use the K-th run found (from 1) instead")
        ->check(CLI::Range(1, 1000000))
        ->needs(automatic);
}

std::optional<AutoStretchChoice> ChooseAutoStretch(const WorkingState& state,
                                                   const AutoStretchOptions& options,
                                                   std::string& message) {
    AutoStretchChoice choice;
    choice.found = FindFullThrottleRuns(state);
    if (choice.found.runs.empty()) {
        message = "no full-throttle run found: no stretch over which the speed rises steadily";
        return std::nullopt;
    }
    // A run of 0 means no --run was given; the Range check keeps any given value at 1 or more.
    if (options.run > 0) {
        if (static_cast<std::size_t>(options.run) > choice.found.runs.size()) {
            message = "--run " + std::to_string(options.run) + ": only " +
                      std::to_string(choice.found.runs.size()) + " run(s) found";
            return std::nullopt;
        }
        // --run counts from 1: with three runs found, --run 2 selects index 1, and --run 4 was
        // refused just above.
        choice.used = static_cast<std::size_t>(options.run - 1);
    } else {
        choice.used = static_cast<std::size_t>(choice.found.largest);
    }
    return choice;
}

void AddAutoStretchJson(nlohmann::ordered_json& stretch, const AutoStretchChoice& choice) {
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const FoundRun& run : choice.found.runs) {
        runs.push_back({{"from", JsonDouble(run.from)},
                        {"to", JsonDouble(run.to)},
                        {"rpm_from", JsonDouble(run.rpmFrom)},
                        {"rpm_to", JsonDouble(run.rpmTo)}});
    }
    stretch["runs"] = runs;
    // The 0-based index is turned back to the 1-based form that --run accepts, so the JSON's "run"
    // can be passed straight back as --run.
    stretch["run"] = choice.used + 1;
}

}  // namespace torqvista::cli
