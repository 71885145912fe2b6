// A DIG file of any bytes becomes a pulse series the way the program opens and analyses it, and
// the automatic stretch reads that series. The first byte picks the header (the writer's own, or
// the file's first 44 bytes as they come), the pulses-per-revolution text and how it changes at
// the progress reports (the window reads it afresh there); the rest is the file. Besides crashes
// it checks the series against the file: one entry per non-zero interval byte after the first,
// at the running sum of the bytes in ticks of 1/8192 s, with the speed of its own byte and the
// pulses per revolution in force when it was read.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/auto_stretch.h"
#include "analysis/pulse_detection.h"
#include "base/numbers.h"
#include "found_runs_check.h"
#include "recordings/digitised_series.h"
#include "recordings/recording_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torqvista;
    using fuzz::Require;
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    std::vector<std::uint8_t> file;
    if ((choice & 1) == 0) {
        std::string header;
        AppendPcmHeader(header, "DIGI", 227286, "DIGsamp ", 227250);
        file.assign(header.begin(), header.end());
    }
    file.insert(file.end(), data + 1, data + size);
    static const char* const kPulsesPerRev[] = {"2", "1", "4", "0.5", "0", "", "-2", "1e30"};
    const auto text = [](std::size_t k) { return kPulsesPerRev[k % 8]; };
    const std::size_t first = (choice >> 1) & 7, step = choice >> 4;
    DetectionInputs inputs;
    inputs.live.pulsesPerRev = text(first);

    RecordingLoadResult loaded = LoadRecordingBytes("fuzz.dig", std::move(file));
    if (!loaded.accepted()) return 0;  // the loader's own target checks refusals
    WorkingState state;
    MainWindowVars vars;
    ApplyRecording(std::move(loaded), state, vars);
    state.ChartsReady = true;
    // Each report of the detection moves the text on by `step`; the buffer index reported is the
    // last one read before the change.
    std::vector<std::uint64_t> changedAfter;
    std::uint64_t lastDone = 0;
    AnalysisProgress progress;
    progress.detecting = [&](std::uint64_t done, std::uint64_t total) {
        Require(done <= total && done >= lastDone && total == state.SampleBuffer.size() - 1);
        lastDone = done;
        changedAfter.push_back(done);
        inputs.live.pulsesPerRev = text(first + step * changedAfter.size());
    };
    progress.checkingOutliers = [](std::uint64_t done, std::uint64_t total) {
        Require(done <= total);
    };
    const AnalysisResult result = AnalyseRecording(state, inputs, progress);

    // The series the bytes describe; a speed that cannot be computed keeps the last one.
    const std::vector<std::uint8_t>& buffer = state.SampleBuffer;
    double sum = 0;
    std::size_t entries = 0, changes = 0;
    double pulsesPerRev = ReadNumber(text(first));
    float speed = 0;
    for (std::size_t i = kRecordingHeaderSize; i < buffer.size(); ++i) {
        const std::uint8_t v = buffer[i];
        sum += v;
        if (v != 0) {
            if (pulsesPerRev != 0) {
                const double s = 60.0 / static_cast<float>(v / 8192.0) / pulsesPerRev;
                if (std::isfinite(s) && std::fabs(s) <= FLT_MAX) speed = static_cast<float>(s);
            }
            if (entries > 0) {
                Require(state.PulseTime[entries] == static_cast<float>(sum / 8192.0));
                Require(state.PulseRpm[entries] == speed);
                Require(state.PulseSample[entries] == static_cast<float>(i));
            }
            ++entries;
        }
        for (; changes < changedAfter.size() && changedAfter[changes] == i; ++changes) {
            pulsesPerRev = ReadNumber(text(first + step * (changes + 1)));
        }
    }
    Require(state.PulseCount == static_cast<float>(entries));
    Require(state.PulseTime.size() == std::max<std::size_t>(entries, 1));
    Require(result.status ==
            (entries < kFewestPulses ? AnalysisStatus::TooFewPulses : AnalysisStatus::Done));
    if (result.status == AnalysisStatus::Done) Require(state.LastPulse == state.PulseCount - 1);

    fuzz::CheckFoundRuns(FindFullThrottleRuns(state));
    return 0;
}
