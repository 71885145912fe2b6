#pragma once
// The speed chart's pictures at the window's sizes and a dense analysed series, shared by the
// chart's drawing and mouse tests.

#include "analysis/fake_canvas.h"
#include "analysis/speed_chart_drawing.h"
#include "base/working_state.h"

namespace torqvista::test {

// The pictures of the analysis at the window's sizes.
struct Pictures {
    FakeCanvas pct{508, 252, 2};
    FakeCanvas pct2{275, 248, 2};
    FakeCanvas pct4{229, 182, 2};
    FakeCanvas pcttmp{508, 252, 2};
    FakeCanvas pcttmp2{289, 233};
    FakeCanvas picture3{290, 181, 2};
    AnalysisCharts Charts() { return {pct, pct2, pct4, pcttmp, pcttmp2}; }
};

// Pulses every 0.02 s to 11.98 s, alternating 3000 and 3500 rpm, ceiling 4000: two or three
// pulses share each 2-pixel column, so the columns show a spread.
inline WorkingState DenseSeries(int pulses = 600) {
    WorkingState state;
    for (int g = 0; g < pulses; ++g) {
        state.PulseTime.push_back(0.02f * static_cast<float>(g));
        state.PulseRpm.push_back(g == 0 ? 0.0f : (g % 2 ? 3000.0f : 3500.0f));
        state.PulseValid.push_back(g > 0);
        state.PulseSample.push_back(static_cast<float>(882 * g));
    }
    state.PulseCount = static_cast<float>(pulses);
    state.RpmCeiling = 4000;
    state.ChartsReady = true;
    return state;
}

}  // namespace torqvista::test
