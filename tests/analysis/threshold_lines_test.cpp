#include "analysis/threshold_lines.h"

#include <gtest/gtest.h>

namespace torqvista {
namespace {

constexpr double kH = 2715.0 / 256;  // twips per level of the signal view

// The top of a line at a given level, 30 twips of border below the view's top.
double AtLevel(double level, double top = 0) { return top + level * kH + 30; }

TEST(ThresholdLinesTest, LinesSitWhereTheAmplitudeMeetsTheThreshold) {
    struct Case {
        const char* name;
        ThresholdInputs in;
        double hi, lo, hi2, lo2;
        bool mirrored;
        double band;
    };
    const double top = 5400;
    const Case cases[] = {
        {"defaults", {"40", "20", "60", false, 0, 2715}, 88, 108, 168, 148, true, 900},
        {"ttl", {"40", "20", "60", true, 0, 2715}, 215, 235, 168, 148, false, 900},
        {"fractions are not rounded",
         {"41.5", "20.5", "2.5", false, 0, 2715},
         86.5,
         107.5,
         169.5,
         148.5,
         true,
         37.5},
        {"no number reads 0", {"abc", "", "x", false, 0, 2715}, 128, 128, 128, 128, true, 0},
        {"view lower in its frame",
         {"40", "20", "60", false, top, 2715},
         88,
         108,
         168,
         148,
         true,
         900},
    };
    for (const Case& c : cases) {
        const ThresholdLines lines = PlaceThresholdLines(c.in);
        const double t = c.in.viewTopTwips;
        EXPECT_DOUBLE_EQ(*lines.hilimitTop, AtLevel(c.hi, t)) << c.name;
        EXPECT_DOUBLE_EQ(*lines.lolimitTop, AtLevel(c.lo, t)) << c.name;
        EXPECT_DOUBLE_EQ(*lines.hilimit2Top, AtLevel(c.hi2, t)) << c.name;
        EXPECT_DOUBLE_EQ(*lines.lolimit2Top, AtLevel(c.lo2, t)) << c.name;
        EXPECT_EQ(lines.mirroredVisible, c.mirrored) << c.name;
        EXPECT_DOUBLE_EQ(*lines.bandWidth, c.band) << c.name;
    }
}

TEST(ThresholdLinesTest, ValuesNoControlCanTakeLeaveTheControl) {
    // A negative rest duration gives no width; a number too large for any position gives no top.
    const ThresholdLines lines = PlaceThresholdLines({"1e400", "1e300", "-5", false, 0, 2715});
    EXPECT_FALSE(lines.hilimitTop);
    EXPECT_FALSE(lines.lolimitTop);
    EXPECT_FALSE(lines.hilimit2Top);
    EXPECT_FALSE(lines.lolimit2Top);
    EXPECT_FALSE(lines.bandWidth);
    EXPECT_TRUE(lines.mirroredVisible);
}

}  // namespace
}  // namespace torqvista
