#include "analysis/live_detection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "recordings/recording_loader.h"
#include "simulation/run_simulator.h"

namespace torqvista {
namespace {

struct Format {
    int rate, bits, channels;
};

// A simulated run fed to the live detection in random blocks of bytes, as the sound input hands
// them over, finds exactly the pulse entries the analysis finds in the loaded file's samples,
// with the analysis's speed for each; the signal it keeps is the loaded buffer's last half
// second.
TEST(LiveDetectionTest, FindsThePulsesOfTheAnalysisWhateverTheBlocks) {
    std::mt19937 random(5);
    for (const Format format :
         {Format{44100, 16, 1}, Format{44100, 8, 1}, Format{22050, 16, 2}, Format{44100, 8, 2}}) {
        SCOPED_TRACE(std::to_string(format.rate) + " Hz " + std::to_string(format.bits) + " bits " +
                     std::to_string(format.channels) + " channels");
        SimulationOptions options;
        options.sampleRate = format.rate;
        options.bitsPerSample = format.bits;
        options.channels = format.channels;
        options.seed = static_cast<std::uint32_t>(format.rate + format.bits + format.channels);
        const SimulationResult run = SimulateRun(options);
        ASSERT_TRUE(run.ok()) << run.error;

        const RecordingLoadResult loaded = LoadRecordingBytes("run.wav", run.wav);
        ASSERT_TRUE(loaded.accepted());
        const RecordingHeader header = ReadRecordingHeader(run.wav);

        const LiveDetectionInputs inputs;
        LiveDetection live(header, 40, 20, 60, inputs);
        std::vector<LivePulse> found;
        for (std::size_t at = 44; at < run.wav.size();) {
            const std::size_t take =
                std::min<std::size_t>(1 + random() % 5000, run.wav.size() - at);
            live.Feed({run.wav.data() + at, take});
            at += take;
            const auto fresh = live.NewPulses();
            found.insert(found.end(), fresh.begin(), fresh.end());
            if (!found.empty()) {
                ASSERT_EQ(live.Speed(), found.back().rpm);
            }
        }

        // The same samples the live detection saw, without the loaded buffer's spare zeros.
        const std::size_t seen = 44 + static_cast<std::size_t>(live.Samples());
        ASSERT_LE(seen, loaded.SampleBuffer.size());
        WorkingState whole;
        whole.RecordingPath = "run.wav";
        RunPulseDetection(whole, {loaded.SampleBuffer.data(), seen}, 40, 20, 60, inputs);
        ASSERT_GT(whole.PulseCount, 200);
        std::vector<LivePulse> expected;
        for (std::size_t k = 1; k < static_cast<std::size_t>(whole.PulseCount); ++k)
            expected.push_back({whole.PulseTime[k], whole.PulseRpm[k], whole.PulseSample[k]});
        EXPECT_EQ(found, expected);
        EXPECT_EQ(live.PulseEntries(), expected.size());

        const std::vector<std::uint8_t> signal = live.RecentSamples();
        ASSERT_EQ(signal.size(), kLiveSignalSamples);
        EXPECT_TRUE(std::equal(signal.begin(), signal.end(),
                               loaded.SampleBuffer.begin() + static_cast<std::ptrdiff_t>(seen) -
                                   static_cast<std::ptrdiff_t>(kLiveSignalSamples)));
    }
}

// However long the recording, only the last 30 seconds of pulses are kept for the trace.
TEST(LiveDetectionTest, KeepsThePulsesOfTheLastThirtySeconds) {
    SimulationOptions options;
    options.bitsPerSample = 8;
    options.channels = 1;
    options.idleAfter = 40;
    const SimulationResult run = SimulateRun(options);
    ASSERT_TRUE(run.ok()) << run.error;
    const LiveDetectionInputs inputs;
    LiveDetection live(ReadRecordingHeader(run.wav), 40, 20, 60, inputs);
    LivePulse last;
    for (std::size_t at = 44; at < run.wav.size(); at += 4410) {
        live.Feed({run.wav.data() + at, std::min<std::size_t>(4410, run.wav.size() - at)});
        if (!live.NewPulses().empty()) last = live.NewPulses().back();
    }
    const double now = static_cast<double>(live.Samples()) / 44100;
    ASSERT_GT(now, 40);
    ASSERT_FALSE(live.RecentPulses().empty());
    EXPECT_GE(live.RecentPulses().front().time, now - kLiveTraceSeconds);
    EXPECT_LT(live.RecentPulses().front().time, now - kLiveTraceSeconds + 0.1);
    EXPECT_EQ(live.RecentPulses().back(), last);
    EXPECT_GT(live.PulseEntries(), live.RecentPulses().size());
}

// The level meter reads the first channel at full scale of its format, and a sample at either
// end of the scale is clipping; each reading starts afresh.
TEST(LiveDetectionTest, LevelAndClippingOfTheFirstChannel) {
    struct Case {
        const char* name;
        Format format;
        std::vector<std::uint8_t> data;
        double peak;
        bool clipped;
    };
    const std::vector<Case> cases = {
        {"16-bit half scale", {44100, 16, 1}, {0x00, 0x00, 0x00, 0x40, 0x00, 0xE0}, 0.5, false},
        {"16-bit top", {44100, 16, 1}, {0xFF, 0x7F}, 32767.0 / 32768, true},
        {"16-bit bottom", {44100, 16, 1}, {0x00, 0x80}, 1.0, true},
        {"8-bit half scale", {44100, 8, 1}, {128, 192, 100}, 0.5, false},
        {"8-bit bottom", {22050, 8, 1}, {0}, 1.0, true},
        {"stereo: the second channel is not read",
         {44100, 16, 2},
         {0x00, 0x20, 0xFF, 0x7F},
         0.25,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHeader header;
        header.FormatTag = 1;
        header.SampleRate = c.format.rate;
        header.BitsPerSample = static_cast<std::int16_t>(c.format.bits);
        header.ChannelCount = static_cast<std::int16_t>(c.format.channels);
        const LiveDetectionInputs inputs;
        LiveDetection live(header, 40, 20, 60, inputs);
        // Fed one byte at a time: frames cut by blocks are measured once whole.
        for (std::uint8_t b : c.data) live.Feed({&b, 1});
        EXPECT_DOUBLE_EQ(live.TakePeak(), c.peak);
        EXPECT_EQ(live.TakeClipped(), c.clipped);
        EXPECT_EQ(live.TakePeak(), 0.0);
        EXPECT_FALSE(live.TakeClipped());
    }
}

}  // namespace
}  // namespace torqvista
