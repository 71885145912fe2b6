#include "recordings/dig_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/output_paths.h"
#include "recordings/recording_loader.h"
#include "recordings/series_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::MakeSeries;
using test::TempDir;
using Bytes = std::vector<unsigned char>;

const Bytes kDigHeader = {'D', 'I', 'G',  'I',  0xD6, 0x77, 0x03, 0x00, 'D',  'I',  'G',
                          's', 'a', 'm',  'p',  ' ',  16,   0,    0,    0,    1,    0,
                          1,   0,   0x44, 0xAC, 0,    0,    0x44, 0xAC, 0,    0,    1,
                          0,   8,   0,    'd',  'a',  't',  'a',  0xB2, 0x77, 0x03, 0x00};

Bytes Dig(const test::Series& s) {
    std::string out;
    const auto error = BuildDigBytes(s.view(), out);
    EXPECT_FALSE(error) << *error;
    return Bytes(out.begin(), out.end());
}

Bytes WithHeader(const Bytes& intervals) {
    Bytes b = kDigHeader;
    b.insert(b.end(), intervals.begin(), intervals.end());
    return b;
}

// Rounded ticks at two pulses per revolution: 3000 -> 81.92 -> 82; 961 -> 255.73 -> 256 -> 0;
// 960 -> exactly 256, not written; halves go to the even neighbour (98304 -> 2.5 -> 2,
// 32768 -> 7.5 -> 8). The last pulse is never written.
TEST(DigWriter, WritesOneRoundedTickByteForEachPulseButTheLast) {
    const auto s = MakeSeries({3000, 961, 960, 98304, 32768, 3000, 3000}, 10, {0, 1024, 1024});
    EXPECT_EQ(Dig(s), WithHeader({82, 0, 2, 8, 82}));
}

// Intervals of 60, 30, 120, 60 and 30 ticks put the pulses at running positions 1, 63, 95, 217
// and 279; with T = 0.125 s and a chart 1024 twips wide one twip is one tick.
TEST(DigWriter, WritesThePulsesStrictlyInsideTheMarkedRangeInEitherMarkerOrder) {
    struct Case {
        double x1, x2;
        Bytes intervals;
    };
    const Case cases[] = {{90, 220, {120, 60}},
                          {220, 90, {120, 60}},
                          {95, 217, {}},  // both ends excluded
                          {0, 1024, {60, 30, 120, 60, 30}},
                          {500, 500, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + " .. " + std::to_string(c.x2));
        const auto s = MakeSeries({4096, 8192, 2048, 4096, 8192, 4096}, 0.125f, {c.x1, c.x2, 1024});
        EXPECT_EQ(Dig(s), WithHeader(c.intervals));
    }
}

// A pulses-per-revolution setting of 0 leaves the first speeds of a run at 0. Their interval
// cannot be computed, so it keeps the last one (0 at first), and the later pulses are still
// written instead of being pushed out of the range by an infinite interval.
TEST(DigWriter, ZeroSpeedsKeepTheLastIntervalAndTheSeriesGoesOn) {
    EXPECT_EQ(Dig(MakeSeries({0, 0, 3000, 3000, 3000}, 10, {0, 1024, 1024})),
              WithHeader({0, 0, 82, 82}));
}

TEST(DigWriter, SeriesWithoutPulsesGiveTheHeaderAlone) {
    test::Series empty;
    for (const float m : {0.0f, -3.0f}) {
        empty.lastPulse = m;
        EXPECT_EQ(Dig(empty), kDigHeader);
    }
    // One pulse after the opening one: the last pulse is never written.
    EXPECT_EQ(Dig(MakeSeries({3000}, 1, {0, 1024, 1024})), kDigHeader);
}

TEST(DigWriter, RefusesSeriesBeyondTheArraysAndWritesNothing) {
    TempDir dir;
    const auto target = dir / "run.wav_digi.dig";
    test::WriteBytes(target, {'o', 'l', 'd'});
    auto s = MakeSeries({3000, 3000}, 1, {0, 1024, 1024});
    for (const float m : {60.0f, 2.5f, NAN}) {
        s.lastPulse = m;  // e.g. the rest duration after a failed analysis
        std::string out;
        EXPECT_TRUE(BuildDigBytes(s.view(), out));
        EXPECT_TRUE(out.empty());
        const auto error = WriteDigFile(target, s.view());
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(target.string()), std::string::npos) << *error;
        EXPECT_EQ(test::ReadBytes(target), (Bytes{'o', 'l', 'd'}));
        EXPECT_FALSE(std::filesystem::exists(dir / "new.dig"));
        EXPECT_TRUE(WriteDigFile(dir / "new.dig", s.view()));
        EXPECT_FALSE(std::filesystem::exists(dir / "new.dig"));
    }
}

TEST(DigWriter, WritesBesideTheRecordingAndLoadsBackByteForByte) {
    TempDir dir;
    const std::string recording = dir.path().string() + "/jízda č. 2.wav";
    const std::string target = DigOutputPath(recording);
    EXPECT_EQ(target, recording + "_digi.dig");
    test::WriteBytes(PathFromUtf8(target), {'o', 'l', 'd'});  // replaced without asking
    const auto s = MakeSeries({3000, 4096, 3000}, 10, {0, 1024, 1024});
    ASSERT_FALSE(WriteDigFile(PathFromUtf8(target), s.view()));
    const Bytes file = test::ReadBytes(PathFromUtf8(target));
    EXPECT_EQ(file, WithHeader({82, 60}));

    const auto loaded = LoadRecording(target);
    ASSERT_TRUE(loaded.accepted());
    Bytes expected = file;
    expected.push_back(0);
    EXPECT_EQ(loaded.SampleBuffer, expected);
}

}  // namespace
}  // namespace torqvista
