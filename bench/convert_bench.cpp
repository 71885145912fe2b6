// Converting recordings as today's sound cards make them (48 kHz, 24-bit, stereo; a pulse train
// on the left, noise on the right) into the program's WAV, side by side with sox's very high
// quality rate change of the same file into the same output:
//   torqvista-cli convert IN OUT          sox IN -b 16 OUT remix 1 rate -v 44100
// Both are started as processes, in turn, so process start and file writing count alike.
// Targets: at most 1.5 x sox on a 60-second WAV; at most 2 x sox on a 10-minute FLAC (the window's
// import); a peak memory of at most 64 MB whatever the length. The conversion inside the process
// is timed as well, for its rate in frames per second.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/recording_converter.h"
#include "run_timed.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;

struct Folder {
    fs::path path;
    Folder() {
        path =
            fs::temp_directory_path() / ("torqvista-convert-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

// Writes `seconds` of a sensor recording in blocks: damped 3 kHz bursts whose spacing shrinks
// and grows like an engine's speed over repeated runs, with noise; noise alone on the right.
fs::path WriteRecording(int seconds, int format, const char* name) {
    const fs::path path = BenchFolder().path / name;
    if (fs::exists(path)) return path;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info),
                                                     sf_close);
    if (!file) return {};
    std::minstd_rand random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::vector<float> block(2 * 4096);
    double nextPulse = 0.01, pulse = -1;
    const long frames = static_cast<long>(seconds) * kRate;
    for (long done = 0; done < frames;) {
        const long count = std::min<long>(4096, frames - done);
        for (long i = 0; i < count; ++i) {
            const double t = static_cast<double>(done + i) / kRate;
            if (t >= nextPulse) {
                pulse = nextPulse;
                // 1500 to 6500 rpm and back every 20 s, two pulses per revolution.
                const double rpm = 4000 + 2500 * std::sin(2 * M_PI * t / 20);
                nextPulse += 60.0 / rpm / 2;
            }
            const double dt = t - pulse;
            const double burst = pulse >= 0 && dt < 0.0008 ? 0.85 * std::exp(-dt / 0.00012) *
                                                                 std::cos(2 * M_PI * 3000 * dt)
                                                           : 0.0;
            block[2 * i] = static_cast<float>(burst) + noise(random);
            block[2 * i + 1] = noise(random);
        }
        sf_writef_float(file.get(), block.data(), count);
        done += count;
    }
    return path;
}

fs::path Wav60() {
    static const fs::path path =
        WriteRecording(60, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "one minute 48k.wav");
    return path;
}
fs::path Wav600() {
    static const fs::path path =
        WriteRecording(600, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "ten minutes 48k.wav");
    return path;
}
fs::path Flac600() {
    static const fs::path path =
        WriteRecording(600, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "ten minutes 48k.flac");
    return path;
}

// The wall time in seconds, or -1.
double RunTimedSeconds(std::vector<std::string> args) {
    const double ms = torqvista::bench::RunTimedMs(std::move(args));
    return ms < 0 ? -1 : ms / 1000;
}

std::vector<std::string> ToolCommand(const fs::path& in) {
    return {TORQVISTA_CLI_PATH, "convert", in.string(), (BenchFolder().path / "tool.wav").string()};
}

std::vector<std::string> SoxCommand(const fs::path& in) {
    return {"/usr/bin/sox", in.string(), "-b",   "16", (BenchFolder().path / "sox.wav").string(),
            "remix",        "1",         "rate", "-v", "44100"};
}

// The peak resident memory of the tool's conversion, as /usr/bin/time reports it: a process
// started from this one would count this one's high-water mark as its own.
double PeakMegabytes(const fs::path& in) {
    const std::string report = (BenchFolder().path / "peak.txt").string();
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", report};
    const auto tool = ToolCommand(in);
    args.insert(args.end(), tool.begin(), tool.end());
    if (RunTimedSeconds(args) < 0) return -1;
    double kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    return kilobytes * 1024 / 1e6;
}

// The tool and sox in turn on the same file; the iteration time is the tool's.
void ToolVersusSox(benchmark::State& state, const fs::path& in) {
    if (in.empty()) {
        state.SkipWithError("the recording could not be written");
        return;
    }
    if (RunTimedSeconds(SoxCommand(in)) < 0) {
        state.SkipWithError("sox failed (scripts/setup installs it)");
        return;
    }
    RunTimedSeconds(ToolCommand(in));  // both files in the page cache
    std::vector<double> tool, sox;
    for (auto _ : state) {
        sox.push_back(RunTimedSeconds(SoxCommand(in)));
        tool.push_back(RunTimedSeconds(ToolCommand(in)));
        if (tool.back() < 0) {
            state.SkipWithError("torqvista-cli convert failed");
            return;
        }
        state.SetIterationTime(tool.back());
    }
    std::sort(tool.begin(), tool.end());
    std::sort(sox.begin(), sox.end());
    const double toolMedian = tool[tool.size() / 2], soxMedian = sox[sox.size() / 2];
    state.counters["tool_s"] = toolMedian;
    state.counters["sox_s"] = soxMedian;
    state.counters["tool_per_sox"] = toolMedian / soxMedian;
    state.counters["peak_MB"] = PeakMegabytes(in);
    state.counters["file_MB"] = static_cast<double>(fs::file_size(in)) / 1e6;
}

void BM_OneMinuteWav(benchmark::State& state) { ToolVersusSox(state, Wav60()); }
BENCHMARK(BM_OneMinuteWav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void BM_TenMinuteWav(benchmark::State& state) { ToolVersusSox(state, Wav600()); }
BENCHMARK(BM_TenMinuteWav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_TenMinuteFlac(benchmark::State& state) { ToolVersusSox(state, Flac600()); }
BENCHMARK(BM_TenMinuteFlac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The library alone, without a process: input frames converted per second.
void BM_ConvertInProcess(benchmark::State& state) {
    const fs::path in = Wav60();
    const fs::path out = BenchFolder().path / "in-process.wav";
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto result = torqvista::ConvertRecording(in, out, {});
        if (!result.ok()) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        frames += result.sourceFrames;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ConvertInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
