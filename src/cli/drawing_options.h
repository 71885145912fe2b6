#pragma once
// The analyse command's outputs that are drawn as the window draws them: the small power chart
// (--chart) and the language of the drawn texts (--lang). The options are the tool's own; the
// drawing itself lives in the drawing module (cli/tool_modules.h), opened only when something
// is to be drawn.

#include <CLI/CLI.hpp>
#include <string>

#include "power/power_chart.h"

namespace torqvista::cli {

struct DrawingOptions {
    std::string chart;        // the small power chart as .bmp or .png
    std::string lang = "CZ";  // CZ, EN or SK
    bool any() const { return !chart.empty(); }
};

// The version the watermark and the report carry.
inline ProgramVersion ToolVersion() {
    return {TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR, TORQVISTA_VERSION_PATCH};
}

void AddDrawingOptions(CLI::App* cmd, DrawingOptions& options);

}  // namespace torqvista::cli
