#include "analysis/live_view.h"

#include <gtest/gtest.h>

namespace torqvista {
namespace {

// Each column shows the range of its own samples; the newest samples reach the right edge; a
// short signal fills the columns from the left.
TEST(LiveViewTest, SignalColumnsShowTheRangeOfTheirSamples) {
    // 290 columns take 76 samples each: the last 22040 of a full half second.
    std::vector<std::uint8_t> samples(kLiveSignalSamples, 128);
    samples[9] = 0;                         // before the first column: not shown
    samples[10] = 30;                       // the first column's low
    samples[10 + 76 * 5 + 75] = 250;        // the last sample of column 5
    samples[kLiveSignalSamples - 1] = 200;  // the newest, in the last column
    const auto columns = SignalColumns(samples, 290);
    ASSERT_EQ(columns.size(), 290u);
    EXPECT_EQ(columns[0], (SampleRange{30, 128}));
    EXPECT_EQ(columns[5], (SampleRange{128, 250}));
    EXPECT_EQ(columns[6], (SampleRange{128, 128}));
    EXPECT_EQ(columns[289], (SampleRange{128, 200}));

    // 100 samples over 10 columns of 2205: one column holds them all.
    std::vector<std::uint8_t> few(100, 128);
    few[50] = 7;
    EXPECT_EQ(SignalColumns(few, 10), (std::vector<SampleRange>{{7, 128}}));
    EXPECT_TRUE(SignalColumns(few, 0).empty());
    EXPECT_TRUE(SignalColumns({}, 290).empty());
}

TEST(LiveViewTest, TraceMapsTheLastThirtySecondsAndSpeedsUpToTheCeiling) {
    EXPECT_EQ(TraceCeiling({}), 8000);
    EXPECT_EQ(TraceCeiling({{1, 7999.5f, 0}}), 8000);
    EXPECT_EQ(TraceCeiling({{1, 3000, 0}, {2, 8000.5f, 0}}), 9000);

    const std::deque<LivePulse> pulses = {{10, 0, 0}, {25, 4000, 0}, {40, 8000, 0}};
    const auto points = TracePoints(pulses, 40, 300, 120, 8000);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].x, 0);  // 30 s before now: the left edge
    EXPECT_DOUBLE_EQ(points[0].y, 120);
    EXPECT_DOUBLE_EQ(points[1].x, 150);
    EXPECT_DOUBLE_EQ(points[1].y, 60);
    EXPECT_DOUBLE_EQ(points[2].x, 300);  // now: the right edge
    EXPECT_DOUBLE_EQ(points[2].y, 0);
}

}  // namespace
}  // namespace torqvista
