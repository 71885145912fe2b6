#include "cli/report_options.h"

#include <QTextDocument>
#include <filesystem>
#include <iostream>

#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/drawing_options.h"
#include "output/report_page.h"
#include "ui/power_chart_surface.h"
#include "ui/report_document.h"
#include "ui/user_locale.h"

namespace torqvista::cli {

void AddReportOptions(CLI::App* cmd, ReportOptions& options) {
    cmd->add_flag("--report", options.report,
                  "Write the printed report beside the recording as the window does: "
                  "RECORDING_report.bmp and RECORDING_report.html");
    cmd->add_option("--report-pdf", options.reportPdf,
                    "Print that report (written or not) to the PDF file FILE through the "
                    "printing system")
        ->check(CLI::Validator(RefuseEmptyFileName, "FILE"));
}

namespace {

// The window's recording path is always a full one; the report's files and the page's chart are
// named by it.
std::string FullRecordingPath(const std::string& recordingPath) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(PathFromUtf8(recordingPath), error);
    return error ? recordingPath : absolute.lexically_normal().string();
}

}  // namespace

std::vector<std::filesystem::path> ReportOutputFiles(const ReportOptions& options,
                                                     const std::string& recordingPath) {
    std::vector<std::filesystem::path> files;
    if (options.report) {
        const std::string full = FullRecordingPath(recordingPath);
        files.push_back(PathFromUtf8(ReportBitmapPath(full)));
        files.push_back(PathFromUtf8(ReportHtmlPath(full)));
    }
    if (!options.reportPdf.empty()) files.push_back(PathFromUtf8(options.reportPdf));
    return files;
}

int RunReportOutputs(const ReportOptions& options, WorkingState& state, Trans& trans,
                     const DrawingSurface& pct2, const VehicleInputs& vehicle,
                     char decimalSeparator) {
    if (!options.any()) return kExitOk;
    state.RecordingPath = FullRecordingPath(state.RecordingPath);

    ReportInputs inputs;
    inputs.version = ToolVersion();
    inputs.unitText = UnitListText(vehicle.unit);
    inputs.vehicle = vehicle;
    inputs.date = UserShortDate();
    inputs.decimalSeparator = decimalSeparator;
    const std::string page = BuildReportPage(state, inputs, trans);

    auto fail = [&trans](const FileError& error) {
        std::cerr << TranslateError(trans, error) << '\n';
        return kExitFile;
    };
    const auto htmlPath = PathFromUtf8(ReportHtmlPath(state.RecordingPath));
    const auto bitmapPath = PathFromUtf8(ReportBitmapPath(state.RecordingPath));
    std::unique_ptr<QTextDocument> document;
    if (options.report) {
        if (const auto error = SaveChartImage(pct2, bitmapPath)) return fail(*error);
        if (const auto error = WriteReportPage(htmlPath, page)) return fail(*error);
        if (!options.reportPdf.empty()) {
            ReportDocumentLoad load = LoadReportDocument(htmlPath, bitmapPath);
            if (!load.document) return fail(load.error);
            document = std::move(load.document);
        }
    } else if (!options.reportPdf.empty()) {
        document = MakeReportDocument(page, pct2.image());
    }
    if (document) {
        if (const auto error = PrintReportToPdf(*document, PathFromUtf8(options.reportPdf)))
            return fail(*error);
    }
    return kExitOk;
}

}  // namespace torqvista::cli
