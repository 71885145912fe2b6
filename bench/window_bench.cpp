// The main window offscreen, driven by real events: one power update, one click on the speed
// chart, one drag step of the signal view, one pointer move over the charts, opening and
// analysing a 60-second recording (drawing and progress included), with `torqvista-cli analyse`
// on the same file measured in the same run for comparison, and importing a 10-minute 48 kHz
// 24-bit FLAC beside sox converting the same file.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/program_session.h"
#include "base/settings_store.h"
#include "comparison/comparison.h"
#include "run_timed.h"
#include "simulation/run_simulator.h"
#include "support/window_session.h"

extern char** environ;

namespace torqvista {
namespace {

namespace fs = std::filesystem;

using test::NoChooser;
using test::NoMessages;

// A 60-second 16-bit stereo recording: simulated runs one after another.
fs::path SixtySecondRecording() {
    static const fs::path path = [] {
        const SimulationResult run = SimulateRun(SimulationOptions{});
        const std::size_t frames = 60 * 44100;
        const std::size_t target = 44 + frames * 4;
        std::vector<std::uint8_t> out(run.wav.begin(), run.wav.begin() + 44);
        out.reserve(target);
        while (out.size() < target) {
            const std::size_t take = std::min(run.wav.size() - 44, target - out.size());
            out.insert(out.end(), run.wav.begin() + 44,
                       run.wav.begin() + 44 + static_cast<long>(take));
        }
        const auto data = static_cast<std::uint32_t>(frames * 4);
        const std::uint32_t riff = 36 + data;
        std::memcpy(&out[4], &riff, 4);
        std::memcpy(&out[40], &data, 4);
        const fs::path p = fs::temp_directory_path() / "torqvista-bench-60s.wav";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(out.size()));
        return p;
    }();
    return path;
}

// One simulated run of a few seconds, analysed in a window.
struct Measured {
    MemorySettingsStore settings;
    NoChooser chooser;
    NoMessages messages;
    ProgramSession session{settings, chooser, messages, TORQVISTA_RESOURCE_DIR};
    frm_main* window = nullptr;

    explicit Measured(const fs::path& recording) {
        window = session.Start();
        window->OpenRecording(QString::fromStdString(recording.string()));
        window->WaitForCommand();
        window->MyButton1_Click();
        window->WaitForCommand();
    }
};

fs::path ShortRecording() {
    static const fs::path path = [] {
        const SimulationResult run = SimulateRun(SimulationOptions{});
        const fs::path p = fs::temp_directory_path() / "torqvista-bench-run.wav";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(run.wav.data()),
                   static_cast<std::streamsize>(run.wav.size()));
        return p;
    }();
    return path;
}

void BM_PowerUpdate(benchmark::State& st) {
    Measured m(ShortRecording());
    for (auto _ : st) {
        m.window->MyButton6_Click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PowerUpdate)->Unit(benchmark::kMillisecond);

// The same with six runs kept for comparison (the run for cars of 800 to 1800 kg), on the small
// chart and on the large view.
Comparison& KeepSixRuns(Measured& m) {
    Comparison& comparison = m.window->measurement().comparison();
    comparison.Clear();
    for (int i = 0; i < 6; ++i) {
        WorkingState state = m.window->state();
        VehicleInputs vehicle = m.window->ReadVehicleInputs();
        vehicle.mass = std::to_string(800 + 200 * i);
        ComputePower(state, vehicle);
        comparison.Add(ReferenceFromState(state, vehicle, 1, 7, "sae-j1349"));
    }
    return comparison;
}

void PowerUpdateWithSixReferences(benchmark::State& st, bool largeView) {
    Measured m(ShortRecording());
    Comparison& comparison = KeepSixRuns(m);
    if (largeView) m.window->pct2_Click();
    for (auto _ : st) {
        m.window->MyButton6_Click();
        QCoreApplication::processEvents();
    }
    comparison.Clear();
}

void BM_PowerUpdateSixReferences(benchmark::State& st) { PowerUpdateWithSixReferences(st, false); }
BENCHMARK(BM_PowerUpdateSixReferences)->Unit(benchmark::kMillisecond);

void BM_PowerUpdateSixReferencesLargeView(benchmark::State& st) {
    PowerUpdateWithSixReferences(st, true);
}
BENCHMARK(BM_PowerUpdateSixReferencesLargeView)->Unit(benchmark::kMillisecond);

void BM_ChartClick(benchmark::State& st) {
    Measured m(ShortRecording());
    DrawingSurface* pct = m.window->pct();
    int x = 40;
    for (auto _ : st) {
        QTest::mouseClick(pct, Qt::LeftButton, {}, QPoint(x, 120));
        QCoreApplication::processEvents();
        x = x == 40 ? 60 : 40;
    }
}
BENCHMARK(BM_ChartClick)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& st) {
    Measured m(ShortRecording());
    DrawingSurface* view = m.window->Picture3();
    int x = 100;
    int dx = 3;
    for (auto _ : st) {
        const QPointF pos(x, 80);
        QMouseEvent move(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QCoreApplication::processEvents();
        x += dx;
        if (x > 250 || x < 20) dx = -dx;
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// One move of the pointer without a button over a chart, to its guide and readout painted: the
// large power chart (the largest picture) and the speed chart, back and forth across the run;
// x counts client pixels.
void PointerMoves(benchmark::State& st, DrawingSurface* chart, int from, int to) {
    int x = from;
    int dx = 3;
    for (auto _ : st) {
        const QPointF pos(x + chart->clientOffset(), 120);
        QMouseEvent move(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QCoreApplication::processEvents();
        if (!chart->readout()) {
            st.SkipWithError("no readout at the pointer");
            return;
        }
        if (x + dx > to || x + dx < from) dx = -dx;
        x += dx;
    }
}

void PointerMovesOverLargePowerChart(benchmark::State& st, bool sixRuns) {
    Measured m(ShortRecording());
    if (sixRuns) KeepSixRuns(m);
    DrawingSurface* small = m.window->pct2();
    QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(50, 50));
    DrawingSurface* large = m.window->pct22();
    const WorkingState& s = m.window->state();
    const double pixelsPerRpm = large->outerWidthTwips() / 15.0 / s.RpmScale;
    PointerMoves(st, large, static_cast<int>(s.PowerCurveRpm.front() * pixelsPerRpm) + 2,
                 static_cast<int>(s.PowerCurveRpm.back() * pixelsPerRpm) - 2);
    m.window->measurement().comparison().Clear();
}

void BM_PointerMoveLargePowerChart(benchmark::State& st) {
    PointerMovesOverLargePowerChart(st, false);
}
BENCHMARK(BM_PointerMoveLargePowerChart)->Unit(benchmark::kMicrosecond);

// The same with six runs kept for comparison: their values are read too, and the box keeps off
// their legend.
void BM_PointerMoveLargePowerChartSixRuns(benchmark::State& st) {
    PointerMovesOverLargePowerChart(st, true);
}
BENCHMARK(BM_PointerMoveLargePowerChartSixRuns)->Unit(benchmark::kMicrosecond);

void BM_PointerMoveSpeedChart(benchmark::State& st) {
    Measured m(ShortRecording());
    PointerMoves(st, m.window->pct(), 10, 490);
}
BENCHMARK(BM_PointerMoveSpeedChart)->Unit(benchmark::kMicrosecond);

void BM_OpenAndAnalyse60s(benchmark::State& st) {
    const fs::path recording = SixtySecondRecording();
    MemorySettingsStore settings;
    NoChooser chooser;
    NoMessages messages;
    ProgramSession session(settings, chooser, messages, TORQVISTA_RESOURCE_DIR);
    frm_main* w = session.Start();
    for (auto _ : st) {
        w->OpenRecording(QString::fromStdString(recording.string()));
        w->WaitForCommand();
        w->MyButton1_Click();
        w->WaitForCommand();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenAndAnalyse60s)->Unit(benchmark::kMillisecond)->UseRealTime();

// A two-hour recording, 8-bit mono 44100 Hz (317.5 MB): simulated runs one after another, as a
// recorder left running through a day of runs gives.
fs::path TwoHourRecording() {
    static const fs::path path = [] {
        SimulationOptions options;
        options.bitsPerSample = 8;
        options.channels = 1;
        const SimulationResult run = SimulateRun(options);
        const std::size_t frames = 7200 * 44100;
        const fs::path p = fs::temp_directory_path() / "torqvista-bench-2h.wav";
        std::vector<std::uint8_t> header(run.wav.begin(), run.wav.begin() + 44);
        const auto data = static_cast<std::uint32_t>(frames);
        const std::uint32_t riff = 36 + data;
        std::memcpy(&header[4], &riff, 4);
        std::memcpy(&header[40], &data, 4);
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), 44);
        std::size_t written = 0;
        while (written < frames) {
            const std::size_t take = std::min(run.wav.size() - 44, frames - written);
            out.write(reinterpret_cast<const char*>(run.wav.data() + 44),
                      static_cast<std::streamsize>(take));
            written += take;
        }
        return p;
    }();
    return path;
}

// The longest the event loop went without running a 5-ms timer while `busy` was true.
class StallMeter {
  public:
    StallMeter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        longest_ = {};
        last_ = std::chrono::steady_clock::now();
        timer_.start();
    }
    double StopMs() {
        timer_.stop();
        const auto now = std::chrono::steady_clock::now();
        longest_ = std::max(longest_, now - last_);
        return std::chrono::duration<double, std::milli>(longest_).count();
    }

  private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
};

// Waits for the running command while the event loop runs, as a user's window does.
void RunEventsUntilIdle(frm_main* w) {
    while (w->CommandRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Opening and analysing the two-hour recording: the time until the results show, and the longest
// the window went without answering meanwhile.
void BM_OpenAndAnalyse2h(benchmark::State& st) {
    const fs::path recording = TwoHourRecording();
    MemorySettingsStore settings;
    NoChooser chooser;
    NoMessages messages;
    ProgramSession session(settings, chooser, messages, TORQVISTA_RESOURCE_DIR);
    frm_main* w = session.Start();
    StallMeter stalls;
    double longest = 0;
    for (auto _ : st) {
        stalls.Start();
        w->OpenRecording(QString::fromStdString(recording.string()));
        RunEventsUntilIdle(w);
        w->MyButton1_Click();
        RunEventsUntilIdle(w);
        longest = std::max(longest, stalls.StopMs());
    }
    st.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_OpenAndAnalyse2h)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A click on the speed chart of the analysed two-hour recording: the time the click keeps the
// window (the benchmark's figure) and, as a counter, the time until its results show.
void BM_ChartClick2h(benchmark::State& st) {
    Measured m(TwoHourRecording());
    RunEventsUntilIdle(m.window);
    DrawingSurface* pct = m.window->pct();
    int x = 40;
    double untilShown = 0;
    for (auto _ : st) {
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(pct, Qt::LeftButton, {}, QPoint(x, 120));
        QCoreApplication::processEvents();
        st.PauseTiming();
        RunEventsUntilIdle(m.window);
        untilShown +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        st.ResumeTiming();
        x = x == 40 ? 60 : 40;
    }
    st.counters["until_shown_ms"] =
        benchmark::Counter(untilShown, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartClick2h)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CliAnalyse60s(benchmark::State& st) {
    std::string recording = SixtySecondRecording().string();
    std::string cli = TORQVISTA_CLI_PATH;
    std::string command = "analyse";
    std::string json = "--json";
    // A file of its own: a tool of an older build would replace a special file with a regular one.
    std::string out = (SixtySecondRecording().parent_path() / "bench-analyse.json").string();
    char* argv[] = {cli.data(), command.data(), recording.data(), json.data(), out.data(), nullptr};
    for (auto _ : st) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
            st.SkipWithError("torqvista-cli did not start");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_CliAnalyse60s)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten minutes of a sensor recording as today's sound cards make it: simulated runs at 48 kHz,
// written by libsndfile as 24-bit stereo FLAC, the lowest eight bits carrying noise as a 24-bit
// converter's do (FLAC would otherwise store the 16-bit simulation's zeros for nothing).
fs::path TenMinuteFlac() {
    static const fs::path path = [] {
        SimulationOptions options;
        options.sampleRate = 48000;
        options.runs = 20;
        const SimulationResult run = SimulateRun(options);
        const auto* pcm = reinterpret_cast<const std::int16_t*>(run.wav.data() + 44);
        const std::size_t runFrames = (run.wav.size() - 44) / 4;
        const fs::path p = fs::temp_directory_path() / "torqvista-bench-10min-48k.flac";
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        SNDFILE* file = sf_open(p.c_str(), SFM_WRITE, &info);
        if (!file) return fs::path();
        std::uint32_t noise = 12345;
        std::vector<int> block(2 * 4096);
        const std::size_t frames = 600 * 48000;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t count = std::min<std::size_t>(4096, frames - done);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t f = (done + i) % runFrames;
                for (int c = 0; c < 2; ++c) {
                    noise = noise * 1664525u + 1013904223u;
                    // libsndfile's int is 32-bit full scale: the 24-bit sample lies in the top 24.
                    block[2 * i + c] =
                        (pcm[2 * f + c] * 65536) + static_cast<int>((noise >> 24) << 8);
                }
            }
            sf_writef_int(file, block.data(), static_cast<sf_count_t>(count));
            done += count;
        }
        sf_close(file);
        return p;
    }();
    return path;
}

// "Importovat nahrávku…" on the 10-minute FLAC: from the command to the recording ready in the
// window (the iteration time), the longest the window went without answering meanwhile, and sox
// converting the same file to 44.1 kHz 16-bit WAV in turn with each import, as the conversion
// benchmark runs it.
void BM_Import10MinFlac(benchmark::State& st) {
    const fs::path flac = TenMinuteFlac();
    if (flac.empty()) {
        st.SkipWithError("the FLAC could not be written");
        return;
    }
    const std::string soxOut = (flac.parent_path() / "torqvista-bench-sox.wav").string();
    const std::vector<std::string> sox = {"/usr/bin/sox", flac.string(), "-b",   "16", soxOut,
                                          "remix",        "1",           "rate", "-v", "44100"};
    if (bench::RunTimedMs(sox) < 0) {
        st.SkipWithError("sox failed (scripts/setup installs it)");
        return;
    }
    MemorySettingsStore settings;
    NoChooser chooser;
    NoMessages messages;
    ProgramSession session(settings, chooser, messages, TORQVISTA_RESOURCE_DIR);
    frm_main* w = session.Start();
    StallMeter stalls;
    double longest = 0;
    std::vector<double> window, soxTimes;
    for (auto _ : st) {
        soxTimes.push_back(bench::RunTimedMs(sox));
        stalls.Start();
        const auto start = std::chrono::steady_clock::now();
        w->ImportRecording(QString::fromStdString(flac.string()));
        RunEventsUntilIdle(w);
        window.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        st.SetIterationTime(window.back() / 1000);
        longest = std::max(longest, stalls.StopMs());
        if (w->state().RecordingPath != flac.string()) {
            st.SkipWithError("the import did not open the recording");
            return;
        }
    }
    std::sort(window.begin(), window.end());
    std::sort(soxTimes.begin(), soxTimes.end());
    const double windowMedian = window[window.size() / 2];
    const double soxMedian = soxTimes[soxTimes.size() / 2];
    st.counters["sox_ms"] = soxMedian;
    st.counters["window_per_sox"] = windowMedian / soxMedian;
    st.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_Import10MinFlac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace torqvista
