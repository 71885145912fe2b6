#include "recordings/dig_writer.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace torqvista {
namespace {

constexpr double kTicksPerSecond = 8192;
// The two sizes of a DIG header are fixed values that describe nothing; readers ignore them.
constexpr std::uint32_t kDigFileSize = 227286;
constexpr std::uint32_t kDigDataSize = 227250;

}  // namespace

std::optional<MessageText> BuildDigBytes(const DigitisedSeries& series, std::string& out,
                                         const ProgressCallback& progress) {
    out.clear();
    if (auto refused = CheckDigitisedSeries(series)) return refused;
    AppendPcmHeader(out, "DIGI", kDigFileSize, "DIGsamp ", kDigDataSize);
    if (!HasPulsesToWrite(series)) return std::nullopt;

    const double m = series.LastPulse;
    const double lastTime = LastPulseTime(series);
    const MarkerOffsets& mk = series.markers;
    const double span = mk.viewSpan > 0 ? mk.viewSpan : lastTime;
    const double a = mk.viewFrom * kTicksPerSecond + mk.x1 * span / mk.width * kTicksPerSecond;
    const double b = mk.viewFrom * kTicksPerSecond + mk.x2 * span / mk.width * kTicksPerSecond;
    const double start = std::min(a, b);
    const double end = std::max(a, b);

    double p = 0;
    double t = 0;
    for (std::int64_t i = 1; static_cast<double>(i) <= m - 1; ++i) {
        // A speed of 0 has no interval: that step fails and the last interval stands.
        const double ticks = kTicksPerSecond * (30.0 / static_cast<double>(series.PulseRpm[i]));
        if (std::isfinite(ticks)) t = ticks;
        p = p + 1;
        if (t < 256 && start < p && p < end) {
            // 255.5 up to 256 rounds to 256 and is stored as 0; an interval that does not fit a
            // whole number is skipped like any failing step.
            if (const auto ticks = ToInt32(t)) out.push_back(static_cast<char>(*ticks & 255));
        }
        p = p + t + 1;
        if (progress && i % kPulsesPerReport == 0)
            progress(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(m));
    }
    return std::nullopt;
}

std::optional<FileError> WriteDigFile(const std::filesystem::path& target,
                                      const DigitisedSeries& series,
                                      const ProgressCallback& progress) {
    if (auto refused = CheckDigitisedSeries(series)) return RefusedOutput(target, *refused);
    return WriteDigitisedFile(target, series, BuildDigBytes, progress);
}

}  // namespace torqvista
