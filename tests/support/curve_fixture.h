#pragma once
// A 101-point speed curve as the speed chart hands it over: 1 s to 6 s, 3000 to 6000 rpm.

#include "base/working_state.h"

namespace torqvista::test {

inline WorkingState HundredOnePointCurve() {
    WorkingState state;
    state.RecordingPath = "run.wav";
    for (int i = 0; i <= 100; ++i) {
        state.CurveTime.push_back(1.0f + 0.05f * static_cast<float>(i));
        state.CurveRpm.push_back(3000.0f + 30.0f * static_cast<float>(i));
    }
    state.CurveLast = 100;
    return state;
}

}  // namespace torqvista::test
