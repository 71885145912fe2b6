#pragma once
// What every caller of the automatic stretch relies on, whatever the pulse series: runs in time
// order that do not overlap, each lasting and rising at least the minimum, with finite times and
// speeds, and `largest` naming the run with the largest rise.

#include <cmath>
#include <cstdlib>

#include "analysis/auto_stretch.h"

namespace torqvista::fuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void CheckFoundRuns(const FullThrottleRuns& found) {
    Require(found.runs.empty() == (found.largest == -1));
    for (std::size_t i = 0; i < found.runs.size(); ++i) {
        const FoundRun& run = found.runs[i];
        Require(std::isfinite(run.from) && std::isfinite(run.to));
        Require(std::isfinite(run.rpmFrom) && std::isfinite(run.rpmTo));
        Require(run.to - run.from >= kMinRunSeconds);
        Require(run.rise() >= kMinRunRiseRpm);
        if (i > 0) Require(found.runs[i - 1].to <= run.from);
        Require(run.rise() <= found.runs[static_cast<std::size_t>(found.largest)].rise());
    }
}

}  // namespace torqvista::fuzz
