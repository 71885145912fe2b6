#pragma once
// The analyse command's report outputs: --report writes RecordingPath + "_report.bmp" and
// RecordingPath + "_report.html" as the window's report command does, and --report-pdf prints
// that report to a PDF file through Qt's printing. The chart is drawn offscreen by the window's
// power update; the texts follow --lang. The report is built and written by the drawing module.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/output_paths.h"

namespace torqvista::cli {

struct ReportOptions {
    bool report = false;
    std::string reportPdf;
    bool any() const { return report || !reportPdf.empty(); }
};

void AddReportOptions(CLI::App* cmd, ReportOptions& options);

// The window's recording path is always a full one; the report's files and the page's chart are
// named by it.
inline std::string FullRecordingPath(const std::string& recordingPath) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(PathFromUtf8(recordingPath), error);
    return error ? recordingPath : absolute.lexically_normal().string();
}

// The files the options will write, by the names they are written under, for the checks made
// before anything is written.
std::vector<std::filesystem::path> ReportOutputFiles(const ReportOptions& options,
                                                     const std::string& recordingPath);

}  // namespace torqvista::cli
