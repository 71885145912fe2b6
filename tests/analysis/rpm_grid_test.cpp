#include "analysis/rpm_grid.h"

#include <gtest/gtest.h>

#include <utility>

#include "analysis/fake_canvas.h"
#include "base/colors.h"

namespace torqvista {
namespace {

using Op = FakeCanvas::Op;

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);

// The speed chart and the pulse view at the window's sizes, each inside a 2-pixel border.
FakeCanvas SpeedChart() { return FakeCanvas(508, 252, 2); }
FakeCanvas PulseView() { return FakeCanvas(229, 182, 2); }

std::vector<std::pair<int, std::string>> Labels(const FakeCanvas& canvas) {
    std::vector<std::pair<int, std::string>> labels;
    for (const auto& c : canvas.CallsOf(Op::Text)) {
        EXPECT_EQ(c.x1, 5);
        labels.emplace_back(static_cast<int>(c.y1), c.text);
    }
    return labels;
}

TEST(RpmGridTest, EightLabelledLinesOnEachViewForTheStartCeiling) {
    FakeCanvas pct = SpeedChart();
    FakeCanvas pct4 = PulseView();
    pct.SetLinePattern(LinePattern::Solid);
    DrawRpmGrid(pct, pct4, 8000);

    // pct: y = 3780 - 472.5 i twips, dotted light grey; labels at round(y / 15), halves to even.
    const auto lines = pct.CallsOf(Op::Line);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_DOUBLE_EQ(lines[0].y1, 3307.5);
    EXPECT_EQ(lines[0].x2, 7620);
    EXPECT_EQ(lines[7].y1, 0);
    for (const auto& line : lines) EXPECT_EQ(line.color, Rgb(192, 192, 192));
    EXPECT_EQ(Labels(pct), (std::vector<std::pair<int, std::string>>{{220, "1000"},
                                                                     {189, "2000"},
                                                                     {158, "3000"},
                                                                     {126, "4000"},
                                                                     {94, "5000"},
                                                                     {63, "6000"},
                                                                     {32, "7000"},
                                                                     {0, "8000"}}));
    // 3307.5 twips is pixel row 220.5, rounded to 220; the dots are 3 on, 3 off from x = 0.
    EXPECT_EQ(pct.Pixel(0, 220), Rgb(192, 192, 192));
    EXPECT_EQ(pct.Pixel(2, 220), Rgb(192, 192, 192));
    EXPECT_EQ(pct.Pixel(4, 220), kWhite);
    EXPECT_EQ(pct.Pixel(0, 221), kWhite);
    EXPECT_EQ(pct.GetScaleMode(), ScaleMode::Pixels);
    EXPECT_EQ(pct.Pattern(), LinePattern::Solid);
    EXPECT_EQ(pct.ForeColor(), Rgb(192, 192, 192));

    // pct4: its own height, y = 2730 - 341.25 i, solid grey, labelled in grey.
    ASSERT_EQ(pct4.CallsOf(Op::Line).size(), 8u);
    EXPECT_EQ(Labels(pct4).front(), std::make_pair(159, std::string("1000")));
    EXPECT_EQ(pct4.Pixel(4, 159), Rgb(128, 128, 128));
    EXPECT_EQ(pct4.Pixel(4, 158), kWhite);
    EXPECT_EQ(pct4.ForeColor(), Rgb(128, 128, 128));
    EXPECT_EQ(pct4.GetScaleMode(), ScaleMode::Twips);
}

TEST(RpmGridTest, CeilingEdgeCases) {
    struct Case {
        double ceiling;
        std::size_t lines;
    };
    for (const Case c : {Case{1000, 1}, Case{7000, 7}, Case{7999, 7}, Case{0, 0}, Case{500, 0},
                         Case{1e12, static_cast<std::size_t>(kMaxSpeedGridLines)}}) {
        FakeCanvas pct = SpeedChart();
        FakeCanvas pct4 = PulseView();
        pct.SetBackColor(Rgb(224, 224, 224));
        DrawRpmGrid(pct, pct4, c.ceiling);
        EXPECT_EQ(pct.CallsOf(Op::Line).size(), c.lines) << c.ceiling;
        EXPECT_EQ(pct4.CallsOf(Op::Line).size(), c.lines) << c.ceiling;
        // Both pictures are cleared even when no line is drawn.
        EXPECT_EQ(pct.CallsOf(Op::Clear).size(), 1u);
        EXPECT_EQ(pct4.CallsOf(Op::Clear).size(), 1u);
        EXPECT_EQ(pct.Pixel(300, 100), Rgb(224, 224, 224));
    }
    // A ceiling of 1000 puts its single line on the top edge.
    FakeCanvas pct = SpeedChart();
    FakeCanvas pct4 = PulseView();
    DrawRpmGrid(pct, pct4, 1000);
    EXPECT_EQ(pct.CallsOf(Op::Line)[0].y1, 0);
    EXPECT_EQ(Labels(pct4), (std::vector<std::pair<int, std::string>>{{0, "1000"}}));
    EXPECT_EQ(pct4.Pixel(100, 0), Rgb(128, 128, 128));
}

}  // namespace
}  // namespace torqvista
