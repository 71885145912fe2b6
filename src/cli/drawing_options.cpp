#include "cli/drawing_options.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "base/output_paths.h"
#include "cli/commands.h"
#include "power/power_update.h"
#include "translation/trans.h"
#include "ui/fonts.h"
#include "ui/power_chart_surface.h"
#include "ui/resource_folder.h"
#include "ui/surface_canvas.h"

namespace torqvista::cli {

// The folder of the translation files, with a trailing separator: beside the tool, or the
// installed program's data folder.
std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    return TranslationFolder(QString::fromStdString(exe.parent_path().string()));
}

namespace {

QtMessageHandler gToolkitMessages = nullptr;

// Qt's own notes (XDG_RUNTIME_DIR not set, what the offscreen platform cannot do) say nothing
// about the measurement: the tool's standard error carries its own messages only. A failure of
// the toolkit itself still shows.
void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (gToolkitMessages != nullptr) gToolkitMessages(type, context, text);
}

}  // namespace

// Without a requested platform it draws offscreen, so no display is needed. Destroyed before the
// program's own exit, while Qt's globals still exist.
std::unique_ptr<QApplication> StartApplication() {
    if (QApplication::instance() != nullptr) return nullptr;
    if (gToolkitMessages == nullptr) gToolkitMessages = qInstallMessageHandler(KeepToolkitQuiet);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "torqvista-cli";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    RegisterClassicFonts();
    return app;
}

ProgramVersion ToolVersion() {
    return {TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR, TORQVISTA_VERSION_PATCH};
}

void AddDrawingOptions(CLI::App* cmd, DrawingOptions& options) {
    cmd->add_option("--chart", options.chart,
                    "Draw the small power chart as the window does and save it as FILE "
                    "(.bmp or .png)")
        ->check(CLI::Validator(
            [](const std::string& name) -> std::string {
                if (IsChartImagePath(PathFromUtf8(name))) return {};
                return "the chart file must end in .bmp or .png";
            },
            "FILE.bmp|FILE.png"));
    cmd->add_option("--lang", options.lang, "Language of the drawn texts and of the messages")
        ->check(CLI::IsMember({"CZ", "EN", "SK"}))
        ->capture_default_str();
}

DrawnChart DrawPowerChart(WorkingState& state, const std::string& lang,
                          const VehicleInputs& vehicle, char decimalSeparator,
                          std::optional<double> correctionFactor) {
    DrawnChart drawn{std::make_unique<Trans>(ProgramFolder()), MakePowerChartSurface(), {}};
    drawn.trans->Language = lang;
    SurfaceCanvas canvas(*drawn.pct2);
    drawn.power = RunPowerUpdate(state, canvas, *drawn.trans,
                                 {vehicle, decimalSeparator, ToolVersion(), correctionFactor})
                      .power;
    return drawn;
}

int RunDrawingOutputs(const DrawingOptions& options, const DrawingSurface& pct2, Trans& trans) {
    if (!options.any()) return kExitOk;
    if (const auto error = SaveChartImage(pct2, PathFromUtf8(options.chart))) {
        std::cerr << TranslateError(trans, *error) << '\n';
        return kExitFile;
    }
    return kExitOk;
}

}  // namespace torqvista::cli
