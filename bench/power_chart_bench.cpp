// The power update's drawing on the small chart pct2 and the large view pct22, offscreen through
// a real drawing surface: the grid and both curves, and the whole update with the computation,
// the record text and the maximum texts, alone and with a comparison's six references drawn
// under the run. The window's whole update is to take at most 4 ms, six references included.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "comparison/comparison.h"
#include "power/power_chart.h"
#include "power/power_update.h"
#include "translation/trans.h"
#include "ui/power_chart_surface.h"
#include "ui/surface_canvas.h"

namespace torqvista {
namespace {

constexpr ProgramVersion kVersion{2, 1, 13};

// A 101-point speed curve of a full-throttle run, as the speed chart hands it over.
WorkingState CurveState() {
    WorkingState state;
    state.RecordingPath = "run.wav";
    for (int i = 0; i <= 100; ++i) {
        const float t = 0.06f * static_cast<float>(i);
        state.CurveTime.push_back(1.0f + t);
        state.CurveRpm.push_back(1500.0f +
                                 5000.0f * (1.0f - (1.0f - t / 6.0f) * (1.0f - t / 6.0f)));
    }
    state.CurveLast = 100;
    ComputePower(state, VehicleInputs{});
    return state;
}

std::unique_ptr<DrawingSurface> LargeView() {
    auto s = std::make_unique<DrawingSurface>();
    s->setBorder(true);
    s->resize(kPct22Rect.width / kTwipsPerPixel, kPct22Rect.height / kTwipsPerPixel);
    return s;
}

void DrawGridAndCurves(benchmark::State& bench, DrawingSurface& surface) {
    const WorkingState state = CurveState();
    SurfaceCanvas canvas(surface);
    for (auto _ : bench) {
        canvas.SetBackColor(power_chart_colors::kBackground);
        DrawPowerChartGrid(canvas, state.PowerScale, state.TorqueScale, state.RpmScale, kVersion);
        DrawPowerCurves(canvas, state);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

void WholeUpdate(benchmark::State& bench, DrawingSurface& surface) {
    WorkingState state = CurveState();
    Trans trans(std::filesystem::temp_directory_path().string() + "/");
    trans.Language = "CZ";
    SurfaceCanvas canvas(surface);
    for (auto _ : bench) {
        const auto result = RunPowerUpdate(state, canvas, trans, {{}, '.', kVersion});
        benchmark::DoNotOptimize(result.recordText.data());
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

// Six references kept from the same run for cars of 800 to 1800 kg, drawn under it.
std::vector<DrawnCurveSet> SixReferences() {
    Comparison comparison;
    for (int i = 0; i < 6; ++i) {
        WorkingState state = CurveState();
        VehicleInputs vehicle;
        vehicle.mass = std::to_string(800 + 200 * i);
        ComputePower(state, vehicle);
        comparison.Add(ReferenceFromState(state, vehicle, 1, 7, "sae-j1349"));
    }
    return comparison.ShownCurves(0);
}

void UpdateWithSixReferences(benchmark::State& bench, DrawingSurface& surface) {
    WorkingState state = CurveState();
    Trans trans(std::filesystem::temp_directory_path().string() + "/");
    trans.Language = "CZ";
    SurfaceCanvas canvas(surface);
    PowerUpdateInputs inputs{{}, '.', kVersion};
    const auto references = SixReferences();
    for (auto _ : bench) {
        // As the window does: the shown references taken anew for every update.
        inputs.references = references;
        const auto result = RunPowerUpdate(state, canvas, trans, inputs);
        benchmark::DoNotOptimize(result.recordText.data());
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

void BM_PowerUpdateSixReferencesPct2(benchmark::State& bench) {
    const auto pct2 = MakePowerChartSurface();
    UpdateWithSixReferences(bench, *pct2);
}
BENCHMARK(BM_PowerUpdateSixReferencesPct2)->Unit(benchmark::kMicrosecond);

void BM_PowerUpdateSixReferencesPct22(benchmark::State& bench) {
    const auto pct22 = LargeView();
    UpdateWithSixReferences(bench, *pct22);
}
BENCHMARK(BM_PowerUpdateSixReferencesPct22)->Unit(benchmark::kMicrosecond);

void BM_PowerChartGridAndCurvesPct2(benchmark::State& bench) {
    const auto pct2 = MakePowerChartSurface();
    DrawGridAndCurves(bench, *pct2);
}
BENCHMARK(BM_PowerChartGridAndCurvesPct2)->Unit(benchmark::kMicrosecond);

void BM_PowerUpdatePct2(benchmark::State& bench) {
    const auto pct2 = MakePowerChartSurface();
    WholeUpdate(bench, *pct2);
}
BENCHMARK(BM_PowerUpdatePct2)->Unit(benchmark::kMicrosecond);

void BM_PowerUpdatePct22(benchmark::State& bench) {
    const auto pct22 = LargeView();
    WholeUpdate(bench, *pct22);
}
BENCHMARK(BM_PowerUpdatePct22)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torqvista
