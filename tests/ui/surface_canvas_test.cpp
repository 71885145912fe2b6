#include "ui/surface_canvas.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/fake_canvas.h"
#include "analysis/mouse_buttons.h"
#include "analysis/rpm_grid.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_drawing.h"
#include "base/colors.h"
#include "base/numbers.h"
#include "simulation/simulated_analysis.h"

namespace torqvista {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A picture box at the window's size in twips, with its 2-pixel border, cleared to white.
std::unique_ptr<DrawingSurface> Box(int widthTwips, int heightTwips, bool border = true) {
    auto s = std::make_unique<DrawingSurface>();
    s->setBorder(border);
    s->setGeometryTwips(0, 0, widthTwips, heightTwips);
    s->setBackColor(Rgb(255, 255, 255));
    return s;
}

TEST(SurfaceCanvasTest, SpeedGridsLandOnTheRowsTheirSpeedsGive) {
    auto pct = Box(7620, 3780);
    auto pct4 = Box(3435, 2730);
    SurfaceCanvas pctCanvas(*pct);
    SurfaceCanvas pct4Canvas(*pct4);
    EXPECT_EQ(pctCanvas.OuterWidthTwips(), 7620);
    EXPECT_EQ(pct4Canvas.OuterHeightTwips(), 2730);

    DrawRpmGrid(pctCanvas, pct4Canvas, 8000);
    // pct: 1000 rpm at 3307.5 twips, pixel row 220 of the client area, dotted from x = 0.
    EXPECT_EQ(pct->image().pixel(0, 220), qRgb(192, 192, 192));
    EXPECT_EQ(pct->image().pixel(4, 220), kWhite);
    EXPECT_EQ(pct->image().pixel(0, 221), kWhite);
    // pct4: 1000 rpm at 2388.75 twips, row 159, solid grey.
    EXPECT_EQ(pct4->image().pixel(150, 159), qRgb(128, 128, 128));
    EXPECT_EQ(pct4->image().pixel(150, 160), kWhite);
    // The chart is left in the pixel scale: its client area is 504 × 248.
    EXPECT_EQ(pctCanvas.GetScaleMode(), ScaleMode::Pixels);
    EXPECT_EQ(pctCanvas.ScaleWidth(), 504);
    EXPECT_EQ(pctCanvas.ScaleHeight(), 248);
}

TEST(SurfaceCanvasTest, PulseBarsUnderTheGridLaidOverByAnd) {
    WorkingState state;
    for (int i = 0; i < 60; ++i) {
        state.PulseRpm.push_back(i == 0 ? 0.0f : 3000.0f);
        state.PulseValid.push_back(i % 2 == 1);
    }
    state.RpmCeiling = 4000;
    auto pct4 = Box(3435, 2730);
    auto grid = Box(4335, 3495, false);
    grid->setScaleMode(ScaleMode::Pixels);
    grid->line(0, 100, 300, 100, Rgb(128, 128, 128));
    SurfaceCanvas pct4Canvas(*pct4);
    SurfaceCanvas gridCanvas(*grid);

    DrawPulseBars(pct4Canvas, gridCanvas, state, 1, 0);
    // Pulse 1 (valid) in the first slot, pulse 2 (invalid) 5 pixels on; 3000 of 4000 rpm reaches
    // up to row 46.
    EXPECT_EQ(pct4->image().pixel(0, 120), qRgb(0, 255, 0));
    EXPECT_EQ(pct4->image().pixel(5, 120), qRgb(255, 0, 0));
    EXPECT_EQ(pct4->image().pixel(0, 40), kWhite);
    EXPECT_EQ(pct4->image().pixel(0, 100), qRgb(0, 128, 0));
    EXPECT_EQ(pct4->image().pixel(3, 100), qRgb(128, 128, 128));
}

// The analysis's chart step and the curve on real surfaces: the background survives in pcttmp,
// and the blue curve lies on its points over the restored background.
TEST(SurfaceCanvasTest, AnalysisBackgroundAndCurve) {
    SimulatedAnalysis sim = AnalyseSimulatedRun();
    ASSERT_TRUE(sim.ok()) << sim.error;
    auto pct = Box(7620, 3780);
    auto pct2 = Box(4125, 3720);
    auto pct4 = Box(3435, 2730);
    auto pcttmp = Box(7620, 3780);
    auto pcttmp2 = Box(4335, 3495, false);
    SurfaceCanvas cPct(*pct), cPct2(*pct2), cPct4(*pct4), cTmp(*pcttmp), cTmp2(*pcttmp2);
    BeginAnalysisChart(cPct);
    DrawAnalysisChart({cPct, cPct2, cPct4, cTmp, cTmp2}, sim.state, sim.analysis.background);
    EXPECT_EQ(pcttmp->image(), pct->image());

    const double t = sim.state.PulseTime[static_cast<std::size_t>(sim.state.PulseCount) - 1];
    SampleStretchAndRedraw(cPct, cTmp, sim.state, sim.vars, sim.run.throttleFrom * 7620 / t,
                           sim.run.throttleTo * 7620 / t);
    for (const std::size_t i : {10u, 50u, 90u}) {
        const ChartPoint p = sim.state.CurvePoints[i];
        EXPECT_EQ(pct->image().pixel(static_cast<int>(RoundHalfEven(p.x)),
                                     static_cast<int>(RoundHalfEven(p.y))),
                  qRgb(0, 0, 255))
            << i;
    }
    // Away from the curve the chart shows the kept background.
    EXPECT_EQ(pct->image().pixel(3, 3), pcttmp->image().pixel(3, 3));
}

TEST(SurfaceCanvasTest, CopiesOnlyFromAnotherSurface) {
    auto a = Box(300, 300, false);
    auto b = Box(300, 300, false);
    a->setBackColor(Rgb(0, 0, 255));
    SurfaceCanvas ca(*a);
    SurfaceCanvas cb(*b);
    FakeCanvas fake(20, 20);
    cb.BlockCopy(fake, 300, 300, kSrcCopy);
    EXPECT_EQ(b->image().pixel(5, 5), kWhite);
    cb.BlockCopy(ca, 300, 300, kSrcCopy);
    EXPECT_EQ(b->image().pixel(5, 5), qRgb(0, 0, 255));
}

TEST(SurfaceCanvasTest, ButtonBits) {
    EXPECT_EQ(ButtonBits(Qt::LeftButton), kLeftButton);
    EXPECT_EQ(ButtonBits(Qt::RightButton), kRightButton);
    EXPECT_EQ(ButtonBits(Qt::MiddleButton), kMiddleButton);
    EXPECT_EQ(ButtonBits(Qt::LeftButton | Qt::MiddleButton), kLeftButton | kMiddleButton);
    EXPECT_EQ(ButtonBits(Qt::NoButton), 0);
    EXPECT_EQ(ButtonBits(Qt::BackButton), 0);
}

}  // namespace
}  // namespace torqvista
