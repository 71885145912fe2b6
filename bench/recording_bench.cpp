// The core of a recording: the live detection and the writer on the sound input's data, at full
// speed (how many times faster than the sound comes), and the memory over a 30-minute recording.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "analysis/live_detection.h"
#include "recordings/recording_writer.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

// A simulated run, 16-bit mono at 44100 Hz: the default recording format.
const std::vector<std::uint8_t>& RunData() {
    static const std::vector<std::uint8_t> data = [] {
        SimulationOptions options;
        options.channels = 1;
        const SimulationResult run = SimulateRun(options);
        return std::vector<std::uint8_t>(run.wav.begin() + 44, run.wav.end());
    }();
    return data;
}

// The sound input hands over about 100 ms at a time.
constexpr std::size_t kBlock = 8820;

long CurrentRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void BM_LiveDetection(benchmark::State& state) {
    const auto& data = RunData();
    const LiveDetectionInputs inputs;
    for (auto _ : state) {
        LiveDetection live(RecordingFormat{}.header(), 40, 20, 60, inputs);
        for (std::size_t at = 0; at < data.size(); at += kBlock)
            live.Feed({data.data() + at, std::min(kBlock, data.size() - at)});
        benchmark::DoNotOptimize(live.Speed());
    }
    const double seconds = static_cast<double>(data.size()) / 88200;
    state.counters["x_realtime"] = benchmark::Counter(
        seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveDetection)->Unit(benchmark::kMillisecond);

// 30 minutes of the run over and over through the detection and the writer, as the window does
// them; the resident memory after the first minute and at the end.
void BM_ThirtyMinutes(benchmark::State& state) {
    const auto& data = RunData();
    const LiveDetectionInputs inputs;
    test::TempDir dir;
    constexpr std::uint64_t kTotal = 30ull * 60 * 88200;
    for (auto _ : state) {
        LiveDetection live(RecordingFormat{}.header(), 40, 20, 60, inputs);
        RecordingWriter writer;
        if (writer.Start(dir / "long.wav", {})) {
            state.SkipWithError("cannot write");
            return;
        }
        long afterMinute = 0, most = 0;
        std::uint64_t fed = 0;
        std::size_t at = 0;
        while (fed < kTotal) {
            const std::size_t take = std::min(kBlock, data.size() - at);
            live.Feed({data.data() + at, take});
            writer.Write({data.data() + at, take});
            fed += take;
            at = at + take == data.size() ? 0 : at + take;
            // The disk is slower than the detection: let the writer keep up as the sound would.
            if (fed % (88200 * 10) < kBlock) writer.Flush();
            if (afterMinute == 0 && fed >= 60 * 88200) afterMinute = CurrentRssKb();
            if (fed % (88200 * 60) < kBlock) most = std::max(most, CurrentRssKb());
        }
        writer.Stop();
        state.counters["rss_after_1min_kB"] = static_cast<double>(afterMinute);
        state.counters["rss_most_kB"] = static_cast<double>(most);
        state.counters["rss_growth_kB"] = static_cast<double>(most - afterMinute);
        state.counters["trace_pulses"] = static_cast<double>(live.RecentPulses().size());
    }
}
BENCHMARK(BM_ThirtyMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace torqvista
