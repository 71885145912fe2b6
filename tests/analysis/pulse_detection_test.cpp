#include "analysis/pulse_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <utility>

#include "analysis/trimmed_mean.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

// A loaded recording as the loader leaves it: 44 header bytes, the samples, a spare 0.
std::vector<std::uint8_t> Buffer(const std::vector<std::uint8_t>& samples, bool spareZero = true) {
    std::vector<std::uint8_t> buffer(44 + samples.size(), 0);
    for (std::size_t i = 0; i < samples.size(); ++i) buffer[44 + i] = samples[i];
    if (spareZero) buffer.push_back(0);
    return buffer;
}

// `count` pulse starts (one loud sample each) `spacing` samples apart on silence; the buffer ends
// a few samples after the last start, so the spare 0 falls inside that pulse.
std::vector<std::uint8_t> PulseTrain(int count, int spacing, std::uint8_t loud = 200) {
    std::vector<std::uint8_t> samples;
    for (int p = 0; p < count; ++p) {
        samples.push_back(loud);
        if (p + 1 < count)
            samples.insert(samples.end(), static_cast<std::size_t>(spacing - 1), 128);
    }
    samples.insert(samples.end(), 5, 128);
    return samples;
}

WorkingState StateWith(std::vector<std::uint8_t> buffer, std::string path = "run.wav") {
    WorkingState state;
    state.RecordingPath = std::move(path);
    state.SampleBuffer = std::move(buffer);
    return state;
}

// The detection the plain way, one sample at a time and every rule in turn, for comparison with
// the scan that skips ahead.
struct ReferenceSeries {
    std::vector<float> time, rpm, sample;
};
ReferenceSeries ReferenceDetect(const std::vector<std::uint8_t>& buffer, int p, int r, float d,
                                bool ttl, bool invert, double n) {
    ReferenceSeries out{{0}, {0}, {0}};
    bool inPulse = false;
    double g = 0, rest = 0;
    float speed = 0;
    std::size_t count = 0;
    for (std::size_t i = 44; i < buffer.size(); ++i) {
        g = g + 1;
        const int s = buffer[i];
        const int a = !ttl ? std::abs(s - 128) : (!invert ? 255 - s : s);
        if (a > p && !inPulse) {
            inPulse = true;
            const double t = (static_cast<double>(i) - 53) / 44100;
            const auto q = static_cast<float>(g / 44100);
            if (n != 0) speed = static_cast<float>(60 / q / n);
            g = 0;
            if (count > 0) {
                out.time.push_back(static_cast<float>(t));
                out.rpm.push_back(speed);
                out.sample.push_back(static_cast<float>(i));
            }
            ++count;
        }
        if (a < r && inPulse) {
            rest = rest + 1;
            if (rest > d) {
                rest = 0;
                inPulse = false;
            }
        }
    }
    return out;
}

TEST(PulseDetectionTest, InputChecksInTheirOrder) {
    struct Case {
        std::string peak, rest, restSamples;
        bool ttl;
        const char* message;  // nullptr: the checks pass
    };
    const std::vector<Case> cases = {
        {"0", "0", "0", false, kPeakLimitMessage},  // the first failing check wins
        {"129", "20", "60", false, kPeakLimitMessage},
        {"300", "20", "60", false, kPeakLimitMessage},  // outside 0..255 reads as 0
        {"-5", "20", "60", false, kPeakLimitMessage},
        {"abc", "20", "60", false, kPeakLimitMessage},
        {"40", "0.4", "60", false, kRestLimitMessage},  // rounds to 0
        {"40", "129", "0", false, kRestLimitMessage},
        {"0", "20", "60", true, kPeakLimitMessage},
        {"200", "0", "60", true, kRestLimitMessage},
        {"200", "150", "60", true, nullptr},  // TTL allows values above 128
        {"40", "20", "0.5", false, kRestSamplesMessage},
        {"40", "20", "100.5", false, kRestSamplesMessage},
        {"40", "20", "100", false, nullptr},
        {"40", "40", "60", false, kPeakAboveRestMessage},
        {"40.5", "40", "60", false, kPeakAboveRestMessage},  // 40.5 reads as 40
        {"41.5", "41", "60", false, nullptr},                // 41.5 reads as 42
        {"20", "40", "60", false, kPeakAboveRestMessage},
    };
    for (const auto& c : cases) {
        WorkingState state = StateWith(Buffer(PulseTrain(60, 441)));
        state.PulseSample = {1, 2, 3};
        state.PulseTime = {0, 0.5f, 1};
        state.PulseCount = 3;
        state.RpmCeiling = 7000;
        DetectionInputs inputs;
        inputs.peak = c.peak;
        inputs.rest = c.rest;
        inputs.restSamples = c.restSamples;
        inputs.live.ttl = c.ttl;
        const AnalysisResult result = AnalyseRecording(state, inputs);
        SCOPED_TRACE(c.peak + " " + c.rest + " " + c.restSamples);
        if (c.message == nullptr) {
            EXPECT_NE(result.status, AnalysisStatus::InputRejected) << result.message;
            continue;
        }
        EXPECT_EQ(result.status, AnalysisStatus::InputRejected);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(result.translateMessage);
        EXPECT_TRUE(state.PulseSample.empty());
        EXPECT_EQ(state.LastPulse, static_cast<float>(ReadNumber(c.restSamples)));
        EXPECT_EQ(state.RpmCeiling, 7000);  // nothing else changed
        EXPECT_EQ(state.PulseTime, (std::vector<float>{0, 0.5f, 1}));
        EXPECT_EQ(state.PulseCount, 3);
    }
}

TEST(PulseDetectionTest, NothingLoadedEndsSilently) {
    WorkingState state;
    state.PulseSample = {1};
    DetectionInputs inputs;
    const AnalysisResult result = AnalyseRecording(state, inputs);
    EXPECT_EQ(result.status, AnalysisStatus::NoRecording);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(state.PulseSample.size(), 1u);
}

TEST(PulseDetectionTest, ThresholdsAndRearmingFollowTheSampleRules) {
    // P = 40: 169 or 87 starts a pulse, 168 and 88 do not. The rest count takes every sample
    // between 109 and 147 since the start, however interleaved with louder ones.
    std::vector<std::uint8_t> samples = {168, 88, 169};  // start at index 46
    for (int k = 0; k < 60; ++k) {                       // 60 quiet, interleaved with loud ones
        samples.push_back(k % 2 ? 109 : 147);
        samples.push_back(200);
    }
    samples.push_back(87);   // not armed yet: the 61st quiet sample is still missing
    samples.push_back(128);  // 61st quiet sample: armed again
    samples.push_back(87);   // second start
    samples.insert(samples.end(), 10, 128);
    WorkingState state = StateWith(Buffer(samples));
    DetectionInputs inputs;
    AnalyseRecording(state, inputs);
    ASSERT_EQ(state.PulseCount, 2);  // the spare 0 falls inside the second pulse
    EXPECT_EQ(state.PulseSample[1], 44.0f + static_cast<float>(samples.size()) - 11);
}

TEST(PulseDetectionTest, TimesAndSpeedsOfPulses) {
    // Pulse starts at 44153 (t = 1.0 s) and 441 samples later.
    std::vector<std::uint8_t> samples(44153 - 44, 128);
    samples[0] = 200;  // opens the series at index 44
    samples.push_back(200);
    samples.insert(samples.end(), 440, 128);
    samples.push_back(200);
    samples.insert(samples.end(), 5, 128);
    for (const auto& [ppr, rpm] :
         std::vector<std::pair<std::string, float>>{{"2", 3000.0f}, {"1", 6000.0f}}) {
        WorkingState state = StateWith(Buffer(samples));
        DetectionInputs inputs;
        inputs.live.pulsesPerRev = ppr;
        AnalyseRecording(state, inputs);
        ASSERT_EQ(state.PulseCount, 3);
        EXPECT_EQ(state.PulseTime[0], 0.0f);
        EXPECT_EQ(state.PulseRpm[0], 0.0f);
        EXPECT_EQ(state.PulseTime[1], 1.0f);
        EXPECT_EQ(state.PulseSample[1], 44153.0f);
        EXPECT_FLOAT_EQ(state.PulseRpm[2], rpm);
    }
}

TEST(PulseDetectionTest, TtlLevelsAndInversion) {
    struct Case {
        bool invert;
        std::uint8_t quiet, nearMiss, start;
    };
    // P = 100, R = 20: non-inverted pulses pull down from 255 (154 starts, 155 does not);
    // inverted ones rise from 0 (101 starts, 100 does not).
    for (const Case& c : {Case{false, 250, 155, 154}, Case{true, 5, 100, 101}}) {
        std::vector<std::uint8_t> samples;
        for (int p = 0; p < 3; ++p) {
            samples.push_back(c.nearMiss);
            samples.push_back(c.start);
            samples.insert(samples.end(), 100, c.quiet);
        }
        WorkingState state = StateWith(Buffer(samples, false));
        DetectionInputs inputs;
        inputs.peak = "100";
        inputs.live.ttl = true;
        inputs.live.invert = c.invert;
        AnalyseRecording(state, inputs);
        ASSERT_EQ(state.PulseCount, 3) << c.invert;
        EXPECT_EQ(state.PulseSample[1], 44.0f + 102 + 1);
    }
}

TEST(PulseDetectionTest, FractionalRestDuration) {
    // D = 2.5: armed again at the third quiet sample.
    const std::vector<std::uint8_t> samples = {200, 128, 128, 200, 128, 128, 128, 200, 128};
    WorkingState state = StateWith(Buffer(samples, false));
    DetectionInputs inputs;
    inputs.restSamples = "2.5";
    AnalyseRecording(state, inputs);
    ASSERT_EQ(state.PulseCount, 2);
    EXPECT_EQ(state.PulseSample[1], 44.0f + 7);
}

TEST(PulseDetectionTest, ScanMatchesTheSampleBySampleRulesOnNoisySignals) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 12; ++trial) {
        const bool ttl = trial % 3 != 0;
        const bool invert = trial % 3 == 2;
        std::normal_distribution<double> noise(0, 6 + trial);
        std::vector<std::uint8_t> samples(50000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double base = !ttl ? 128 : (invert ? 10 : 245);
            const double burst = (i % 97 < 4) ? (invert || !ttl ? 90 : -90) : 0;
            samples[i] =
                static_cast<std::uint8_t>(std::clamp(base + burst + noise(random), 0.0, 255.0));
        }
        const auto buffer = Buffer(samples);
        const int p = ttl ? 60 : 40;
        const int r = ttl ? 25 : 20;
        const float d = 3.5f + static_cast<float>(trial);
        const ReferenceSeries reference = ReferenceDetect(buffer, p, r, d, ttl, invert, 2);

        WorkingState state = StateWith(buffer);
        DetectionInputs inputs;
        inputs.peak = std::to_string(p);
        inputs.rest = std::to_string(r);
        inputs.restSamples = std::to_string(d);
        inputs.live.ttl = ttl;
        inputs.live.invert = invert;
        // With a progress callback the scan runs in chunks; without one in a single pass.
        AnalysisProgress progress;
        if (trial % 2 == 0) progress.detecting = [](std::uint64_t, std::uint64_t) {};
        AnalyseRecording(state, inputs, progress);
        SCOPED_TRACE(trial);
        ASSERT_GT(reference.time.size(), 50u);
        EXPECT_EQ(state.PulseTime, reference.time);
        EXPECT_EQ(state.PulseRpm, reference.rpm);
        EXPECT_EQ(state.PulseSample, reference.sample);
    }
}

// A noisy signal with bursts, as the detection sees it, for the tests that cut it into blocks.
std::vector<std::uint8_t> NoisyBursts(std::uint32_t seed, std::size_t size) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 9);
    std::vector<std::uint8_t> samples(size);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double burst = (i % 211 < 5) ? 90 : 0;
        samples[i] = static_cast<std::uint8_t>(std::clamp(128 + burst + noise(random), 0.0, 255.0));
    }
    return samples;
}

struct Series {
    std::vector<float> time, rpm, sample;
    float count = 0;
    bool operator==(const Series&) const = default;
};

Series SeriesOf(const WorkingState& state) {
    return {state.PulseTime, state.PulseRpm, state.PulseSample, state.PulseCount};
}

// The streaming detection keeps its state across the edges of the blocks it is fed: every cut,
// down to single samples and blocks that end inside a pulse or a rest, finds the pulses the
// whole buffer in one block finds, by sound and by DIG rules.
TEST(PulseDetectionTest, AnyCutIntoBlocksFindsThePulsesOfTheWholeBuffer) {
    std::vector<std::uint8_t> dig(3000);
    std::mt19937 random(17);
    for (auto& v : dig) v = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : 40 + random() % 60);
    struct Case {
        const char* path;
        std::vector<std::uint8_t> buffer;
    };
    for (const Case& c :
         {Case{"run.wav", Buffer(NoisyBursts(23, 60000))}, Case{"run.wav_digi.dig", Buffer(dig)}}) {
        WorkingState whole = StateWith(c.buffer, c.path);
        const LiveDetectionInputs live;
        RunPulseDetection(whole, 40, 20, 30, live);
        ASSERT_GT(whole.PulseCount, 100) << c.path;
        const std::size_t samples = c.buffer.size() - 44;
        // Fixed block sizes, then random ones.
        std::vector<std::vector<std::size_t>> cuts;
        for (std::size_t size : {1, 15, 16, 63, 64, 65, 1000, 8192})
            cuts.emplace_back(samples / size + 1, size);
        std::vector<std::size_t> uneven;
        for (std::size_t total = 0; total < samples; total += uneven.back())
            uneven.push_back(1 + random() % 200);
        cuts.push_back(uneven);
        for (const auto& sizes : cuts) {
            WorkingState state = StateWith(c.buffer, c.path);
            state.PulseTime = {9, 9};  // re-created by the detector
            PulseDetector detector(state, 40, 20, 30, live, IsDigRecording(c.path));
            std::size_t at = 44;
            for (std::size_t size : sizes) {
                const std::size_t take = std::min(size, c.buffer.size() - at);
                detector.Feed({c.buffer.data() + at, take});
                at += take;
            }
            detector.Finish();
            SCOPED_TRACE(std::string(c.path) + " blocks of " + std::to_string(sizes.front()));
            EXPECT_EQ(SeriesOf(state), SeriesOf(whole));
            EXPECT_EQ(state.PulseValid, whole.PulseValid);
        }
    }
}

// The two steps around a reading leave the working state and the result that AnalyseRecording
// gives, whatever the outcome.
TEST(PulseDetectionTest, AnalysisAroundAReadingMatchesAnalyseRecording) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> buffer;
        std::string peak;
        AnalysisStatus status;
        std::size_t piece;  // samples fed at a time
    };
    // The outlier pass follows the pulses while they are found; with 51 entries or fewer the
    // analysis then has no such pass, and 49 are too few.
    const std::vector<Case> cases = {
        {"done", Buffer(NoisyBursts(5, 120000)), "40", AnalysisStatus::Done, 4096},
        {"52 entries", Buffer(PulseTrain(52, 441)), "40", AnalysisStatus::Done, 100},
        {"51 entries", Buffer(PulseTrain(51, 441)), "40", AnalysisStatus::Done, 100},
        {"49 entries", Buffer(PulseTrain(49, 441)), "40", AnalysisStatus::TooFewPulses, 100},
        {"silence", Buffer(std::vector<std::uint8_t>(5000, 128)), "40",
         AnalysisStatus::TooFewPulses, 4096},
        {"input rejected", Buffer(NoisyBursts(5, 1000)), "0", AnalysisStatus::InputRejected, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetectionInputs inputs;
        inputs.peak = c.peak;
        inputs.restSamples = "30.5";
        WorkingState expected = StateWith(c.buffer);
        expected.ColumnPulse = {3};
        expected.RpmCeiling = 5000;
        const AnalysisResult wanted = AnalyseRecording(expected, inputs);
        ASSERT_EQ(wanted.status, c.status);

        WorkingState state = StateWith(c.buffer);
        state.ColumnPulse = {3};
        state.RpmCeiling = 5000;
        std::optional<StreamedAnalysis> analysing = BeginAnalysis(state, inputs, false);
        EXPECT_EQ(analysing.has_value(), c.status != AnalysisStatus::InputRejected);
        if (analysing) {
            for (std::size_t at = 44; at < c.buffer.size(); at += c.piece)
                analysing->Feed({c.buffer.data() + at, std::min(c.piece, c.buffer.size() - at)});
            const AnalysisResult got = analysing->Conclude();
            EXPECT_EQ(got.status, wanted.status);
            EXPECT_EQ(got.message, wanted.message);
            EXPECT_EQ(got.translateMessage, wanted.translateMessage);
            EXPECT_EQ(got.background.timeGridX, wanted.background.timeGridX);
            ASSERT_EQ(got.background.spreads.size(), wanted.background.spreads.size());
            for (std::size_t k = 0; k < got.background.spreads.size(); ++k) {
                EXPECT_EQ(got.background.spreads[k].x, wanted.background.spreads[k].x);
                EXPECT_EQ(got.background.spreads[k].high, wanted.background.spreads[k].high);
                EXPECT_EQ(got.background.spreads[k].low, wanted.background.spreads[k].low);
            }
        }
        EXPECT_EQ(SeriesOf(state), SeriesOf(expected));
        EXPECT_EQ(state.PulseValid, expected.PulseValid);
        EXPECT_EQ(state.LastPulse, expected.LastPulse);
        EXPECT_EQ(state.RpmCeiling, expected.RpmCeiling);
        EXPECT_EQ(state.ColumnPulse, expected.ColumnPulse);
        EXPECT_EQ(state.RpmWindow, expected.RpmWindow);
        EXPECT_EQ(state.CurveLast, expected.CurveLast);
    }
}

TEST(PulseDetectionTest, LiveInputsChangeTheSamplesThatFollow) {
    // 100 000 samples of pulses 441 apart; the callback switches to 1 pulse per revolution, then
    // to 0 (the speed keeps its last value).
    WorkingState state = StateWith(Buffer(PulseTrain(227, 441)));
    DetectionInputs inputs;
    int calls = 0;
    AnalysisProgress progress;
    progress.detecting = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        ++calls;
        if (done > 40000) inputs.live.pulsesPerRev = "1";
        if (done > 70000) inputs.live.pulsesPerRev = "none";
    };
    // The outlier pass reports apart, ending with the whole.
    std::pair<std::uint64_t, std::uint64_t> lastOutlierReport{};
    progress.checkingOutliers = [&](std::uint64_t done, std::uint64_t total) {
        lastOutlierReport = {done, total};
    };
    AnalyseRecording(state, inputs, progress);
    EXPECT_GT(calls, 5);
    EXPECT_EQ(lastOutlierReport, std::make_pair(std::uint64_t{226}, std::uint64_t{226}));
    ASSERT_EQ(state.PulseCount, 227);
    EXPECT_FLOAT_EQ(state.PulseRpm[10], 3000.0f);
    EXPECT_FLOAT_EQ(state.PulseRpm[150], 6000.0f);
    EXPECT_FLOAT_EQ(state.PulseRpm[220], 6000.0f);  // 0 pulses per revolution: last value kept
}

TEST(PulseDetectionTest, SwitchingToTtlMidRunAppliesToTheFollowingSamples) {
    // Silence at 128 is far from the TTL top level: in TTL mode it starts one pulse that never
    // comes to rest, so no pulse follows the switch but that one.
    WorkingState state = StateWith(Buffer(PulseTrain(227, 441)));
    DetectionInputs inputs;
    std::uint64_t switchedAt = 0;
    AnalysisProgress progress;
    progress.detecting = [&](std::uint64_t done, std::uint64_t) {
        if (done > 50000 && !inputs.live.ttl) {
            inputs.live.ttl = true;
            switchedAt = done;
        }
    };
    AnalyseRecording(state, inputs, progress);
    ASSERT_GT(switchedAt, 0u);
    const auto before = static_cast<float>((switchedAt - 44) / 441 + 1);
    EXPECT_GE(state.PulseCount, before);
    EXPECT_LE(state.PulseCount, before + 1);
    EXPECT_LE(state.PulseSample.back(), static_cast<float>(switchedAt + 1));
}

TEST(PulseDetectionTest, ZeroPulsesPerRevolutionFromTheStartGivesZeroSpeeds) {
    WorkingState state = StateWith(Buffer(PulseTrain(60, 441)));
    DetectionInputs inputs;
    inputs.live.pulsesPerRev = "0";
    EXPECT_EQ(AnalyseRecording(state, inputs).status, AnalysisStatus::Done);
    for (float rpm : state.PulseRpm) EXPECT_EQ(rpm, 0.0f);
    EXPECT_EQ(state.RpmCeiling, 1000);
}

TEST(PulseDetectionTest, DigBytesGiveIntervalsAndSpeeds) {
    WorkingState state = StateWith(Buffer({82, 82, 0, 82}), "run.wav_digi.dig");
    DetectionInputs inputs;
    const AnalysisResult result = AnalyseRecording(state, inputs);
    EXPECT_EQ(result.status, AnalysisStatus::TooFewPulses);
    ASSERT_EQ(state.PulseCount, 3);
    EXPECT_EQ(state.PulseTime, (std::vector<float>{0, 164 / 8192.0f, 246 / 8192.0f}));
    const auto rpm = static_cast<float>(60 / static_cast<double>(82 / 8192.0f) / 2);
    EXPECT_EQ(state.PulseRpm, (std::vector<float>{0, rpm, rpm}));
    EXPECT_NEAR(rpm, 2997.07f, 0.01f);
    EXPECT_EQ(state.PulseSample, (std::vector<float>{0, 45, 47}));

    // Only the lower-case extension counts; upper case is analysed as sound.
    WorkingState upper = StateWith(Buffer({82, 82, 0, 82}), "run.DIG");
    AnalyseRecording(upper, inputs);
    EXPECT_EQ(upper.PulseCount, 1);  // 82 starts a pulse that never comes to rest
}

TEST(PulseDetectionTest, DigFileOfZerosGivesTooFewPulses) {
    WorkingState state = StateWith(Buffer(std::vector<std::uint8_t>(1000, 0)), "x.dig");
    DetectionInputs inputs;
    EXPECT_EQ(AnalyseRecording(state, inputs).status, AnalysisStatus::TooFewPulses);
    EXPECT_EQ(state.PulseCount, 0);
}

TEST(PulseDetectionTest, PulseCountDecidesTheOutcome) {
    struct Case {
        int entries;
        AnalysisStatus status;
        bool outlierPass;
    };
    for (const Case& c :
         {Case{49, AnalysisStatus::TooFewPulses, false}, Case{50, AnalysisStatus::Done, false},
          Case{51, AnalysisStatus::Done, false}, Case{52, AnalysisStatus::Done, true}}) {
        WorkingState state = StateWith(Buffer(PulseTrain(c.entries, 441)));
        state.ColumnPulse = {5, 6};
        state.CurveLast = 100;
        DetectionInputs inputs;
        const AnalysisResult result = AnalyseRecording(state, inputs);
        SCOPED_TRACE(c.entries);
        ASSERT_EQ(state.PulseCount, static_cast<float>(c.entries));
        EXPECT_EQ(result.status, c.status);
        const bool anyValid = std::find(state.PulseValid.begin(), state.PulseValid.end(), true) !=
                              state.PulseValid.end();
        EXPECT_EQ(anyValid, c.outlierPass);
        if (c.status == AnalysisStatus::TooFewPulses) {
            EXPECT_EQ(result.message, kTooFewPulsesMessage);
            EXPECT_FALSE(result.translateMessage);
            EXPECT_EQ(state.RpmCeiling, 0);
            EXPECT_EQ(state.LastPulse, 60);
            EXPECT_EQ(state.ColumnPulse, (std::vector<std::int32_t>{5, 6}));  // left as it was
            EXPECT_EQ(state.CurveLast, 100);
        } else {
            EXPECT_EQ(state.RpmCeiling, c.outlierPass ? 4000 : 1000);
            EXPECT_EQ(state.LastPulse, state.PulseCount - 1);
            EXPECT_EQ(state.CurveLast, 0);
            if (c.outlierPass) {
                EXPECT_FALSE(state.PulseValid[0]);  // speed 0 against a positive mean
                EXPECT_TRUE(state.PulseValid[1]);
                EXPECT_FALSE(state.PulseValid.back());  // the last entry is never tested
            }
        }
    }
}

TEST(PulseDetectionTest, SilenceIsRefusedAndNoiseGivesTheReferencePulses) {
    // Silence never reaches the peak: no pulse but the spare 0, far too few.
    WorkingState silent = StateWith(Buffer(std::vector<std::uint8_t>(200000, 128)));
    DetectionInputs inputs;
    EXPECT_EQ(AnalyseRecording(silent, inputs).status, AnalysisStatus::TooFewPulses);
    EXPECT_EQ(silent.PulseCount, 1);

    // Uniform noise crosses the peak and comes back into the rest band often enough for some
    // hundreds of pulses at random speeds: the analysis goes through with exactly the pulses the
    // straightforward scan finds.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::vector<std::uint8_t> noise(200000);
    for (auto& s : noise) s = static_cast<std::uint8_t>(anyByte(random));
    const auto buffer = Buffer(noise);
    const ReferenceSeries reference = ReferenceDetect(buffer, 40, 20, 60, false, false, 2);
    ASSERT_GT(reference.time.size(), 50u);
    WorkingState state = StateWith(buffer);
    EXPECT_EQ(AnalyseRecording(state, inputs).status, AnalysisStatus::Done);
    EXPECT_EQ(state.PulseTime, reference.time);
    EXPECT_EQ(state.PulseRpm, reference.rpm);
}

TEST(PulseDetectionTest, OutlierBoundariesAreStrict) {
    // A trimmed mean of exactly 3000: 2400 and 3600 are invalid, 2401 and 3599 valid.
    struct Case {
        float speed;
        bool valid;
    };
    for (const Case& c :
         {Case{2400, false}, Case{2401, true}, Case{3599, true}, Case{3600, false}}) {
        WorkingState state;
        state.PulseRpm.assign(80, 3000.0f);
        state.PulseRpm[40] = c.speed;
        state.PulseValid.assign(80, false);
        state.PulseCount = 80;
        RunOutlierPass(state);
        EXPECT_EQ(state.PulseValid[40], c.valid) << c.speed;
        EXPECT_FALSE(state.PulseValid[79]);
        EXPECT_EQ(state.RpmCeiling, c.valid ? std::max(3000.0f, c.speed) : 3000.0f);
    }
}

TEST(PulseDetectionTest, SlidingOutlierWindowMatchesTheLiteralPass) {
    std::mt19937 random(5);
    std::normal_distribution<float> jitter(0, 300);
    WorkingState state;
    const std::size_t count = 700;
    state.PulseRpm.assign(count, 0.0f);
    for (std::size_t i = 1; i < count; ++i) {
        state.PulseRpm[i] = 2000.0f + 5.0f * static_cast<float>(i) + jitter(random);
        if (i % 37 == 0) state.PulseRpm[i] *= 2;                     // spikes
        if (i % 53 == 0) state.PulseRpm[i] = state.PulseRpm[i - 1];  // equal values
    }
    state.PulseValid.assign(count, false);
    state.PulseCount = static_cast<float>(count);
    RunOutlierPass(state);

    float ceiling = 0;
    const std::size_t last = count - 1;
    for (std::size_t d = 0; d < last; ++d) {
        std::vector<float> window;
        for (std::size_t k = d >= 12 ? d - 12 : 0; k <= std::min(last, d + 12); ++k) {
            window.push_back(state.PulseRpm[k]);
        }
        const float m = TrimmedMean(window);
        const bool valid = std::fabs(state.PulseRpm[d] - m) < m / 5.0f;
        if (valid && state.PulseRpm[d] > ceiling) ceiling = state.PulseRpm[d];
        ASSERT_EQ(state.PulseValid[d], valid) << d;
    }
    EXPECT_EQ(state.RpmCeiling, ceiling);
}

TEST(PulseDetectionTest, CeilingRoundsHalvesToEven) {
    struct Case {
        float highest, ceiling;
    };
    for (const Case& c : {Case{6400, 7000}, Case{6500, 8000}, Case{7500, 8000}, Case{6600, 8000}}) {
        WorkingState state;
        state.RecordingPath = "x.dig";
        std::vector<std::uint8_t> bytes(60, 1);
        state.SampleBuffer = Buffer(bytes);
        DetectionInputs inputs;
        // A 1-tick interval is 491520 / N rpm; pick N so the speed is the wanted one.
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", 491520.0 / c.highest);
        inputs.live.pulsesPerRev = text;
        AnalyseRecording(state, inputs);
        EXPECT_EQ(state.RpmCeiling, c.ceiling) << c.highest;
    }
}

TEST(PulseDetectionTest, ColumnPulseHoldsTheFirstPulseOfEachColumn) {
    WorkingState state;
    // Pulses at 0.5 s steps over 10 s on a 7620-twip chart: one every 381 twips.
    state.PulseCount = 21;
    state.PulseTime.resize(21);
    state.PulseRpm.assign(21, 3000.0f);
    for (int i = 0; i < 21; ++i)
        state.PulseTime[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i);
    state.PulseTime[2] = 0.5001f;  // shares the column of pulse 1
    state.RpmCeiling = 4000;
    const SpeedChartBackground background = BuildSpeedChartBackground(state, 7620, 3780);
    EXPECT_EQ(background.timeGridX.size(), 11u);
    EXPECT_DOUBLE_EQ(background.timeGridX[1], 762.0);
    // Pulse 1 at 0.5 s: 381 twips -> column 390 / 30 = 13.
    ASSERT_GE(state.ColumnPulse.size(), 14u);
    EXPECT_EQ(state.ColumnPulse[13], 1);
    EXPECT_EQ(state.ColumnPulse[0], 0);
    EXPECT_EQ(state.ColumnPulse.back(), 20);
    EXPECT_EQ(state.ColumnPulse.size(), 7620u / 30 + 1);
    // The column after pulse 1 draws the spread of pulses 1 and 2 (same speed, y = 945).
    ASSERT_FALSE(background.spreads.empty());
    EXPECT_DOUBLE_EQ(background.spreads[0].x, 390.0);
    EXPECT_DOUBLE_EQ(background.spreads[1].high, 945.0);
}

}  // namespace
}  // namespace torqvista
