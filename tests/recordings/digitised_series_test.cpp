#include "recordings/digitised_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "recordings/dig_writer.h"
#include "recordings/digi_wav_writer.h"
#include "recordings/series_fixture.h"

namespace torqvista {
namespace {

using test::MakeSeries;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(DigitisedSeries, LastPulseMustLieWithinTheArrays) {
    auto s = MakeSeries({3000, 3000, 3000}, 1, {0, 1, 1});  // indices 0..3
    struct Case {
        float lastPulse;
        bool refused;
    };
    const Case cases[] = {{3, false},   {2.5f, false}, {0, false},   {-5, false}, {-kInf, false},
                          {3.5f, true}, {60, true},    {kInf, true}, {NAN, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastPulse);
        s.lastPulse = c.lastPulse;
        EXPECT_EQ(CheckDigitisedSeries(s.view()).has_value(), c.refused);
    }
    // A shorter speed array limits the series as well.
    s.rpm.resize(3);
    s.lastPulse = 3;
    EXPECT_TRUE(CheckDigitisedSeries(s.view()));
}

// Speeds of 0, negative or not-a-number and degenerate chart geometry must neither crash nor
// write beyond the header's promise: every file still starts with its 44-byte header.
TEST(DigitisedSeries, AbsurdValuesNeverCrashEitherWriter) {
    const std::vector<std::vector<float>> speeds = {
        {0, 3000, 3000}, {-3000, 3000, 3000}, {NAN, 3000, 3000}, {kInf, -kInf, 3000}, {1e-30f, 1}};
    const MarkerOffsets markers[] = {
        {0, 1, 1}, {0, 10, 0}, {5, 10, 0}, {-1e300, 1e300, 1}, {NAN, NAN, NAN}};
    for (const auto& rpm : speeds) {
        for (const MarkerOffsets& m : markers) {
            for (const float lastTime : {1.0f, 0.0f, -1.0f, NAN}) {
                const auto s = MakeSeries(rpm, lastTime, m);
                std::string dig, wav;
                EXPECT_FALSE(BuildDigBytes(s.view(), dig));
                ASSERT_GE(dig.size(), 44u);
                EXPECT_LE(dig.size(), 44 + rpm.size());
                const auto wavError = BuildDigiWavBytes(s.view(), wav);
                EXPECT_TRUE(wavError || wav.size() >= 44);
            }
        }
    }
}

}  // namespace
}  // namespace torqvista
