#pragma once
// The data file written beside the recording: one line per computed point from the third on,
// time, engine speed, power and torque, in the number form charting programs read.

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_error.h"
#include "base/working_state.h"

namespace torqvista {

// One number of the file: " " (or "-" when negative), the general text form with the given
// decimal separator, then one space.
std::string FormatDataNumber(float value, char decimalSeparator);

// The file's whole text for the last computation.
std::string BuildDataFileText(const WorkingState& state, char decimalSeparator);

// RecordingPath + ".dat".
std::filesystem::path DataFilePath(const std::string& recordingPath);

// Writes the text through a temporary file; returns an error message naming the file, or
// nullopt on success.
std::optional<FileError> WriteDataFile(const std::filesystem::path& path, const WorkingState& state,
                                       char decimalSeparator);

}  // namespace torqvista
