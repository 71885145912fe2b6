#pragma once
// The digitised WAV file: 8-bit mono 44100 Hz PCM in which every pulse inside the marked range
// becomes a silent stretch as long as its interval (at two pulses per revolution) followed by
// one full-scale positive and one full-scale negative sample.

#include <filesystem>
#include <optional>
#include <string>

#include "recordings/digitised_series.h"

namespace torqvista {

// The pulse index is a 16-bit counter: longer series are refused.
inline constexpr float kMaxDigiWavLastPulse = 32768;

// Why a series is not written as a digitised WAV file (%1 the number of pulses).
inline constexpr std::string_view kSeriesTooLong =
    "řada impulzů je pro digitalizovaný soubor WAV příliš dlouhá (%1 impulzů, nejvýše 32768)";
inline constexpr std::string_view kDigiWavTooLarge =
    "digitalizovaný soubor WAV by byl větší než 4 GB";

// The series check and the length limit: the reason when the series is refused.
std::optional<MessageText> CheckDigiWavSeries(const DigitisedSeries& series);

// Builds the whole file into `out`, sizes final. Returns the reason, and leaves `out` empty, when
// the series is refused or the data would not fit the header's 32-bit sizes.
std::optional<MessageText> BuildDigiWavBytes(const DigitisedSeries& series, std::string& out,
                                             const ProgressCallback& progress = {});

// Writes the file to `target` (normally DigiWavOutputPath of the recording) through a temporary
// file. A refused series or a failed write leaves any old file in place and returns the error,
// which names the file.
std::optional<FileError> WriteDigiWavFile(const std::filesystem::path& target,
                                          const DigitisedSeries& series,
                                          const ProgressCallback& progress = {});

}  // namespace torqvista
