#pragma once
// Pulse series for the writers' tests: the arrays stay alive beside the view the writers take.

#include <vector>

#include "recordings/digitised_series.h"

namespace torqvista::test {

struct Series {
    std::vector<float> time;
    std::vector<float> rpm;
    float lastPulse = 0;
    MarkerOffsets markers;

    DigitisedSeries view() const { return {time, rpm, lastPulse, markers}; }
};

// Entry 0 stays 0; pulse i has speed rpms[i - 1]; the last pulse is at `lastTime` seconds.
inline Series MakeSeries(const std::vector<float>& rpms, float lastTime, MarkerOffsets markers) {
    Series s;
    s.time.push_back(0);
    s.rpm.push_back(0);
    for (std::size_t i = 0; i < rpms.size(); ++i) {
        s.time.push_back(lastTime * float(i + 1) / float(rpms.size()));
        s.rpm.push_back(rpms[i]);
    }
    s.time.back() = lastTime;
    s.lastPulse = float(rpms.size());
    s.markers = markers;
    return s;
}

}  // namespace torqvista::test
