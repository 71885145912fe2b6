#pragma once
// What the recording window's live views draw, planned apart from the widgets: the signal's last
// half second as one range of sample values per pixel column, and the speed trace of the last
// 30 s as points in pixels.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "analysis/live_detection.h"

namespace torqvista {

// The lowest and highest sample value a pixel column shows.
struct SampleRange {
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    bool operator==(const SampleRange&) const = default;
};

// The last kLiveSignalSamples samples spread over `columns` columns, the newest at the right: each
// column the range of its kLiveSignalSamples / columns samples (at least one). Fewer samples fill
// the columns from the left.
std::vector<SampleRange> SignalColumns(std::span<const std::uint8_t> samples, std::size_t columns);

// The top of the trace's speed axis: 8000 rpm, or the highest speed shown rounded up to a
// thousand.
double TraceCeiling(const std::deque<LivePulse>& pulses);

struct TracePoint {
    double x = 0;
    double y = 0;
};

// The pulses as points of a view `width` × `height` pixels whose right edge is `now` (seconds of
// the recording) and whose left edge lies kLiveTraceSeconds before; speed 0 at the bottom edge.
std::vector<TracePoint> TracePoints(const std::deque<LivePulse>& pulses, double now, double width,
                                    double height, double ceiling);

}  // namespace torqvista
