// The automatic stretch on any pulse series. The first byte picks how the rest becomes one:
// - raw records of a time, a speed and a validity byte (any floats: NaN, infinities, times out
//   of order), with a pulse count of their own or the array's;
// - a speed course of straight pieces read at two pulses a revolution, with timing jitter and
//   early pulses, marked by the program's own outlier pass: series that hold runs, so that
//   finding and refining them is reached.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/auto_stretch.h"
#include "found_runs_check.h"
#include "simulation/pulse_course.h"

namespace {

using torqvista::WorkingState;

constexpr std::size_t kMostPulses = 6000;

void Append(WorkingState& state, float t, float rpm, bool valid) {
    state.PulseTime.push_back(t);
    state.PulseRpm.push_back(rpm);
    state.PulseValid.push_back(valid);
    state.PulseSample.push_back(0);
}

void RawRecords(WorkingState& state, const std::uint8_t* data, std::size_t size, bool ownCount) {
    float count = 0;
    if (ownCount && size >= sizeof count) {
        std::memcpy(&count, data, sizeof count);
        data += sizeof count;
        size -= sizeof count;
    }
    for (; size >= 9 && state.PulseTime.size() < kMostPulses; data += 9, size -= 9) {
        float t = 0, rpm = 0;
        std::memcpy(&t, data, 4);
        std::memcpy(&rpm, data + 4, 4);
        Append(state, t, rpm, (data[8] & 1) != 0);
    }
    state.PulseCount = ownCount ? count : static_cast<float>(state.PulseTime.size());
}

// Four bytes a piece: its length (20 ms steps up to 5 s), its slope (40 rpm/s steps), the timing
// jitter and the share of early pulses, and a seed.
void SpeedCourse(WorkingState& state, const std::uint8_t* data, std::size_t size) {
    std::vector<torqvista::CoursePiece> pieces;
    for (; size >= 4; data += 4, size -= 4) {
        pieces.push_back({(data[0] + 1) * 0.02, static_cast<std::int8_t>(data[1]) * 40.0,
                          (data[2] & 15) * 2e-5, (data[2] >> 4) / 16.0, data[3]});
    }
    torqvista::BuildPulseCourse(state, pieces, kMostPulses);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    WorkingState state;
    Append(state, 0, 0, false);  // entry 0 is the placeholder
    switch (data[0] % 3) {
        case 0:
            RawRecords(state, data + 1, size - 1, false);
            break;
        case 1:
            RawRecords(state, data + 1, size - 1, true);
            break;
        default:
            SpeedCourse(state, data + 1, size - 1);
    }
    torqvista::fuzz::CheckFoundRuns(torqvista::FindFullThrottleRuns(state));
    return 0;
}
