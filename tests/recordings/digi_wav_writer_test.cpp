#include "recordings/digi_wav_writer.h"

#include <gtest/gtest.h>

#include "base/output_paths.h"
#include "recordings/recording_loader.h"
#include "recordings/series_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::MakeSeries;
using test::TempDir;
using Bytes = std::vector<unsigned char>;

Bytes Wav(const test::Series& s) {
    std::string out;
    const auto error = BuildDigiWavBytes(s.view(), out);
    EXPECT_FALSE(error) << *error;
    return Bytes(out.begin(), out.end());
}

Bytes WavHeader(std::uint32_t dataBytes) {
    const std::uint32_t riff = 36 + dataBytes;
    auto le = [](std::uint32_t v, int i) { return static_cast<unsigned char>(v >> (8 * i)); };
    return {'R',
            'I',
            'F',
            'F',
            le(riff, 0),
            le(riff, 1),
            le(riff, 2),
            le(riff, 3),
            'W',
            'A',
            'V',
            'E',
            'f',
            'm',
            't',
            ' ',
            16,
            0,
            0,
            0,
            1,
            0,
            1,
            0,
            0x44,
            0xAC,
            0,
            0,
            0x44,
            0xAC,
            0,
            0,
            1,
            0,
            8,
            0,
            'd',
            'a',
            't',
            'a',
            le(dataBytes, 0),
            le(dataBytes, 1),
            le(dataBytes, 2),
            le(dataBytes, 3)};
}

// Silent stretches of the given lengths, each followed by the spike 255, 0, behind the header.
Bytes WithSpikes(const std::vector<int>& stretches) {
    Bytes data;
    for (const int n : stretches) {
        data.insert(data.end(), static_cast<std::size_t>(n), 128);
        data.push_back(255);
        data.push_back(0);
    }
    Bytes file = WavHeader(static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// With T = 1 s and a chart 44100 twips wide one twip is one sample.
constexpr MarkerOffsets kWholeChart{0, 44100, 44100};

// 3000 rpm gives 441 samples; 14000 and 15120 rpm give 94.5 and 87.5, rounded to the even 94
// and 88. The last pulse is never written.
TEST(DigiWavWriter, WritesASilentStretchAndASpikeForEachPulseButTheLast) {
    EXPECT_EQ(Wav(MakeSeries({3000, 3000}, 1, kWholeChart)), WithSpikes({441}));
    EXPECT_EQ(Wav(MakeSeries({3000, 14000, 15120, 3000}, 1, kWholeChart)),
              WithSpikes({441, 94, 88}));
}

// Stretches of 441, 100, 882 and 441 samples put the pulses at running positions 1, 444, 546
// and 1430.
TEST(DigiWavWriter, WritesThePulsesStrictlyInsideTheMarkedRangeInEitherMarkerOrder) {
    struct Case {
        double x1, x2;
        std::vector<int> stretches;
    };
    const Case cases[] = {{443, 1430, {100, 882}},
                          {1430, 443, {100, 882}},
                          {444, 1430, {882}},  // both ends excluded
                          {0, 0, {}}};         // an empty range: header with empty sizes
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + " .. " + std::to_string(c.x2));
        const auto s = MakeSeries({3000, 13230, 1500, 3000, 3000}, 1, {c.x1, c.x2, 44100});
        EXPECT_EQ(Wav(s), WithSpikes(c.stretches));
    }
}

// Speeds of 0 (a pulses-per-revolution setting of 0 at the start of a run) have no interval:
// the last one (0 at first) stands in, and the pulses after them are still written.
TEST(DigiWavWriter, ZeroSpeedsKeepTheLastIntervalAndTheSeriesGoesOn) {
    EXPECT_EQ(Wav(MakeSeries({0, 0, 3000, 3000, 3000}, 1, kWholeChart)),
              WithSpikes({0, 0, 441, 441}));
}

TEST(DigiWavWriter, SeriesWithoutPulsesGiveAnEmptyDataChunk) {
    test::Series empty;
    for (const float m : {0.0f, -1.0f}) {
        empty.lastPulse = m;
        EXPECT_EQ(Wav(empty), WavHeader(0));
    }
}

TEST(DigiWavWriter, RefusesSeriesBeyondTheArraysOrLongerThan32768Pulses) {
    TempDir dir;
    const auto target = dir / "run.wav_digi.wav";
    test::WriteBytes(target, {'o', 'l', 'd'});

    auto shortSeries = MakeSeries({3000, 3000}, 1, kWholeChart);
    shortSeries.lastPulse = 60;  // the rest duration after an analysis with too few pulses
    // A marked range near the start keeps the accepted 32768-pulse file small.
    auto longSeries = MakeSeries(std::vector<float>(32769, 3000), 1, {0, 800, 44100});
    for (const test::Series* s : {&shortSeries, &longSeries}) {
        std::string out;
        EXPECT_TRUE(BuildDigiWavBytes(s->view(), out));
        EXPECT_TRUE(out.empty());
        const auto error = WriteDigiWavFile(target, s->view());
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(target.string()), std::string::npos) << *error;
        EXPECT_EQ(CheckDigiWavSeries(s->view()).has_value(), true);
        EXPECT_EQ(test::ReadBytes(target), (Bytes{'o', 'l', 'd'}));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    longSeries.lastPulse = 32768;
    EXPECT_EQ(Wav(longSeries), WithSpikes({441, 441}));
}

TEST(DigiWavWriter, WritesBesideTheRecordingAndLoadsBackUnchanged) {
    TempDir dir;
    const std::string recording = dir.path().string() + "/jízda č. 2.wav";
    const std::string target = DigiWavOutputPath(recording);
    EXPECT_EQ(target, recording + "_digi.wav");
    test::WriteBytes(PathFromUtf8(target), {'o', 'l', 'd'});
    ASSERT_FALSE(WriteDigiWavFile(PathFromUtf8(target),
                                  MakeSeries({3000, 1500, 3000}, 1, kWholeChart).view()));
    const Bytes file = test::ReadBytes(PathFromUtf8(target));
    EXPECT_EQ(file, WithSpikes({441, 882}));

    const auto loaded = LoadRecording(target);
    ASSERT_TRUE(loaded.accepted());
    EXPECT_EQ(loaded.SampleRate, 44100);
    EXPECT_EQ(loaded.ChannelCount, 1);
    EXPECT_EQ(loaded.BitsPerSample, 8);
    Bytes expected = file;
    expected.push_back(0);
    EXPECT_EQ(loaded.SampleBuffer, expected);
}

}  // namespace
}  // namespace torqvista
