// The chart plans on the real drawing surfaces at the window's sizes, over an analysed simulated
// run:
// - one drag step of the signal view as the window runs it: the drag's state step, the signal
//   view (290 lines) and the pulse view (46 bars and the AND overlay of its grid). Target: 2 ms.
// - the chart's part of a click that moves a range marker: sampling the stretch, restoring the
//   background and drawing the curve (the power update comes on top of it in the window).
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/mouse_buttons.h"
#include "analysis/signal_drag.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_drawing.h"
#include "base/colors.h"
#include "simulation/simulated_analysis.h"
#include "ui/surface_canvas.h"

namespace torqvista {
namespace {

std::unique_ptr<DrawingSurface> Box(int widthTwips, int heightTwips, bool border) {
    auto s = std::make_unique<DrawingSurface>();
    s->setBorder(border);
    s->setGeometryTwips(0, 0, widthTwips, heightTwips);
    s->setBackColor(Rgb(255, 255, 255));
    return s;
}

// The analysed run with the speed chart's background drawn and kept, as after the analysis.
struct AnalysedCharts {
    SimulatedAnalysis sim = AnalyseSimulatedRun();
    std::unique_ptr<DrawingSurface> pct = Box(7620, 3780, true);
    std::unique_ptr<DrawingSurface> pct2 = Box(4125, 3720, true);
    std::unique_ptr<DrawingSurface> pct4 = Box(3435, 2730, true);
    std::unique_ptr<DrawingSurface> pcttmp = Box(7620, 3780, true);
    std::unique_ptr<DrawingSurface> pcttmp2 = Box(4335, 3495, false);
    std::unique_ptr<DrawingSurface> picture3 = Box(4350, 2715, true);
    SurfaceCanvas cPct{*pct}, cPct2{*pct2}, cPct4{*pct4}, cTmp{*pcttmp}, cTmp2{*pcttmp2},
        cSignal{*picture3};

    AnalysedCharts() {
        if (sim.ok()) {
            DrawAnalysisChart({cPct, cPct2, cPct4, cTmp, cTmp2}, sim.state,
                              sim.analysis.background);
        }
    }
};

void BM_SignalDragStep(benchmark::State& bench) {
    AnalysedCharts charts;
    if (!charts.sim.ok()) {
        bench.SkipWithError(charts.sim.error.c_str());
        return;
    }
    const WorkingState& state = charts.sim.state;
    const double marker = 2280;
    std::string tag = DrawSignal(charts.cSignal, state, 0, marker, false, "");
    SignalDrag drag;
    double x = 2000;
    double dx = -15;
    for (auto _ : bench) {
        // Back and forth, a pixel a step, so the view keeps moving over the recording.
        x += dx;
        if (x < -20000 || x > 2000) dx = -dx;
        const SignalDrag::Step step = drag.Move(kLeftButton, x, tag, state, marker);
        tag = step.tag;
        if (step.redraw) {
            tag = DrawSignal(charts.cSignal, state, step.signalStart, marker, false, tag);
            DrawPulseBars(charts.cPct4, charts.cTmp2, state, step.firstPulse, marker);
        }
        benchmark::DoNotOptimize(charts.picture3->image().constBits());
        benchmark::DoNotOptimize(charts.pct4->image().constBits());
    }
}
BENCHMARK(BM_SignalDragStep)->Unit(benchmark::kMicrosecond);

void BM_RangeMarkerClickChart(benchmark::State& bench) {
    AnalysedCharts charts;
    if (!charts.sim.ok()) {
        bench.SkipWithError(charts.sim.error.c_str());
        return;
    }
    WorkingState& state = charts.sim.state;
    const double t = state.PulseTime[static_cast<std::size_t>(state.PulseCount) - 1];
    const double from = charts.sim.run.throttleFrom * 7620 / t;
    const double to = charts.sim.run.throttleTo * 7620 / t;
    double shift = 0;
    for (auto _ : bench) {
        // The left marker moves a pixel back and forth between clicks.
        shift = shift == 0 ? 15 : 0;
        SampleStretchAndRedraw(charts.cPct, charts.cTmp, state, charts.sim.vars, from + shift, to);
        benchmark::DoNotOptimize(charts.pct->image().constBits());
    }
}
BENCHMARK(BM_RangeMarkerClickChart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torqvista
