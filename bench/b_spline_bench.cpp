// The speed curve's smoothing on the longest stretches: the default markers over a 60-minute
// recording (16 972 sampled points; target at most 3 s) and the most points a stretch can hold
// (32 767). The order follows the point count, so the work grows with its square.
//
// "terms/s" counts the recursion's inner steps of the full triangle (level j of the order's
// levels makes j + 1 new basis values from j old ones; each step is three multiplications and
// one addition) per second of wall time. Values that underflow to 0 are not computed, so the
// steps actually taken are fewer: about 28 % of the triangle at 16 972 points, 20 % at 32 767.
// Process CPU time counts both threads.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/stretch_sampling.h"
#include "power/b_spline.h"

namespace {

using namespace torqvista;

// A run's speed points in chart pixels: time to the right, speed rising with a ripple.
std::vector<torqvista::ChartPoint> SpeedPoints(int count) {
    std::vector<ChartPoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = 600.0 * i / (count - 1);
        points[static_cast<std::size_t>(i)] = {x, 220.0 - 0.3 * x + 4.0 * std::sin(0.37 * i)};
    }
    return points;
}

void BM_Curve(benchmark::State& bm) {
    const int count = static_cast<int>(bm.range(0));
    const auto points = SpeedPoints(count);
    const int order = CurveOrder(count);
    std::vector<ChartPoint> curve(101);
    for (auto _ : bm) {
        BSplineCurve(points, order, curve);
        benchmark::DoNotOptimize(curve.data());
    }
    // Levels 1..order-1, level j producing j + 1 values, for each of the 99 inner points.
    const double p = order - 1;
    const double terms = 99.0 * (p * (p + 3) / 2);
    bm.counters["order"] = order;
    bm.counters["terms/s"] =
        benchmark::Counter(terms, benchmark::Counter::kIsIterationInvariantRate);
}
// 16 972: the default markers on a 60-minute recording; 32 767: the most points.
BENCHMARK(BM_Curve)
    ->Arg(6000)
    ->Arg(16972)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);
// A usual 5-15 s stretch.
BENCHMARK(BM_Curve)->Arg(60)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
