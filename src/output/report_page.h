#pragma once
// The one-page results report: an HTML page made of twenty pieces in a fixed order (title with
// the version, recording path, maxima, vehicle data, date, chart image, every fifth computed
// point), written beside the recording in Windows-1250 as a single line ended by CR LF. The
// preview window and the command-line tool both build it here.
//
// Texts that come from outside the program's own markup (text boxes, the recording path,
// translations, the date) are inserted with the HTML special characters escaped, so that a path
// or a box holding "<" or "&" cannot change the page's structure. The chart's image is named by
// its path URL-encoded, so that the reference leads to the file whatever bytes the path holds.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.h"
#include "base/working_state.h"
#include "comparison/comparison.h"
#include "power/power_chart.h"
#include "power/power_computation.h"
#include "power/result_rows.h"

namespace torqvista {

class Trans;

// What the report reads besides the working state, taken from the window at the moment the
// preview opens.
struct ReportInputs {
    ProgramVersion version;
    std::string unitText;  // the unit list's current text: "kW", "HP" or "PS"
    // The texts of txtprev1, txtprev2, r1, r2, r3 and tvaha as typed (the other fields unused).
    VehicleInputs vehicle;
    std::string date;  // today's date in the user's short date form
    char decimalSeparator = '.';
    // The correction the results are corrected by, when not the program's own (CorrectionLabel).
    std::string correctionLabel = {};
    // The shown comparison's maxima table, power in unitText; empty when none is shown.
    std::vector<MaximaRow> comparison = {};
};

inline constexpr int kReportPieceCount = 20;

// The text the unit list shows for a list position (0 kW, 1 HP, 2 PS); empty for no selection.
std::string UnitListText(int unit);

// Escapes &, <, >, " and ' as character references; CR and LF become references too so that
// the page stays one line, and characters Windows-1250 cannot hold become numeric references so
// that they survive the code page.
std::string EscapeHtml(std::string_view utf8);

// A file path as the path of a URL: every byte but letters, digits, "-", ".", "_", "~" and "/"
// becomes %XX, so that "#", "?", "%", blanks and bytes that are not UTF-8 stay part of the name.
std::string EncodeUrlPath(std::string_view path);

// A number rounded to `decimals` places (halves to the even neighbour) in the forms "###0.00" and
// "###0.0": at least one integer digit, exactly that many decimals, "-" before negatives.
std::string FormatFixed(float value, int decimals, char decimalSeparator);

// The rows listed in the table: every fifth of the result rows, computed points j = 2, 7, 12, ...
std::vector<ResultRow> ListedRows(const WorkingState& state);

// Pieces 1 to 20 of the page (UTF-8), in order; piece 19 holds all rows of the table, and piece
// 20 ends with the comparison's table when one is shown.
std::vector<std::string> BuildReportPieces(const WorkingState& state, const ReportInputs& inputs,
                                           Trans& trans);

// The comparison's maxima table as a framed HTML table: each reference's power and torque
// maxima with their speeds and the differences to the first. Empty for no rows.
std::string ComparisonTableHtml(const std::vector<MaximaRow>& rows, const std::string& unitText,
                                Trans& trans);

// The page of a comparison alone (the tool's compare command): the title, the chart's image at
// `chartPath` and the maxima table, in the report's look.
std::string BuildComparisonReportPage(const std::vector<MaximaRow>& rows,
                                      const std::string& unitText, const std::string& chartPath,
                                      const ProgramVersion& version, const std::string& date,
                                      Trans& trans);

// The whole page: the pieces joined without separators.
std::string BuildReportPage(const WorkingState& state, const ReportInputs& inputs, Trans& trans);

// RecordingPath + "_report.html" / RecordingPath + "_report.bmp".
std::string ReportHtmlPath(std::string_view recordingPathUtf8);
std::string ReportBitmapPath(std::string_view recordingPathUtf8);

// The bytes of the file: the page in Windows-1250 followed by CR LF.
std::string ReportFileBytes(std::string_view pageUtf8);

// Writes the page through a temporary file; an error message naming the file, or nullopt.
std::optional<FileError> WriteReportPage(const std::filesystem::path& path,
                                         std::string_view pageUtf8);

}  // namespace torqvista
