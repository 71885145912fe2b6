#include "analysis/signal_view.h"

#include <cmath>
#include <cstdlib>

#include "base/chart_mapping.h"
#include "base/colors.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kTraceColor = Rgb(0, 0, 0);
constexpr std::uint32_t kValidBarColor = 0x0000FF00u;
constexpr std::uint32_t kInvalidBarColor = 0x000000FFu;

// Twips of one speed chart column (2 pixels).
constexpr double kColumnTwips = 30;
constexpr double kMaxColumn = 2147483647.0;
// The view starts this many samples before the pulse under the marker.
constexpr double kSamplesBeforePulse = 80;
// Pixel i of the view shows the sample start + 56 + i.
constexpr double kFirstSampleOffset = 56;
// Pulse bars: one slot of 5 pixels per pulse, each bar 2 pixels wide.
constexpr double kBarSlotTwips = 75;
constexpr double kBarWidthTwips = 30;
// Pulse views draw only once an analysis produced this many pulse entries.
constexpr std::size_t kMinPulseEntries = 51;

// A whole-number index into an array of `size` elements: the position rounded half to even.
std::optional<std::size_t> IndexAt(double position, std::size_t size) {
    const double index = RoundHalfEven(position);
    if (!std::isfinite(index) || index < 0 || index >= static_cast<double>(size)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

// The sample position of the pulse under the marker.
std::optional<double> SampleAtMarker(const WorkingState& state, double markerOffsetTwips) {
    const auto pulse = PulseAtMarker(state, markerOffsetTwips);
    if (!pulse || *pulse < 0 || static_cast<std::size_t>(*pulse) >= state.PulseSample.size()) {
        return std::nullopt;
    }
    return state.PulseSample[static_cast<std::size_t>(*pulse)];
}

}  // namespace

std::optional<std::size_t> MarkerColumn(double markerOffsetTwips) {
    const double column = RoundHalfEven(markerOffsetTwips / kColumnTwips);
    // Far beyond any chart: no column (and no conversion that cannot hold it).
    if (!std::isfinite(column) || column < 0 || column > kMaxColumn) return std::nullopt;
    return static_cast<std::size_t>(column);
}

std::optional<int> PulseAtMarker(const WorkingState& state, double markerOffsetTwips) {
    const auto column = MarkerColumn(markerOffsetTwips);
    if (!column || *column >= state.ColumnPulse.size()) return std::nullopt;
    return state.ColumnPulse[*column];
}

std::string DrawSignal(ChartCanvas& picture3, const WorkingState& state, double start,
                       double markerOffsetTwips, bool invert, const std::string& tag) {
    picture3.SetBackColor(kWhite);
    std::string newTag = tag;
    if (start == 0) {
        if (const auto sample = SampleAtMarker(state, markerOffsetTwips)) {
            start = static_cast<double>(static_cast<float>(*sample - kSamplesBeforePulse));
            newTag = FormatSingle(static_cast<float>(start));
        } else {
            newTag.clear();
        }
    }

    const double h = picture3.OuterHeightTwips() / 256;
    const double offset = invert ? -255 : 0;
    const double pixels = picture3.OuterWidthTwips() / kTwipsPerPixel;
    const std::vector<std::uint8_t>& buffer = state.SampleBuffer;
    for (int i = 1; i <= pixels; ++i) {
        const auto from = IndexAt(start + kFirstSampleOffset + i, buffer.size());
        const auto to = IndexAt(start + kFirstSampleOffset + 1 + i, buffer.size());
        if (!from || !to) continue;
        picture3.Line(kTwipsPerPixel * i, h * std::fabs(buffer[*from] + offset),
                      kTwipsPerPixel * (i + 1.0), h * std::fabs(buffer[*to] + offset), kTraceColor);
    }
    return newTag;
}

void DrawPulseBars(ChartCanvas& pct4, const ChartCanvas& pcttmp2, const WorkingState& state,
                   int first, double markerOffsetTwips) {
    if (state.PulseRpm.size() < kMinPulseEntries) return;
    pct4.Clear();
    if (first == 0) {
        if (const auto pulse = PulseAtMarker(state, markerOffsetTwips)) first = *pulse;
    }
    const double w = pct4.OuterWidthTwips();
    const double h = pct4.OuterHeightTwips();
    const double slots = w / kBarSlotTwips;
    const std::size_t pulses = std::min(state.PulseRpm.size(), state.PulseValid.size());
    for (int i = first; i - first <= slots; ++i) {
        if (i < 0 || static_cast<std::size_t>(i) >= pulses) continue;
        const auto index = static_cast<std::size_t>(i);
        const auto y = AxisFromBottom(state.PulseRpm[index], state.RpmCeiling, h);
        if (!y) continue;
        const double x = (i - first) * kBarSlotTwips;
        pct4.FilledBox(x, h, x + kBarWidthTwips, *y,
                       state.PulseValid[index] ? kValidBarColor : kInvalidBarColor);
    }
    pct4.BlockCopy(pcttmp2, static_cast<std::int64_t>(pct4.OuterWidthTwips()),
                   static_cast<std::int64_t>(pct4.OuterHeightTwips()), kSrcAnd);
}

}  // namespace torqvista
