#include "analysis/signal_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/fake_canvas.h"
#include "analysis/mouse_buttons.h"
#include "analysis/signal_drag.h"
#include "base/colors.h"

namespace torqvista {
namespace {

using Op = FakeCanvas::Op;

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kGreen = 0x0000FF00u;
constexpr std::uint32_t kRed = 0x000000FFu;
constexpr double kH = 2715.0 / 256;  // twips per sample level in the signal view
constexpr double kMarker = 2280;     // posit's start offset: column 76

FakeCanvas SignalView() { return FakeCanvas(290, 181, 2); }
FakeCanvas PulseView() { return FakeCanvas(229, 182, 2); }
FakeCanvas PulseGridCopy() { return FakeCanvas(289, 233); }

// 20000 buffer bytes counting up (k % 256); 60 pulses 1000 samples apart, pulse i at i / 6 s,
// 3000 rpm, every third invalid; the marker's column 76 holds pulse 5.
WorkingState Series(std::size_t pulses = 60) {
    WorkingState state;
    for (int k = 0; k < 20000; ++k)
        state.SampleBuffer.push_back(static_cast<std::uint8_t>(k % 256));
    for (std::size_t i = 0; i < pulses; ++i) {
        state.PulseSample.push_back(1000.0f * static_cast<float>(i));
        state.PulseTime.push_back(static_cast<float>(i) / 6.0f);
        state.PulseRpm.push_back(i == 0 ? 0.0f : 3000.0f);
        state.PulseValid.push_back(i % 3 != 0);
    }
    state.PulseCount = static_cast<float>(pulses);
    state.RpmCeiling = 4000;
    state.ColumnPulse.assign(100, 0);
    state.ColumnPulse[76] = 5;
    return state;
}

TEST(SignalViewTest, MarkerColumnRoundsHalvesToEven) {
    EXPECT_EQ(MarkerColumn(2280), 76u);
    EXPECT_EQ(MarkerColumn(45), 2u);  // 1.5
    EXPECT_EQ(MarkerColumn(75), 2u);  // 2.5
    EXPECT_EQ(MarkerColumn(-15), 0u);
    EXPECT_FALSE(MarkerColumn(-45));
    EXPECT_FALSE(MarkerColumn(1e30));
    EXPECT_FALSE(MarkerColumn(std::nan("")));
    const WorkingState state = Series();
    EXPECT_EQ(PulseAtMarker(state, kMarker), 5);
    EXPECT_FALSE(PulseAtMarker(state, 3000));  // column 100 lies beyond ColumnPulse
}

TEST(SignalViewTest, AtTheMarkerTheViewStarts80SamplesBeforeThePulse) {
    WorkingState state = Series();
    FakeCanvas view = SignalView();
    view.SetBackColor(Rgb(220, 220, 220));
    const std::string tag = DrawSignal(view, state, 0, kMarker, false, "");
    EXPECT_EQ(tag, "4920");  // pulse 5 at sample 5000
    EXPECT_EQ(view.BackColor(), kWhite);

    // Pixel i shows the sample start + 56 + i: from 4977 (value 113) to 4978, 290 lines in all.
    const auto lines = view.CallsOf(Op::Line);
    ASSERT_EQ(lines.size(), 290u);
    EXPECT_EQ(lines[0].x1, 15);
    EXPECT_DOUBLE_EQ(lines[0].y1, 4977 % 256 * kH);
    EXPECT_EQ(lines[0].x2, 30);
    EXPECT_DOUBLE_EQ(lines[0].y2, 4978 % 256 * kH);
    EXPECT_EQ(lines[289].x2, 15 * 291);
    for (const auto& line : lines) EXPECT_EQ(line.color, 0u);
}

TEST(SignalViewTest, TagAndStartWhenTheMarkerLookupFails) {
    struct Case {
        const char* name;
        double start;
        double marker;
        const char* tagBefore;
        const char* tagAfter;
        std::size_t lines;  // lines whose samples lie in the buffer
    };
    const Case cases[] = {
        // The column lies beyond ColumnPulse: start 0, empty tag, from sample 57 on.
        {"beyond ColumnPulse", 0, 3000, "4920", "", 290},
        // A column without a pulse of its own maps to pulse 0 at sample 0: start -80.
        {"column without pulse", 0, 60, "4920", "-80", 267},
        // A given start keeps the tag; near the buffer's end the lines beyond it are left out.
        {"near the end", 19844, kMarker, "abc", "abc", 98},
    };
    for (const Case& c : cases) {
        const WorkingState state = Series();
        FakeCanvas view = SignalView();
        EXPECT_EQ(DrawSignal(view, state, c.start, c.marker, false, c.tagBefore), c.tagAfter)
            << c.name;
        EXPECT_EQ(view.CallsOf(Op::Line).size(), c.lines) << c.name;
    }
    FakeCanvas view = SignalView();
    DrawSignal(view, Series(), 0, 3000, false, "");
    EXPECT_DOUBLE_EQ(view.CallsOf(Op::Line)[0].y1, 57 * kH);
}

TEST(SignalViewTest, SampleIndicesRoundHalvesToEven) {
    FakeCanvas view = SignalView();
    DrawSignal(view, Series(), 1.5, kMarker, false, "1.5");
    // i = 1: 58.5 -> 58 and 59.5 -> 60.
    const auto first = view.CallsOf(Op::Line)[0];
    EXPECT_DOUBLE_EQ(first.y1, 58 * kH);
    EXPECT_DOUBLE_EQ(first.y2, 60 * kH);
}

TEST(SignalViewTest, InvertDrawsTheSignalUpsideDown) {
    WorkingState state = Series();
    state.SampleBuffer.assign(2000, 200);
    for (const bool invert : {false, true}) {
        FakeCanvas view = SignalView();
        DrawSignal(view, state, 100, kMarker, invert, "100");
        // 200 levels down is row round(200 * h / 15) = 141; upside down 55 levels: row 39.
        const int row = invert ? 39 : 141;
        EXPECT_EQ(view.Pixel(20, row), 0u) << invert;
        EXPECT_EQ(view.Pixel(20, invert ? 141 : 39), kWhite) << invert;
    }
}

TEST(PulseBarsTest, FortySixBarsFromThePulseUnderTheMarkerUnderTheGrid) {
    const WorkingState state = Series();
    FakeCanvas pct4 = PulseView();
    FakeCanvas grid = PulseGridCopy();
    grid.SetScaleMode(ScaleMode::Pixels);
    grid.Line(0, 100, 288, 100, Rgb(128, 128, 128));
    DrawPulseBars(pct4, grid, state, 0, kMarker);

    const auto bars = pct4.CallsOf(Op::FilledBox);
    ASSERT_EQ(bars.size(), 46u);  // pulses 5 to 50
    EXPECT_EQ(bars[0].x1, 0);
    EXPECT_EQ(bars[0].y1, 2730);
    EXPECT_EQ(bars[0].x2, 30);
    EXPECT_DOUBLE_EQ(bars[0].y2, 2730 - 2730.0 / 4000 * 3000);
    EXPECT_EQ(bars[0].color, kGreen);  // pulse 5
    EXPECT_EQ(bars[1].x1, 75);
    EXPECT_EQ(bars[1].color, kRed);  // pulse 6
    EXPECT_EQ(bars[45].x1, 45 * 75);

    // Bars 5 pixels apart; above them and in the gaps the white shows.
    EXPECT_EQ(pct4.Pixel(0, 120), kGreen);
    EXPECT_EQ(pct4.Pixel(5, 120), kRed);
    EXPECT_EQ(pct4.Pixel(3, 120), kWhite);
    EXPECT_EQ(pct4.Pixel(0, 30), kWhite);
    // The grid is laid over by AND: its grey line shows through bars and background alike.
    EXPECT_EQ(pct4.Pixel(0, 100), kGreen & 0x00808080u);
    EXPECT_EQ(pct4.Pixel(3, 100), Rgb(128, 128, 128));
    const auto copies = pct4.CallsOf(Op::Copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].source, &grid);
    EXPECT_EQ(copies[0].color, kSrcAnd);
}

TEST(PulseBarsTest, EndOfSeriesShortSeriesAndNoCeiling) {
    struct Case {
        const char* name;
        std::size_t pulses;
        int first;
        float ceiling;
        std::size_t bars;
        bool drawn;
    };
    const Case cases[] = {
        {"near the end the slots stay empty", 60, 40, 4000, 20, true},
        {"the drag's first pulse", 60, 1, 4000, 46, true},
        {"51 entries draw", 51, 1, 4000, 46, true},
        {"50 entries draw nothing", 50, 1, 4000, 0, false},
        {"no ceiling: cleared and overlaid, no bars", 60, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        WorkingState state = Series(c.pulses);
        state.RpmCeiling = c.ceiling;
        FakeCanvas pct4 = PulseView();
        FakeCanvas grid = PulseGridCopy();
        DrawPulseBars(pct4, grid, state, c.first, kMarker);
        EXPECT_EQ(pct4.CallsOf(Op::FilledBox).size(), c.bars) << c.name;
        EXPECT_EQ(pct4.calls.empty(), !c.drawn) << c.name;
    }
    // The marker's lookup failing leaves first at 0: the view starts at pulse 0.
    FakeCanvas pct4 = PulseView();
    FakeCanvas grid = PulseGridCopy();
    DrawPulseBars(pct4, grid, Series(), 0, 3000);
    EXPECT_EQ(pct4.CallsOf(Op::FilledBox)[0].color, kRed);  // pulse 0 is invalid
}

TEST(SignalDragTest, TheViewFollowsTheMouseThreeSamplesPerPixel) {
    const WorkingState state = Series();
    SignalDrag drag;
    const auto begin = drag.Move(kLeftButton, 1500, "5000", state, kMarker);
    EXPECT_TRUE(drag.Dragging());
    EXPECT_TRUE(begin.redraw);
    EXPECT_EQ(begin.signalStart, 5000);
    EXPECT_EQ(begin.tag, "5000");
    EXPECT_EQ(begin.firstPulse, 6);  // the pulse after the one under the marker
    // The marker stands for the view's start: s × W ÷ (T × 44100), T the last pulse's time.
    ASSERT_TRUE(begin.markerOffsetTwips);
    EXPECT_NEAR(*begin.markerOffsetTwips, 5000.0 * 7620 / (59.0 / 6 * 44100), 1e-3);

    // 10 pixels to the right (150 twips): 30 samples back.
    const auto right = drag.Move(kLeftButton, 1650, begin.tag, state, kMarker);
    EXPECT_EQ(right.signalStart, 4970);
    EXPECT_EQ(right.tag, "4970");
    EXPECT_EQ(right.firstPulse, 6);

    // Far to the left: the view jumps 9030 samples on, the pulse moves by one only.
    const auto left = drag.Move(kLeftButton, 1650 - 5 * 9030, right.tag, state, kMarker);
    EXPECT_EQ(left.signalStart, 14000);
    EXPECT_EQ(left.firstPulse, 7);
    const auto again = drag.Move(kLeftButton, 1650 - 5 * 9030, left.tag, state, kMarker);
    EXPECT_EQ(again.firstPulse, 8);

    // A move without the left button alone ends the drag and changes nothing.
    const auto up = drag.Move(0, 0, again.tag, state, kMarker);
    EXPECT_FALSE(up.redraw);
    EXPECT_FALSE(up.markerOffsetTwips);
    EXPECT_EQ(up.tag, again.tag);
    EXPECT_FALSE(drag.Dragging());
    EXPECT_FALSE(drag.Move(kLeftButton | kRightButton, 0, "1", state, kMarker).redraw);
}

TEST(SignalDragTest, StartNeverBelowOneAndAnEmptyTagReadsOne) {
    const WorkingState state = Series();
    SignalDrag drag;
    drag.Move(kLeftButton, 1500, "10", state, kMarker);
    const auto step = drag.Move(kLeftButton, 3000, "10", state, kMarker);
    EXPECT_EQ(step.signalStart, 1);
    EXPECT_EQ(step.tag, "1");

    SignalDrag fresh;
    const auto first = fresh.Move(kLeftButton, 600, "", state, kMarker);
    EXPECT_EQ(first.signalStart, 1);
    EXPECT_EQ(first.tag, "1");
}

TEST(SignalDragTest, WithoutASeriesOnlyTheViewMoves) {
    // 51 PulseSample entries are not enough for the marker to follow.
    const WorkingState state = Series(51);
    SignalDrag drag;
    drag.Move(kLeftButton, 1500, "700", state, kMarker);
    const auto step = drag.Move(kLeftButton, 1350, "700", state, kMarker);
    EXPECT_FALSE(step.markerOffsetTwips);
    EXPECT_EQ(step.signalStart, 730);
    EXPECT_EQ(step.firstPulse, 1);

    // No pulse time to scale by: the marker stays.
    WorkingState noTime = Series();
    noTime.PulseCount = 0;
    SignalDrag other;
    EXPECT_FALSE(other.Move(kLeftButton, 1500, "700", noTime, kMarker).markerOffsetTwips);
}

}  // namespace
}  // namespace torqvista
