/*
 * Holds the parts both digitised writers share: the series check, the index helpers, and the
 * little-endian header writing and patching. WriteDigitisedFile runs a builder inside
 * WriteFileAtomically. A builder's refusal, or memory running out, becomes an error that names the
 * target file.
 */
#include "recordings/digitised_series.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/file_io.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

// Writes the lowest byte first. Example: 44100 (0xAC44) with width 4 gives 0x44, 0xAC, 0x00, 0x00.
void AppendUint(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Gives the highest index readable in both arrays; two empty arrays give -1.
std::int64_t LastIndex(const DigitisedSeries& series) {
    return static_cast<std::int64_t>(std::min(series.PulseTime.size(), series.PulseRpm.size())) - 1;
}

}  // namespace

std::optional<MessageText> CheckDigitisedSeries(const DigitisedSeries& series) {
    const float m = series.LastPulse;
    // NaN must be caught first, because every comparison below would be false for it and let it
    // pass.
    if (std::isnan(m)) return MessageText{std::string(kNoLastPulse), {}};
    if (m <= 0) return std::nullopt;
    const std::int64_t last = LastIndex(series);
    // Example: M = 10 with 10 entries (last index 9) is refused and reports 10 entries.
    if (static_cast<double>(m) > static_cast<double>(last)) {
        return MessageText{std::string(kIncompleteSeries),
                           {FormatSingle(m), std::to_string(std::max<std::int64_t>(last + 1, 0))}};
    }
    return std::nullopt;
}

bool HasPulsesToWrite(const DigitisedSeries& series) {
    // True only for M ≥ 2; M = 1.5 gives 0.5 and writes nothing.
    return static_cast<double>(series.LastPulse) - 1 >= 1;
}

double LastPulseTime(const DigitisedSeries& series) {
    // Rounds half to even, so an M of 2.5 reads entry 2.
    const auto m = static_cast<std::size_t>(RoundHalfEven(series.LastPulse));
    return series.PulseTime[m];
}

void AppendPcmHeader(std::string& out, const char (&fileId)[5], std::uint32_t fileSize,
                     const char (&formatId)[9], std::uint32_t dataSize) {
    // Takes the four characters without the array's terminating 0.
    out.append(fileId, 4);
    AppendUint(out, fileSize, 4);
    out.append(formatId, 8);
    AppendUint(out, 16, 4);     // format block size
    AppendUint(out, 1, 2);      // PCM
    AppendUint(out, 1, 2);      // mono
    AppendUint(out, 44100, 4);  // sample rate
    AppendUint(out, 44100, 4);  // byte rate
    AppendUint(out, 1, 2);      // block align
    AppendUint(out, 8, 2);      // bits per sample
    out.append("data", 4);
    AppendUint(out, dataSize, 4);
}

void StoreUint32(std::string& out, std::size_t offset, std::uint32_t value) {
    // Overwrites bytes in place, so `out` must already hold offset + 4 bytes.
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::optional<FileError> WriteDigitisedFile(const std::filesystem::path& target,
                                            const DigitisedSeries& series, DigitisedBuilder build,
                                            const ProgressCallback& progress) {
    std::optional<MessageText> failure;
    auto written = WriteFileAtomically(target, [&](std::string& chunk) {
        try {
            // A builder's reason makes the lambda return false, and the temporary file is then not
            // kept.
            failure = build(series, chunk, progress);
        } catch (const std::bad_alloc&) {
            failure = MessageText{std::string(kNotEnoughMemory), {}};
        }
        return !failure;
    });
    // The builder's refusal wins over whatever the write itself returned.
    if (failure) return RefusedOutput(target, std::move(*failure));
    return written;
}

FileError RefusedOutput(const std::filesystem::path& target, MessageText reason) {
    return FileError(kCannotWriteFile, target.string(), std::move(reason));
}

}  // namespace torqvista
