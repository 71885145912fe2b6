#pragma once
// Finds the full-throttle stretches of a recording from its pulse series alone: the intervals
// over which the outlier-filtered engine speed rises steadily, each without the launch at its
// start and the lift-off at its end. A batch of runs needs no stretch picked by hand.

#include <vector>

#include "base/working_state.h"

namespace torqvista {

// A full-throttle run gains at least this much speed over at least this long. An idling engine
// hunting by a few hundred rpm, a bump or a wheel spinning up for a moment is no run; the
// shortest simulated runs (a strong engine in first gear, 1500 to 4500 rpm in 0.65 s) and the
// smallest gains a measurement spans are well above both.
inline constexpr double kMinRunRiseRpm = 1000;
inline constexpr double kMinRunSeconds = 0.5;

struct FoundRun {
    double from = 0;  // seconds
    double to = 0;
    double rpmFrom = 0;  // the speed there, from the fitted speed course
    double rpmTo = 0;
    double rise() const { return rpmTo - rpmFrom; }
};

struct FullThrottleRuns {
    std::vector<FoundRun> runs;  // in time order
    int largest = -1;            // index of the run with the largest speed rise; -1: none found
};

// Reads the valid pulses of the working state's series (entries 1 to PulseCount - 1) in place:
// besides the runs it keeps only a few bytes per thousand pulses.
FullThrottleRuns FindFullThrottleRuns(const WorkingState& state);

}  // namespace torqvista
