// One drag step of the signal view as the window runs it: the drag's state step, the signal view
// redrawn (290 lines) and the pulse view redrawn (46 bars and the AND overlay of its grid), on the
// real drawing surfaces at the window's sizes, over an analysed simulated run. Target: 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/mouse_buttons.h"
#include "analysis/rpm_grid.h"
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

void BM_SignalDragStep(benchmark::State& bench) {
    SimulatedAnalysis sim = AnalyseSimulatedRun();
    if (!sim.ok()) {
        bench.SkipWithError(sim.error.c_str());
        return;
    }
    const WorkingState& state = sim.state;
    const AnalysisResult& result = sim.analysis;

    auto pct = Box(7620, 3780, true);
    auto pct2 = Box(4125, 3720, true);
    auto pct4 = Box(3435, 2730, true);
    auto pcttmp = Box(7620, 3780, true);
    auto pcttmp2 = Box(4335, 3495, false);
    auto picture3 = Box(4350, 2715, true);
    SurfaceCanvas cPct(*pct), cPct2(*pct2), cPct4(*pct4), cTmp(*pcttmp), cTmp2(*pcttmp2),
        cSignal(*picture3);
    DrawAnalysisChart({cPct, cPct2, cPct4, cTmp, cTmp2}, state, result.background);

    const double marker = 2280;
    std::string tag = DrawSignal(cSignal, state, 0, marker, false, "");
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
            tag = DrawSignal(cSignal, state, step.signalStart, marker, false, tag);
            DrawPulseBars(cPct4, cTmp2, state, step.firstPulse, marker);
        }
        benchmark::DoNotOptimize(picture3->image().constBits());
        benchmark::DoNotOptimize(pct4->image().constBits());
    }
}
BENCHMARK(BM_SignalDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torqvista
