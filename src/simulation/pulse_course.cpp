/*
 * Builds a synthetic pulse series straight into the working state, with no sound involved. Each
 * course piece ramps the speed by its slope and places pulses half a revolution apart, with its
 * own seeded jitter and early pulses. The outlier pass then marks the series as it would a
 * recorded one.
 */
#include "simulation/pulse_course.h"

#include <algorithm>

#include "analysis/pulse_detection.h"

namespace torqvista {

void BuildPulseCourse(WorkingState& state, const std::vector<CoursePiece>& pieces,
                      std::size_t mostPulses) {
    state.PulseTime = {0};
    state.PulseRpm = {0};
    state.PulseValid = {false};
    state.PulseSample = {0};
    double t = 0, rpm = 1500;
    for (const CoursePiece& piece : pieces) {
        // A small generator of its own per piece: the same pieces give the same series.
        std::uint32_t random = piece.seed * 2654435761u + 1;
        const auto next = [&random] {
            random = random * 1664525u + 1013904223u;
            return static_cast<double>(random >> 8) / (1 << 24);
        };
        const double end = t + piece.seconds;
        double last = state.PulseTime.back();
        while (t < end && state.PulseTime.size() < mostPulses) {
            // Half a revolution at the current speed, so two pulses a revolution: 1500 rpm gives
            // 0.02 s. The nominal time t carries over into the next piece, including any overshoot
            // past `end`.
            const double dt = 30 / rpm;
            t += dt;
            rpm = std::clamp(rpm + piece.slope * dt, 200.0, 20000.0);
            double at = t + piece.jitter * (next() - 0.5);
            if (next() < piece.earlyShare) at = last + (at - last) * next();
            // An early pulse moves to a random point between the previous pulse and itself. The
            // 1e-5 s floor keeps the times rising, so the stored speed 60 / interval / 2 stays
            // finite, at most 3,000,000 rpm.
            at = std::max(at, last + 1e-5);
            state.PulseTime.push_back(static_cast<float>(at));
            state.PulseRpm.push_back(static_cast<float>(60 / (at - last) / 2));
            state.PulseValid.push_back(false);
            state.PulseSample.push_back(0);
            last = at;
        }
    }
    state.PulseCount = static_cast<float>(state.PulseTime.size());
    state.LastPulse = state.PulseCount - 1;
    RunOutlierPass(state);
}

}  // namespace torqvista
