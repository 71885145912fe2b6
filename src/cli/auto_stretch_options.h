#pragma once
// analyse --auto-stretch [--run K]: the stretch found from the pulse series instead of given.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analysis/auto_stretch.h"

namespace torqvista::cli {

struct AutoStretchOptions {
    bool enabled = false;
    int run = 0;  // 1-based; 0: the run with the largest speed rise
};

// Adds the two options; --auto-stretch excludes the given ones (the stretch given by hand).
void AddAutoStretchOptions(CLI::App* cmd, AutoStretchOptions& options,
                           const std::vector<CLI::Option*>& byHand);

struct AutoStretchChoice {
    FullThrottleRuns found;
    std::size_t used = 0;  // index into found.runs
    const FoundRun& run() const { return found.runs[used]; }
};

// The runs of the analysed recording and the one to use; nullopt with a message when there is
// none or --run names one beyond them.
std::optional<AutoStretchChoice> ChooseAutoStretch(const WorkingState& state,
                                                   const AutoStretchOptions& options,
                                                   std::string& message);

// Adds "runs" (every run found: from, to, rpm_from, rpm_to) and "run" (the one used, from 1) to
// the JSON stretch object.
void AddAutoStretchJson(nlohmann::ordered_json& stretch, const AutoStretchChoice& choice);

}  // namespace torqvista::cli
