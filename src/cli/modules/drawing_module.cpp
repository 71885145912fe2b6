// torqvista-cli-drawing.so: the analyse command's drawn outputs, the small power chart and the
// report, drawn by the window's own code on Qt's offscreen platform. Opened by the tool only when
// something is to be drawn.

#include <QApplication>
#include <QTextDocument>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/tool_modules.h"
#include "output/report_page.h"
#include "power/comparison_chart.h"
#include "power/power_update.h"
#include "translation/trans.h"
#include "ui/fonts.h"
#include "ui/power_chart_surface.h"
#include "ui/report_document.h"
#include "ui/surface_canvas.h"
#include "ui/user_locale.h"

namespace torqvista::cli {
namespace {

// The handler that was in place before KeepToolkitQuiet; only critical and fatal messages are
// passed on to it.
QtMessageHandler gToolkitMessages = nullptr;

// Qt's own notes (XDG_RUNTIME_DIR not set, what the offscreen platform cannot do) say nothing
// about the measurement: the tool's standard error carries its own messages only. A failure of
// the toolkit itself still shows.
void KeepToolkitQuiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (gToolkitMessages != nullptr) gToolkitMessages(type, context, text);
}

// Without a requested platform it draws offscreen, so no display is needed. Destroyed before the
// program's own exit, while Qt's globals still exist.
std::unique_ptr<QApplication> StartApplication() {
    // When an application already exists, no second one is made and app_ stays null, so only the
    // object that made the application destroys it.
    if (QApplication::instance() != nullptr) return nullptr;
    // The previous handler is stored the first time only, so critical and fatal messages keep
    // reaching it.
    if (gToolkitMessages == nullptr) gToolkitMessages = qInstallMessageHandler(KeepToolkitQuiet);
    // A platform already set in the environment is kept; offscreen is set only when none is given.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "torqvista-cli";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    RegisterClassicFonts();
    return app;
}

// Every write failure in this class goes through here: the translated message goes to standard
// error and kExitFile is returned.
int Fail(Trans& trans, const FileError& error) {
    std::cerr << TranslateError(trans, error) << '\n';
    return kExitFile;
}

// Keeps the application, the translator and the drawn chart surface between calls. Draw or
// DrawComparison must come first, because WriteChart, WriteReport and WriteComparisonReport
// dereference pct2_ and trans_, which only those two set.
class ToolkitDrawnOutputs final : public DrawnOutputs {
  public:
    explicit ToolkitDrawnOutputs(std::string programFolder)
        : app_(StartApplication()), programFolder_(std::move(programFolder)) {}

    // The explicit resets fix this order whatever the order in which the fields are declared.
    ~ToolkitDrawnOutputs() override {
        // The drawn widgets go before the application object.
        pct2_.reset();
        trans_.reset();
        app_.reset();
    }

    PowerResult Draw(WorkingState& state, const std::string& lang, const VehicleInputs& vehicle,
                     char decimalSeparator, std::optional<double> correctionFactor,
                     const std::string& correctionLabel) override {
        // Each drawing makes a fresh translator and surface, replacing any left from an earlier
        // call.
        trans_ = std::make_unique<Trans>(programFolder_);
        trans_->Language = lang;
        pct2_ = MakePowerChartSurface();
        SurfaceCanvas canvas(*pct2_);
        // The canvas draws into pct2_, which keeps the chart for the write calls; only the power
        // result leaves this method.
        return RunPowerUpdate(
                   state, canvas, *trans_,
                   {vehicle, decimalSeparator, ToolVersion(), correctionFactor, correctionLabel})
            .power;
    }

    int WriteChart(const DrawingOptions& options) override {
        // When no chart was asked for, nothing is written and the result is kExitOk.
        if (!options.any()) return kExitOk;
        if (const auto error = SaveChartImage(*pct2_, PathFromUtf8(options.chart)))
            return Fail(*trans_, *error);
        return kExitOk;
    }

    int WriteReport(const ReportOptions& options, WorkingState& state, const VehicleInputs& vehicle,
                    char decimalSeparator, const std::string& correctionLabel) override {
        if (!options.any()) return kExitOk;
        // The path is made full before the page is built, so the page and the file names all refer
        // to the chart by the same full path.
        state.RecordingPath = FullRecordingPath(state.RecordingPath);

        ReportInputs inputs;
        inputs.version = ToolVersion();
        inputs.unitText = UnitListText(vehicle.unit);
        inputs.vehicle = vehicle;
        inputs.date = UserShortDate();
        inputs.decimalSeparator = decimalSeparator;
        inputs.correctionLabel = correctionLabel;
        const std::string page = BuildReportPage(state, inputs, *trans_);

        const auto htmlPath = PathFromUtf8(ReportHtmlPath(state.RecordingPath));
        const auto bitmapPath = PathFromUtf8(ReportBitmapPath(state.RecordingPath));
        std::unique_ptr<QTextDocument> document;
        // With --report, the bitmap and the HTML are written first, and the PDF is printed from
        // those files loaded back. Without --report, the PDF is printed from the page and the
        // surface's image held in memory, and nothing is written beside the recording.
        if (options.report) {
            if (const auto error = SaveChartImage(*pct2_, bitmapPath)) return Fail(*trans_, *error);
            if (const auto error = WriteReportPage(htmlPath, page)) return Fail(*trans_, *error);
            if (!options.reportPdf.empty()) {
                ReportDocumentLoad load = LoadReportDocument(htmlPath, bitmapPath);
                if (!load.document) return Fail(*trans_, load.error);
                document = std::move(load.document);
            }
        } else if (!options.reportPdf.empty()) {
            document = MakeReportDocument(page, pct2_->image());
        }
        // A document exists only when a PDF was asked for and the steps above succeeded.
        if (document) {
            if (const auto error = PrintReportToPdf(*document, PathFromUtf8(options.reportPdf)))
                return Fail(*trans_, *error);
        }
        return kExitOk;
    }

    void DrawComparison(const std::vector<DrawnCurveSet>& references,
                        const std::string& lang) override {
        trans_ = std::make_unique<Trans>(programFolder_);
        trans_->Language = lang;
        pct2_ = MakePowerChartSurface();
        SurfaceCanvas canvas(*pct2_);
        DrawComparisonChart(canvas, references, ToolVersion());
    }

    int WriteComparisonReport(const std::string& reportPath, const std::string& chartPath,
                              const std::vector<MaximaRow>& rows,
                              const std::string& unitText) override {
        // The page names its chart by the full path, as the analysis report does.
        const std::string chart = FullRecordingPath(chartPath);
        // The chart is saved under the full path before the page is built, since the page names
        // its chart by that path.
        if (const auto error = SaveChartImage(*pct2_, PathFromUtf8(chart)))
            return Fail(*trans_, *error);
        const std::string page = BuildComparisonReportPage(rows, unitText, chart, ToolVersion(),
                                                           UserShortDate(), *trans_);
        if (const auto error = WriteReportPage(PathFromUtf8(reportPath), page))
            return Fail(*trans_, *error);
        return kExitOk;
    }

  private:
    std::unique_ptr<QApplication> app_;
    std::string programFolder_;
    std::unique_ptr<Trans> trans_;
    std::unique_ptr<DrawingSurface> pct2_;
};

// The module's table holds a single factory, which ties each outputs object to the program folder
// its translator reads from.
const DrawingModule kDrawing{[](const std::string& programFolder) -> std::unique_ptr<DrawnOutputs> {
    return std::make_unique<ToolkitDrawnOutputs>(programFolder);
}};

}  // namespace
}  // namespace torqvista::cli

// Returns the drawing table only for the drawing key, and null for every other key.
extern "C" __attribute__((visibility("default"))) const void* torqvista_cli_module(
    const char* key) {
    return std::strcmp(key, torqvista::cli::kDrawingModuleKey) == 0 ? &torqvista::cli::kDrawing
                                                                    : nullptr;
}
