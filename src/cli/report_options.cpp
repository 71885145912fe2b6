/*
 * Registers the --report flag and the --report-pdf option, and lists the files they will write.
 * ReportOutputFiles builds the bitmap and HTML names from the full recording path, as the drawing
 * module writes them, and adds the PDF path as given. The checks made before writing therefore see
 * the same names that are later written.
 */
#include "cli/report_options.h"

#include "base/output_paths.h"
#include "cli/commands.h"
#include "output/report_page.h"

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

std::vector<std::filesystem::path> ReportOutputFiles(const ReportOptions& options,
                                                     const std::string& recordingPath) {
    std::vector<std::filesystem::path> files;
    if (options.report) {
        const std::string full = FullRecordingPath(recordingPath);
        files.push_back(PathFromUtf8(ReportBitmapPath(full)));
        files.push_back(PathFromUtf8(ReportHtmlPath(full)));
    }
    // The PDF path is used exactly as given and is not made full.
    if (!options.reportPdf.empty()) files.push_back(PathFromUtf8(options.reportPdf));
    return files;
}

}  // namespace torqvista::cli
