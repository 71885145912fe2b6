#include "base/pointer_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace torqvista {
namespace {

// Every character 6 pixels wide, lines 13 pixels apart.
TextMeasure FixedWidth() {
    return {[](const std::string& text) { return static_cast<int>(text.size()) * 6; }, 13};
}

std::vector<ReadoutLine> TwoLines() { return {{"abcdefghij", 1}, {"abc", 2}}; }

TEST(PointerReadout, InterpolatesInsideTheCurveOnly) {
    struct Case {
        const char* what;
        std::vector<float> xs, ys;
        double x;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {"between points", {1000, 2000, 4000}, {10, 30, 50}, 3000, 40},
        {"on a point", {1000, 2000, 4000}, {10, 30, 50}, 2000, 30},
        {"first point", {1000, 2000}, {10, 30}, 1000, 10},
        {"last point", {1000, 2000}, {10, 30}, 2000, 30},
        {"below the range", {1000, 2000}, {10, 30}, 999.9, std::nullopt},
        {"above the range", {1000, 2000}, {10, 30}, 2000.1, std::nullopt},
        {"falling speeds", {4000, 2000}, {50, 30}, 3000, 40},
        {"no points", {}, {}, 0, std::nullopt},
        {"one point, on it", {1500}, {7}, 1500, 7},
        {"one point, beside it", {1500}, {7}, 1501, std::nullopt},
        {"fewer values than speeds", {1000, 2000, 3000}, {10, 20}, 2500, std::nullopt},
        {"not a number", {1000, 2000}, {10, 30}, std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = InterpolateAt(c.xs, c.ys, c.x);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.what;
        }
    }
}

TEST(PointerReadout, FixedTextUsesTheSeparator) {
    struct Case {
        double value;
        int decimals;
        char separator;
        const char* expected;
    };
    const Case cases[] = {{102.34, 1, ',', "102,3"}, {102.36, 1, '.', "102.4"},
                          {4519.6, 0, ',', "4520"},  {-0.04, 1, ',', "0,0"},
                          {-3.25, 2, ',', "-3,25"},  {12.345, 2, '.', "12.35"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FixedText(c.value, c.decimals, c.separator), c.expected) << c.value;
    }
}

TEST(PointerReadout, BoxStandsBesideTheGuideAndFlipsNearTheRightEdge) {
    const ReadoutArea area{300, 200, 50, 20};
    const PointerReadout r = PlaceReadout(100, TwoLines(), FixedWidth(), area, {});
    EXPECT_EQ(r.guideX, 100);
    // Ten characters wide and two lines tall, padded on each side.
    EXPECT_EQ(r.box, (PixelRect{100 + 1 + kReadoutGap, 50, 60 + 2 * kReadoutPadding,
                                26 + 2 * kReadoutPadding}));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1].text, "abc");
    EXPECT_EQ(r.lineHeight, 13);

    const PointerReadout nearEdge = PlaceReadout(280, TwoLines(), FixedWidth(), area, {});
    EXPECT_EQ(nearEdge.box.left + nearEdge.box.width, 280 - kReadoutGap);
    // Near the left edge too the box stays on the chart.
    const PointerReadout narrow = PlaceReadout(30, TwoLines(), FixedWidth(), {60, 200, 0, 0}, {});
    EXPECT_GE(narrow.box.left, 0);
}

TEST(PointerReadout, BoxKeepsOffTheCurves) {
    const ReadoutArea area{300, 200, 50, 20};
    // A flat curve through the top place on both sides of the guide: the box goes to the bottom.
    const std::vector<std::vector<ChartPoint>> topCurve = {{{0, 60}, {299, 60}}};
    const PointerReadout r = PlaceReadout(100, TwoLines(), FixedWidth(), area, topCurve);
    EXPECT_EQ(r.box.top, 200 - 20 - r.box.height);
    EXPECT_EQ(CurveCrossings(r.box, topCurve), 0);

    // A curve rising from bottom left to top right, as power does: right of the guide at the
    // top it is crossed; the box takes the first free place.
    const std::vector<std::vector<ChartPoint>> rising = {{{0, 199}, {150, 120}, {299, 40}}};
    const PointerReadout beside = PlaceReadout(200, TwoLines(), FixedWidth(), area, rising);
    EXPECT_EQ(CurveCrossings(beside.box, rising), 0);

    // Curves through every place: the one crossed least.
    std::vector<std::vector<ChartPoint>> everywhere;
    for (int y = 0; y < 200; y += 4) everywhere.push_back({{0, double(y)}, {299, double(y)}});
    everywhere.push_back({{0, 65}, {299, 65}});  // the top places crossed once more
    const PointerReadout least = PlaceReadout(100, TwoLines(), FixedWidth(), area, everywhere);
    EXPECT_EQ(least.box.top, 200 - 20 - least.box.height);
}

TEST(PointerReadout, CrossingsCountSegmentsThatMeetTheBox) {
    const PixelRect box{10, 10, 10, 10};  // pixels 10..19
    struct Case {
        const char* what;
        std::vector<ChartPoint> curve;
        int expected;
    };
    const std::vector<Case> cases = {
        {"through", {{0, 15}, {30, 15}}, 1},
        {"touching the last column", {{19, 0}, {19, 30}}, 1},
        {"beside", {{20, 0}, {20, 30}}, 0},
        {"diagonal past the corner", {{0, 12}, {12, 0}}, 0},
        {"inside", {{12, 12}, {14, 14}}, 1},
        {"a single point inside", {{15, 15}}, 1},
        {"two segments through", {{0, 12}, {30, 12}, {0, 18}}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CurveCrossings(box, {c.curve}), c.expected) << c.what;
}

}  // namespace
}  // namespace torqvista
