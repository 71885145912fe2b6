#pragma once
// What the two save-digitised commands read: the pulse series of the last analysis, the index of
// its last pulse and where the range markers stand on the speed chart. Shared checks and the
// 44-byte header both outputs start with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/file_error.h"
#include "base/progress.h"

namespace torqvista {

// Positions on the speed chart in twips: the left edges of the range markers `limit1` and
// `limit2` less the left edge of the chart `pct`, and the chart's width; with the time the chart
// shows, from viewFrom over viewSpan seconds (a span of 0: from 0 s to the last pulse).
struct MarkerOffsets {
    double x1 = 0;
    double x2 = 0;
    double width = 0;
    double viewFrom = 0;
    double viewSpan = 0;
};

// Why a series is not saved (the reasons of a write's refusal, %1 and %2 their values).
inline constexpr std::string_view kNoLastPulse =
    "řada impulzů nemá platný index posledního impulzu, proveďte analýzu";
inline constexpr std::string_view kIncompleteSeries =
    "řada impulzů je neúplná (index posledního impulzu %1, řada má %2 položek), proveďte "
    "analýzu znovu";
inline constexpr std::string_view kNoAnalysedSeries =
    "poslední analýza neskončila, takže není co uložit, proveďte analýzu znovu";

struct DigitisedSeries {
    std::span<const float> PulseTime;  // seconds, entry 0 unused
    std::span<const float> PulseRpm;   // rpm, entry 0 unused
    float LastPulse = 0;               // index M of the last pulse
    MarkerOffsets markers;
};

// Refuses a series whose LastPulse is not a number or lies beyond the last index of the pulse
// arrays (after an analysis that found too few pulses it holds the rest duration). A LastPulse
// of 0 or less is accepted: there is nothing to write. The refusal is the reason the write
// gives.
std::optional<MessageText> CheckDigitisedSeries(const DigitisedSeries& series);

// Whether the pulse loop (indices 1 to M - 1) runs at all; only then is PulseTime(M) read.
bool HasPulsesToWrite(const DigitisedSeries& series);

// PulseTime(M) with M rounded to a whole index; the series must have passed the check.
double LastPulseTime(const DigitisedSeries& series);

// Pulses between two progress reports.
inline constexpr std::int64_t kPulsesPerReport = 4096;

// Appends the 44-byte header of an 8-bit mono 44100 Hz PCM file with the given identifiers and
// the two 32-bit sizes.
void AppendPcmHeader(std::string& out, const char (&fileId)[5], std::uint32_t fileSize,
                     const char (&formatId)[9], std::uint32_t dataSize);

// Builds one of the two files with `build` and writes it to `target` through a temporary file.
// A refused series, memory running out or a failed write leaves any old file in place and
// returns the error.
using DigitisedBuilder = std::optional<MessageText> (*)(const DigitisedSeries& series,
                                                        std::string& out,
                                                        const ProgressCallback& progress);
std::optional<FileError> WriteDigitisedFile(const std::filesystem::path& target,
                                            const DigitisedSeries& series, DigitisedBuilder build,
                                            const ProgressCallback& progress);

// The refusal of an output as shown: the file's name, then the reason.
FileError RefusedOutput(const std::filesystem::path& target, MessageText reason);

// Stores a 32-bit little-endian value at `offset` of `out`.
void StoreUint32(std::string& out, std::size_t offset, std::uint32_t value);

}  // namespace torqvista
