// Drawing-surface speed: a chart's worth of lines plus the whole-picture block copy that restores
// or overlays a background, as the speed chart and the pulse view do on every redraw.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/colors.h"
#include "ui/drawing_surface.h"

namespace torqvista {
namespace {

// The speed chart's size: 7620 × 3780 twips.
std::unique_ptr<DrawingSurface> Chart() {
    auto s = std::make_unique<DrawingSurface>();
    s->resize(508, 252);
    s->setBackColor(Rgb(255, 255, 255));
    return s;
}

// 300 short segments in twips, like a signal trace or a curve.
void BM_SurfaceTrace300LinesAndBlockCopy(benchmark::State& state) {
    auto background = Chart();
    background->setLinePattern(LinePattern::Dotted);
    for (int i = 1; i <= 8; ++i)
        background->line(0, 472.5 * i, 7620, 472.5 * i, Rgb(192, 192, 192));
    auto view = Chart();
    std::vector<double> ys(302);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = 1890 + 1500 * std::sin(i * 0.21);
    for (auto _ : state) {
        view->blockCopy(*background, view->outerWidthTwips(), view->outerHeightTwips(), kSrcCopy);
        for (int i = 0; i < 300; ++i) {
            view->line(15.0 * i, ys[i], 15.0 * (i + 1), ys[i + 1], Rgb(0, 0, 0));
        }
        benchmark::DoNotOptimize(view->image().constBits());
    }
}
BENCHMARK(BM_SurfaceTrace300LinesAndBlockCopy)->Unit(benchmark::kMicrosecond);

// The worst case: 300 lines each crossing the whole picture, dotted and solid, then an AND
// overlay of a second picture.
void BM_Surface300FullLinesAndAndCopy(benchmark::State& state) {
    auto grid = Chart();
    auto view = Chart();
    view->setScaleMode(ScaleMode::Pixels);
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            view->setLinePattern(i % 2 ? LinePattern::Dotted : LinePattern::Solid);
            view->line(0, i % 252, 507, 251 - i % 252, Rgb(0, 212, 0));
        }
        view->blockCopy(*grid, 7620, 3780, kSrcAnd);
        benchmark::DoNotOptimize(view->image().constBits());
    }
}
BENCHMARK(BM_Surface300FullLinesAndAndCopy)->Unit(benchmark::kMicrosecond);

// Axis labels: text output is the slow operation of a chart redraw.
void BM_SurfaceTwentyLabels(benchmark::State& state) {
    auto view = Chart();
    view->setForeColor(Rgb(64, 64, 64));
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) view->textOut(5 + i * 20, i * 12, QString::number(1000 * i));
    }
}
BENCHMARK(BM_SurfaceTwentyLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torqvista
