#pragma once
// The DIG file: a 44-byte header laid out like a WAV header that declares 8-bit mono 44100 Hz,
// then one byte per pulse interval in ticks of 1/8192 s, as if the sensor gave two pulses per
// revolution. Only the pulses inside the marked range are written.

#include <filesystem>
#include <optional>
#include <string>

#include "recordings/digitised_series.h"

namespace torqvista {

// Builds the whole file into `out`. Returns the reason, and leaves `out` empty, when the series
// is refused (see CheckDigitisedSeries).
std::optional<MessageText> BuildDigBytes(const DigitisedSeries& series, std::string& out,
                                         const ProgressCallback& progress = {});

// Writes the DIG file to `target` (normally DigOutputPath of the recording) through a temporary
// file. A refused series or a failed write leaves any old file in place and returns the error,
// which names the file.
std::optional<FileError> WriteDigFile(const std::filesystem::path& target,
                                      const DigitisedSeries& series,
                                      const ProgressCallback& progress = {});

}  // namespace torqvista
