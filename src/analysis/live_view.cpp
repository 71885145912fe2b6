/*
 * Turns LiveDetection's recent samples and pulses into drawing coordinates for the live views;
 * each function works only on its arguments.
 */
#include "analysis/live_view.h"

#include <algorithm>
#include <cmath>

namespace torqvista {

std::vector<SampleRange> SignalColumns(std::span<const std::uint8_t> samples, std::size_t columns) {
    std::vector<SampleRange> out;
    if (columns == 0 || samples.empty()) return out;
    // With 22050 samples on 500 columns, per is 44, 22000 samples are shown and the oldest 50
    // dropped; more columns than samples still give one sample per column.
    const std::size_t per = std::max<std::size_t>(1, kLiveSignalSamples / columns);
    const std::size_t shown = std::min(samples.size(), per * columns);
    const std::size_t first = samples.size() - shown;
    for (std::size_t from = first; from < samples.size(); from += per) {
        // With fewer samples, first is 0 and the last column may hold fewer than per.
        const std::size_t to = std::min(samples.size(), from + per);
        const auto [lo, hi] = std::minmax_element(samples.begin() + static_cast<long>(from),
                                                  samples.begin() + static_cast<long>(to));
        out.push_back({*lo, *hi});
    }
    return out;
}

double TraceCeiling(const std::deque<LivePulse>& pulses) {
    float highest = 0;
    for (const LivePulse& pulse : pulses) highest = std::max(highest, pulse.rpm);
    // A highest speed of 8350 rpm gives 9000; anything up to 8000 keeps 8000.
    return std::max(8000.0, std::ceil(highest / 1000.0) * 1000.0);
}

std::vector<TracePoint> TracePoints(const std::deque<LivePulse>& pulses, double now, double width,
                                    double height, double ceiling) {
    std::vector<TracePoint> out;
    out.reserve(pulses.size());
    const double from = now - kLiveTraceSeconds;
    // x runs from 0 at now - 30 s to width at now, so older pulses get negative x; y runs from
    // height at 0 rpm to 0 at the ceiling.
    for (const LivePulse& pulse : pulses)
        out.push_back({(pulse.time - from) / kLiveTraceSeconds * width,
                       height - pulse.rpm / ceiling * height});
    return out;
}

}  // namespace torqvista
