// The recording window recording from a private sound server whose input is fed in real time by
// a process of its own: the time from Start to the first samples on screen, the refreshes of the
// live view a second, and the share of one core the program takes (the server and the feeder
// counted apart, being other processes).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <chrono>
#include <thread>

#include "app/frm_nahravani.h"
#include "simulation/run_simulator.h"
#include "support/pulse_server.h"
#include "support/window_session.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes `data` into the FIFO at the pace of the sound, 10 ms at a time, from a child process.
pid_t FeedInRealTime(const std::string& fifo, const std::vector<std::uint8_t>& data) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    constexpr std::size_t kChunk = 882;  // 10 ms
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0, n = 0; fd >= 0 && at < data.size(); at += kChunk, ++n) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * n));
        if (::write(fd, data.data() + at, std::min(kChunk, data.size() - at)) < 0) break;
    }
    ::_exit(0);
}

void BM_RecordWindow(benchmark::State& state) {
    SimulationOptions options;
    options.channels = 1;
    const SimulationResult run = SimulateRun(options);
    const std::vector<std::uint8_t> data(run.wav.begin() + 44, run.wav.end());
    const double seconds = 5;
    for (auto _ : state) {
        test::PulseServer server;
        if (!server.ready()) {
            state.SkipWithError("no sound server");
            return;
        }
        test::TempDir dir;
        MemorySettingsStore settings;
        test::MessageRecorder messages;
        Trans trans("");
        auto* w = new frm_nahravani(trans, settings, messages, DetectionInputs{},
                                    QString::fromStdString((dir / "bench.wav").string()), {});
        w->show();
        auto* input = w->findChild<QComboBox*>(QStringLiteral("cmbvstup"));
        input->setCurrentIndex(input->findData(QStringLiteral("tvtest")));
        const pid_t feeder = FeedInRealTime((server.folder() / "fifo").string(), data);
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        w->Start();
        QTest::qWait(static_cast<int>(seconds * 1000));
        const double cpu = CpuSeconds() - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const int refreshes = w->Refreshes();
        const auto first = w->FirstSamplesAfter();
        const QPointer<frm_nahravani> open(w);
        w->RequestStop();  // the window closes itself once the recording is kept
        if (!QTest::qWaitFor([&] { return open.isNull(); }, 5000))
            state.SkipWithError("not closed");
        delete open.data();
        ::kill(feeder, SIGKILL);
        ::waitpid(feeder, nullptr, 0);
        state.counters["first_samples_ms"] =
            first ? static_cast<double>(first->count()) / 1000.0 : -1.0;
        state.counters["refreshes_per_s"] = refreshes / wall;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_RecordWindow)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace torqvista
