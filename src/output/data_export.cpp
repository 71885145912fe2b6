/*
 * Writes the last computation's result rows as a text file beside the recording, named by
 * appending ".dat" to its path. Each row becomes four numbers and a CRLF, and the text goes out
 * through WriteFileAtomically.
 */
#include "output/data_export.h"

#include "base/file_io.h"
#include "base/numbers.h"
#include "power/result_rows.h"

namespace torqvista {

std::string FormatDataNumber(float value, char decimalSeparator) {
    // A space stands where a negative number has its minus, so the columns of positive and
    // negative values line up.
    std::string text = value < 0.0f ? "" : " ";
    text += FormatSingle(value, decimalSeparator);
    text += ' ';
    return text;
}

std::string BuildDataFileText(const WorkingState& state, char decimalSeparator) {
    std::string text;
    for (const ResultRow& row : ResultRows(state)) {
        text += FormatDataNumber(row.time, decimalSeparator);
        text += FormatDataNumber(row.rpm, decimalSeparator);
        text += FormatDataNumber(row.power, decimalSeparator);
        text += FormatDataNumber(row.torque, decimalSeparator);
        text += "\r\n";
    }
    return text;
}

std::filesystem::path DataFilePath(const std::string& recordingPath) {
    return std::filesystem::path(recordingPath + ".dat");
}

std::optional<FileError> WriteDataFile(const std::filesystem::path& path, const WorkingState& state,
                                       char decimalSeparator) {
    return WriteFileAtomically(path, BuildDataFileText(state, decimalSeparator));
}

}  // namespace torqvista
