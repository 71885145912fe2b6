#pragma once
// A pulse series made straight from a speed course, without a recording: straight pieces of
// speed read at two pulses a revolution, with timing jitter and pulses triggered early, marked by
// the program's own outlier pass. For tests and fuzzing of what reads the series.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/working_state.h"

namespace torqvista {

struct CoursePiece {
    double seconds = 1;
    double slope = 0;        // rpm per second
    double jitter = 0;       // seconds, the spread of each pulse's moment
    double earlyShare = 0;   // share of the pulses triggered early, at a random point of their
                             // interval
    std::uint32_t seed = 0;  // of the jitter and the early pulses
};

// Replaces the pulse series of `state` (entry 0 the placeholder) by that of the course from
// 1500 rpm, at most `mostPulses` entries; the speed stays within 200 to 20000 rpm.
void BuildPulseCourse(WorkingState& state, const std::vector<CoursePiece>& pieces,
                      std::size_t mostPulses = 1000000);

}  // namespace torqvista
