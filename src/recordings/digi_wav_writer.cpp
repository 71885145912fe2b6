/*
 * Builds the digitised WAV file. The header goes in first with placeholder sizes. The marked range
 * is turned from chart twips into sample positions, and a running position walks pulses 1 to M -
 * 1. Each pulse inside the range writes its silent stretch and the two full-scale bytes. The two
 * sizes are patched at the end. WriteDigiWavFile refuses a bad series before handing this builder
 * to WriteDigitisedFile.
 */
#include "recordings/digi_wav_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace torqvista {
namespace {

constexpr double kSampleRate = 44100;
constexpr std::uint64_t kHeaderSize = 44;
// The RIFF size (36 + data) must fit its 32-bit field.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

// LastPulse exactly at kMaxDigiWavLastPulse (32768) is still accepted.
std::optional<MessageText> CheckLength(const DigitisedSeries& series) {
    if (series.LastPulse > kMaxDigiWavLastPulse)
        return MessageText{std::string(kSeriesTooLong), {FormatSingle(series.LastPulse)}};
    return std::nullopt;
}

}  // namespace

std::optional<MessageText> CheckDigiWavSeries(const DigitisedSeries& series) {
    if (auto refused = CheckDigitisedSeries(series)) return refused;
    return CheckLength(series);
}

std::optional<MessageText> BuildDigiWavBytes(const DigitisedSeries& series, std::string& out,
                                             const ProgressCallback& progress) {
    out.clear();
    if (auto refused = CheckDigitisedSeries(series)) return refused;
    if (auto refused = CheckLength(series)) return refused;
    // Both sizes are placeholders, patched once the data's length is known.
    AppendPcmHeader(out, "RIFF", 36, "WAVEfmt ", 0);
    if (HasPulsesToWrite(series)) {
        const double m = series.LastPulse;
        const double lastTime = LastPulseTime(series);
        const MarkerOffsets& mk = series.markers;
        const double span = mk.viewSpan > 0 ? mk.viewSpan : lastTime;
        // Example: viewFrom 1 s, x1 500 twips, width 1000, span 4 s gives a = 44100 + 44100 × 500
        // × 4 / 1000 = 132300.
        const double a = kSampleRate * mk.viewFrom + kSampleRate * mk.x1 * span / mk.width;
        const double b = kSampleRate * mk.viewFrom + kSampleRate * mk.x2 * span / mk.width;
        const double start = std::min(a, b);
        const double end = std::max(a, b);

        float p = 0;
        float len = 0;
        for (std::int64_t i = 1; static_cast<double>(i) <= m - 1; ++i) {
            // A speed of 0 (or one so low that the stretch overflows a single) has no interval:
            // that step fails and the last interval stands.
            const double samples = kSampleRate * (30.0 / static_cast<double>(series.PulseRpm[i]));
            // An infinite result (speed 0) or a NaN fails this test, so len keeps the previous
            // pulse's value. Example: 3000 rpm gives 44100 × 0.01 = 441 samples.
            if (std::fabs(samples) <= std::numeric_limits<float>::max()) {
                len = static_cast<float>(samples);
            }
            p = p + 1.0f;
            if (start < p && p < end) {
                // A stretch that is negative or does not fit a 32-bit count is a failing step:
                // that pulse is skipped.
                const auto n = ToInt32(len);
                if (n && *n >= 0) {
                    const auto bytes = static_cast<std::uint64_t>(*n) + 2;
                    // Checked before appending, so the data never passes kMaxDataBytes. Clearing
                    // keeps the promise that a refusal leaves `out` empty.
                    if (out.size() - kHeaderSize + bytes > kMaxDataBytes) {
                        out.clear();
                        return MessageText{std::string(kDigiWavTooLarge), {}};
                    }
                    // 128 is silence in offset-128 8-bit PCM. Together with 255 and 0 this writes
                    // n + 2 bytes, which matches `bytes`.
                    out.append(static_cast<std::size_t>(*n), static_cast<char>(128));
                    out.push_back(static_cast<char>(255));
                    out.push_back(0);
                }
            }
            // Together with the step of 1 above, each pulse advances p by len + 2, the same length
            // it writes.
            p = p + len + 1.0f;
            if (progress && i % kPulsesPerReport == 0) {
                progress(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(m));
            }
        }
    }
    // The size check in the loop keeps this within 32 bits. With no pulses written it is 0.
    const auto dataBytes = static_cast<std::uint32_t>(out.size() - kHeaderSize);
    StoreUint32(out, 4, 36 + dataBytes);
    StoreUint32(out, 40, dataBytes);
    return std::nullopt;
}

std::optional<FileError> WriteDigiWavFile(const std::filesystem::path& target,
                                          const DigitisedSeries& series,
                                          const ProgressCallback& progress) {
    // Refuses here, so WriteDigitisedFile is never called for a series this check rejects.
    if (auto refused = CheckDigiWavSeries(series)) return RefusedOutput(target, *refused);
    return WriteDigitisedFile(target, series, BuildDigiWavBytes, progress);
}

}  // namespace torqvista
