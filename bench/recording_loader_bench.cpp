// Loading a 10-minute 16-bit stereo 44100 Hz recording (about 106 MB): the header check and the
// conversion into the sample buffer once the file is in memory (target: at least 1 GB/s of file
// data), the whole load from disk, the streamed load with and without the analysis on each piece
// against reading the file once, and the peak memory of `torqvista-cli buffer` on the file
// (target: below 2.5 times the file size).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/pulse_detection.h"
#include "recordings/recording_loader.h"

extern char** environ;

namespace {

using torqvista::LoadRecording;
using torqvista::LoadRecordingBytes;

constexpr int kSeconds = 600;
constexpr int kRate = 44100;

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A pulse train with noise on the left channel, noise on the right, as a sensor recording.
const std::vector<std::uint8_t>& Recording() {
    static const std::vector<std::uint8_t> bytes = [] {
        const std::uint32_t frames = kSeconds * kRate;
        const std::uint32_t data = frames * 4;
        std::vector<std::uint8_t> out;
        out.reserve(44 + data + 1);
        out.insert(out.end(), {'R', 'I', 'F', 'F'});
        Put(out, 36 + data, 4);
        out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        Put(out, 16, 4);
        Put(out, 1, 2);
        Put(out, 2, 2);
        Put(out, kRate, 4);
        Put(out, kRate * 4, 4);
        Put(out, 4, 2);
        Put(out, 16, 2);
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        Put(out, data, 4);
        std::minstd_rand rng(1);
        for (std::uint32_t f = 0; f < frames; ++f) {
            const int pulse = (f % 441) < 20 ? 20000 : 0;
            const auto left = static_cast<std::uint16_t>(pulse + int(rng() % 512) - 256);
            const auto right = static_cast<std::uint16_t>(int(rng() % 512) - 256);
            Put(out, left, 2);
            Put(out, right, 2);
        }
        return out;
    }();
    return bytes;
}

struct RecordingFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    RecordingFile() {
        folder = std::filesystem::temp_directory_path() /
                 ("torqvista-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = folder / "ten minutes.wav";
        std::ofstream out(path, std::ios::binary);
        const auto& bytes = Recording();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ~RecordingFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const RecordingFile& File() {
    static const RecordingFile file;
    return file;
}

// Header check and conversion of the bytes in memory: the loader's own work.
void BM_ConvertInMemory(benchmark::State& state) {
    const auto& bytes = Recording();
    for (auto _ : state) {
        const auto header = torqvista::ReadRecordingHeader(bytes);
        if (!torqvista::IsAcceptedHeader(header)) state.SkipWithError("header rejected");
        auto buffer = torqvista::BuildSampleBuffer(bytes, header);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the in-memory entry point, which also keeps the bytes as FileBytes. The copy
// that hands it fresh bytes is not timed.
void BM_LoadRecordingBytes(benchmark::State& state) {
    const auto& bytes = Recording();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> copy;
        copy.reserve(bytes.size() + 1);
        copy.assign(bytes.begin(), bytes.end());
        state.ResumeTiming();
        auto result = LoadRecordingBytes("ten minutes.wav", std::move(copy));
        benchmark::DoNotOptimize(result.SampleBuffer.data());
        state.PauseTiming();
        result = {};  // freeing is not the loader's work
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadRecordingBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the file system (normally the page cache), as the open command does it.
void BM_LoadRecordingFile(benchmark::State& state) {
    const auto& file = File();
    const std::string path = file.path.string();
    for (auto _ : state) {
        auto result = LoadRecording(path);
        if (!result.accepted()) state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(result.SampleBuffer.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file.path)));
}
BENCHMARK(BM_LoadRecordingFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the file once in pieces and nothing else, as `cat` does: the floor of any load.
void BM_ReadFileOnce(benchmark::State& state) {
    const auto& file = File();
    std::vector<std::uint8_t> piece(std::size_t{1} << 18);
    for (auto _ : state) {
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        while (::read(fd, piece.data(), piece.size()) > 0) {
        }
        ::close(fd);
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file.path)));
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command-line tool's load: read in pieces ahead on a thread of its own and converted; then
// the same with the detection and the outlier pass on each piece as it comes, and the rest of
// the analysis after it.
void BM_StreamRecording(benchmark::State& state) {
    const auto& file = File();
    const std::string path = file.path.string();
    const bool analyse = state.range(0) != 0;
    for (auto _ : state) {
        torqvista::WorkingState s;
        torqvista::DetectionInputs inputs;
        std::optional<torqvista::StreamedAnalysis> analysing =
            analyse ? torqvista::BeginAnalysis(s, inputs, false) : std::nullopt;
        torqvista::SampleSink sink;
        if (analysing)
            sink = [&](std::span<const std::uint8_t> samples) { analysing->Feed(samples); };
        auto result = torqvista::StreamRecording(path, {}, sink);
        if (!result.accepted()) state.SkipWithError(result.message.c_str());
        if (analysing) {
            torqvista::MainWindowVars vars;
            torqvista::ApplyRecording(std::move(result), s, vars);
            if (analysing->Conclude().status != torqvista::AnalysisStatus::Done)
                state.SkipWithError("analysis not done");
            state.counters["pulses"] = s.PulseCount;
        }
        benchmark::DoNotOptimize(result.SampleBuffer.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file.path)));
}
BENCHMARK(BM_StreamRecording)
    ->ArgName("analyse")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Peak resident memory of `torqvista-cli buffer` on the file, as /usr/bin/time reports it. The
// tool is not started from here directly: a child spawned from this process inherits its
// high-water mark (the generated recording), while /usr/bin/time's own child starts small.
void BM_CliBufferPeakMemory(benchmark::State& state) {
    const auto& file = File();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file.path));
    double peak = 0;
    for (auto _ : state) {
        std::string time = "/usr/bin/time", format = "-f", rssFormat = "%M", output = "-o";
        std::string report = (file.folder / "rss.txt").string();
        std::string cli = TORQVISTA_CLI_PATH, command = "buffer";
        std::string in = file.path.string();
        std::string out = (file.folder / "buffer.bin").string();
        char* argv[] = {time.data(), format.data(),  rssFormat.data(), output.data(), report.data(),
                        cli.data(),  command.data(), in.data(),        out.data(),    nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("/usr/bin/time torqvista-cli buffer failed (package time?)");
            break;
        }
        double kilobytes = 0;
        std::ifstream(report) >> kilobytes;
        peak = std::max(peak, kilobytes * 1024);
    }
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_rss_MB"] = peak / 1e6;
    state.counters["peak_per_file_size"] = peak / fileBytes;  // target: below 2.5
}
BENCHMARK(BM_CliBufferPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
