#pragma once
// The analyse command's report outputs: --report writes RecordingPath + "_report.bmp" and
// RecordingPath + "_report.html" as the window's report command does, and --report-pdf prints
// that report to a PDF file through Qt's printing. The chart is drawn offscreen by the window's
// power update; the texts follow --lang.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/working_state.h"
#include "power/power_computation.h"
#include "translation/trans.h"
#include "ui/drawing_surface.h"

namespace torqvista::cli {

struct ReportOptions {
    bool report = false;
    std::string reportPdf;
    bool any() const { return report || !reportPdf.empty(); }
};

void AddReportOptions(CLI::App* cmd, ReportOptions& options);

// The files the options will write, by the names they are written under, for the checks made
// before anything is written.
std::vector<std::filesystem::path> ReportOutputFiles(const ReportOptions& options,
                                                     const std::string& recordingPath);

// Builds the report around the drawn chart and writes what the options ask for. Returns kExitOk,
// or kExitFile with the message on stderr.
int RunReportOutputs(const ReportOptions& options, WorkingState& state, Trans& trans,
                     const DrawingSurface& pct2, const VehicleInputs& vehicle,
                     char decimalSeparator);

}  // namespace torqvista::cli
