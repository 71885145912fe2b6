// The automatic stretch: the time per pulse of finding every run in the ten-minute recording of
// repeated runs, and the peak memory of `torqvista-cli analyse --auto-stretch` on a 20 MB DIG
// file (about 20 million pulses) against the analysis alone (target: the automatic stretch adds
// little beside the pulse series' own size).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/auto_stretch.h"
#include "analysis/pulse_detection.h"
#include "pipeline_recording.h"
#include "recordings/digitised_series.h"
#include "recordings/recording_loader.h"

extern char** environ;

namespace {

using namespace torqvista;

void BM_FindFullThrottleRuns(benchmark::State& bm) {
    WorkingState state;
    MainWindowVars vars;
    ApplyRecording(LoadRecordingBytes("bench.wav", bench::TenMinuteRecording()), state, vars);
    state.ChartsReady = true;
    DetectionInputs inputs;
    AnalyseRecording(state, inputs);
    std::size_t runs = 0;
    for (auto _ : bm) {
        const FullThrottleRuns found = FindFullThrottleRuns(state);
        runs = found.runs.size();
        benchmark::DoNotOptimize(runs);
    }
    bm.counters["runs"] = static_cast<double>(runs);
    bm.counters["time_per_pulse"] =
        benchmark::Counter(state.PulseCount, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindFullThrottleRuns)->Unit(benchmark::kMillisecond);

// A DIG file of 20 MB: days of driving in which every 20 s hold 15 s of idling near 1000 rpm, a
// run from 2000 to 6000 rpm in 3 s and a fall in 2 s, two pulses a revolution.
struct DigFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::size_t pulses = 0;
    ~DigFile() { std::filesystem::remove_all(folder); }
};

const DigFile& File() {
    static const DigFile file = [] {
        DigFile f;
        f.folder = std::filesystem::temp_directory_path() /
                   ("torqvista-auto-stretch-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f.folder);
        f.path = f.folder / "days.dig";
        std::string bytes;
        AppendPcmHeader(bytes, "DIGI", 227286, "DIGsamp ", 227250);
        double t = 0;
        while (bytes.size() < 20000000) {
            const double phase = std::fmod(t, 20.0);
            const double rpm = phase < 15   ? 1000 + 20 * std::sin(7 * t)
                               : phase < 18 ? 2000 + 4000 * (phase - 15) / 3
                                            : 6000 - 2000 * (phase - 18);
            const double ticks = std::nearbyint(8192 * 30 / rpm);
            t += ticks / 8192;
            bytes.push_back(static_cast<char>(ticks));
        }
        f.pulses = bytes.size() - 44;
        std::ofstream(f.path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return f;
    }();
    return file;
}

// Peak resident memory of `torqvista-cli analyse` on the file, as /usr/bin/time reports it (a
// child spawned from here directly would inherit this process's high-water mark).
double CliPeakBytes(bool automatic, benchmark::State& state) {
    const DigFile& file = File();
    std::vector<std::string> args = {"/usr/bin/time",
                                     "--quiet",
                                     "-f",
                                     "%M",
                                     "-o",
                                     (file.folder / "rss.txt").string(),
                                     TORQVISTA_CLI_PATH,
                                     "analyse",
                                     file.path.string(),
                                     "--json",
                                     (file.folder / "out.json").string()};
    // The analysis alone takes the first run by hand. Over days, the speed chart's pixels are
    // hours wide and the power computation stops (exit 1); the analysis has been done by then.
    for (const char* a : automatic ? std::vector<const char*>{"--auto-stretch"}
                                   : std::vector<const char*>{"--from", "15", "--to", "18"}) {
        args.push_back(a);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        state.SkipWithError("/usr/bin/time torqvista-cli analyse failed (package time?)");
        return 0;
    }
    double kilobytes = 0;
    std::ifstream(file.folder / "rss.txt") >> kilobytes;
    return kilobytes * 1024;
}

void BM_CliAutoStretchPeakMemory(benchmark::State& state) {
    double alone = 0, automatic = 0;
    for (auto _ : state) {
        alone = std::max(alone, CliPeakBytes(false, state));
        automatic = std::max(automatic, CliPeakBytes(true, state));
    }
    const double series = static_cast<double>(File().pulses) * (3 * sizeof(float) + 1.0 / 8);
    state.counters["series_MB"] = series / 1e6;
    state.counters["analysis_peak_MB"] = alone / 1e6;
    state.counters["auto_stretch_peak_MB"] = automatic / 1e6;
    state.counters["added_per_series"] = (automatic - alone) / series;
}
BENCHMARK(BM_CliAutoStretchPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
