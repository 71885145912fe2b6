#pragma once
// The analyse command's outputs that are drawn as the window draws them: the small power chart
// (--chart) and the language of the drawn texts (--lang). A QApplication on the offscreen
// platform is created only when something is to be drawn.

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "base/working_state.h"
#include "power/power_chart.h"
#include "power/power_computation.h"
#include "translation/trans.h"
#include "ui/drawing_surface.h"

class QApplication;

namespace torqvista::cli {

struct DrawingOptions {
    std::string chart;        // the small power chart as .bmp or .png
    std::string lang = "CZ";  // CZ, EN or SK
    bool any() const { return !chart.empty(); }
};

// The application object drawing needs, on the offscreen platform unless another is asked for,
// with the classic fonts registered; null when one exists already. Keep it while drawing.
std::unique_ptr<QApplication> StartApplication();

// The program's folder with a trailing separator: the translation files lie beside the tool.
std::string ProgramFolder();

// The version the watermark and the report carry.
ProgramVersion ToolVersion();

void AddDrawingOptions(CLI::App* cmd, DrawingOptions& options);

// The small power chart drawn once by the window's power update on an offscreen pct2, with the
// translator of its texts and the power computation it ran; every drawn output uses these. Needs
// the application object.
struct DrawnChart {
    std::unique_ptr<Trans> trans;
    std::unique_ptr<DrawingSurface> pct2;
    PowerResult power;
};
DrawnChart DrawPowerChart(WorkingState& state, const std::string& lang,
                          const VehicleInputs& vehicle, char decimalSeparator,
                          std::optional<double> correctionFactor);

// Writes the chart the options ask for. Returns kExitOk, or kExitFile with the message on stderr
// in the language of `trans`.
int RunDrawingOutputs(const DrawingOptions& options, const DrawingSurface& pct2, Trans& trans);

}  // namespace torqvista::cli
