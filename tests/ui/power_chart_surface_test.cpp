/*
 * Checks the power chart surface pct2, as the main window shows it, by reading pixels of its
 * image. Before any data it checks the grid, the numbers and the watermark; after a power update
 * it checks the curves and the maxima texts. It also checks the large view's bold face and the
 * line reaching across its width, and that a chart drawn by the command line matches the window's
 * byte for byte. Positions are worked out from twips at 15 to a pixel; checks that may land a
 * pixel either way look at a small neighbourhood or count a colour inside a rectangle.
 */
#include "ui/power_chart_surface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "base/colors.h"
#include "base/numbers.h"
#include "cli/run_cli.h"
#include "power/power_chart.h"
#include "power/power_update.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"
#include "ui/surface_canvas.h"

namespace torqvista {
namespace {

using test::TempDir;
constexpr ProgramVersion kVersion{TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR,
                                  TORQVISTA_VERSION_PATCH};

// Turns a chart colour constant into the QRgb form that QImage::pixel returns, so that
// expectations compare like with like.
QRgb Argb(std::uint32_t color) { return DecodeColor(color)->Argb(); }

// pct2 as the window holds it: a child of a shown window.
struct ShownChart {
    QWidget window;
    // Declared after window so that window already exists when it becomes pct2's parent; the
    // window then owns pct2 and deletes it.
    DrawingSurface* pct2 = new DrawingSurface(&window);
    ShownChart() {
        window.resize(400, 300);
        ConfigurePowerChartSurface(*pct2);
        pct2->move(10, 10);
        window.show();
    }
};

// True when the colour is at (x, y) or at any of its eight neighbours, which allows for a pixel of
// rounding; neighbours that fall off the image are skipped.
bool ColourNear(const QImage& image, int x, int y, QRgb color) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == color) return true;
    return false;
}

// QRect's right() and bottom() are inclusive, so QRect(21, 3, 30, 12) covers x from 21 to 50 and y
// from 3 to 14.
int CountIn(const QImage& image, QRect area, QRgb color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == color;
    return n;
}

TEST(PowerChartSurface, StartUpGridPixelsAtTheRulesCoordinates) {
    ShownChart chart;
    // 4125 × 3720 twips is 275 × 248 pixels; taking off the 2-pixel border on each side leaves 271
    // × 244.
    EXPECT_EQ(chart.pct2->image().size(), QSize(271, 244));
    EXPECT_TRUE(chart.pct2->fontBold());
    SurfaceCanvas canvas(*chart.pct2);
    ASSERT_TRUE(
        DrawPowerChartGrid(canvas, kStartupPowerTop, kStartupTorqueTop, kStartupRpmTop, kVersion));
    const QImage& image = chart.pct2->image();
    namespace c = power_chart_colors;
    // 1000 rpm at 515.625 twips = pixel 34, dotted from 240 twips = row 16: 3 on, 3 off.
    for (int y : {16, 17, 18}) EXPECT_EQ(image.pixel(34, y), Argb(c::kRpmGrid)) << y;
    EXPECT_EQ(image.pixel(34, 19), Argb(c::kBackground));
    // Torque 20 at 3085 twips = row 206; power 25 at 2945 twips = row 196.
    EXPECT_EQ(image.pixel(1, 206), Argb(c::kTorqueGrid));
    EXPECT_EQ(image.pixel(1, 196), Argb(c::kPowerGrid));
    // Numbers and the watermark in their colours where the chart's layout places them.
    EXPECT_GT(CountIn(image, QRect(21, 3, 30, 12), Argb(c::kRpmNumbers)), 5);
    EXPECT_GT(CountIn(image, QRect(251, 196, 20, 12), Argb(c::kPowerNumbers)), 5);
    EXPECT_GT(CountIn(image, QRect(68, 228, 150, 16), Argb(c::kWatermark)), 20);
}

TEST(PowerChartSurface, UpdateDrawsCurvesAndMaximaOnTheSurface) {
    ShownChart chart;
    TempDir dir;
    WorkingState state = test::HundredOnePointCurve();
    Trans trans(dir.path().string() + "/");
    trans.Language = "CZ";
    SurfaceCanvas canvas(*chart.pct2);
    RunPowerUpdate(state, canvas, trans, {{}, '.', kVersion});
    const QImage& image = chart.pct2->image();
    namespace c = power_chart_colors;
    for (std::size_t j : {20u, 50u, 80u}) {
        // The rpm is scaled across the 4125-twip width and rounded to whole twips before it is
        // divided into pixels. For example, 4000 rpm on a scale of 8000 gives 2062.5, which rounds
        // to 2062 twips, 137.47 pixels and so pixel 137.
        const double x = RoundHalfEven(state.PowerCurveRpm[j] * 4125 / state.RpmScale) / 15;
        // Rows count down from the 3720-twip bottom: a value of half its scale lands at 1860
        // twips, which is row 124.
        const double yPower = (3720 - state.PowerCurve[j] * 3720 / state.PowerScale) / 15;
        const double yTorque = (3720 - state.TorqueCurve[j] * 3720 / state.TorqueScale) / 15;
        EXPECT_TRUE(ColourNear(image, static_cast<int>(RoundHalfEven(x)),
                               static_cast<int>(RoundHalfEven(yPower)), Argb(c::kPowerCurve)))
            << j;
        EXPECT_TRUE(ColourNear(image, static_cast<int>(RoundHalfEven(x)),
                               static_cast<int>(RoundHalfEven(yTorque)), Argb(c::kTorqueCurve)))
            << j;
    }
    EXPECT_GT(CountIn(image, QRect(145, 20, 126, 14), Argb(c::kMaxPowerText)), 20);
    EXPECT_GT(CountIn(image, QRect(30, 20, 110, 14), Argb(c::kMaxTorqueText)), 20);
}

TEST(PowerChartSurface, LargeViewKeepsTheBoldFaceOnceSet) {
    QWidget window;
    auto* pct22 = new DrawingSurface(&window);
    // Sized in pixels from the large view's twip rectangle; it gets no ConfigurePowerChartSurface,
    // so it starts without bold.
    pct22->resize(kPct22Rect.width / 15, kPct22Rect.height / 15);
    window.show();
    EXPECT_FALSE(pct22->fontBold());
    TempDir dir;
    WorkingState state = test::HundredOnePointCurve();
    Trans trans(dir.path().string() + "/");
    trans.Language = "CZ";
    SurfaceCanvas canvas(*pct22);
    RunPowerUpdate(state, canvas, trans, {{}, '.', kVersion});
    EXPECT_TRUE(pct22->fontBold());
    // Torque grid lines across the whole width of the large chart: the last dot that is on.
    const int row = static_cast<int>(RoundHalfEven(
        (8400 - TorqueGridStep(state.TorqueScale) * 8400 / state.TorqueScale - 15) / 15));
    // The row is that of the first torque step, one pixel (15 twips) higher. The dots repeat every
    // 6 pixels with the first 3 on, so last - last % 6 starts the final period and is on; for
    // example, last = 599 gives x = 594.
    const int last = pct22->image().width() - 1;
    EXPECT_EQ(pct22->image().pixel(last - last % 6, row), Argb(power_chart_colors::kTorqueGrid));
}

TEST(PowerChartSurface, CommandLineChartIsTheWindowsChartByteForByte) {
    TempDir dir;
    const std::string recording = (dir / "run.wav").string();
    ASSERT_EQ(test::RunCli({"simulate", recording}).status, 0);
    const std::string cliBmp = (dir / "cli.bmp").string();
    const std::string cliPng = (dir / "cli.png").string();
    const std::string jsonPath = (dir / "run.json").string();
    for (const std::string& out : {cliBmp, cliPng}) {
        const auto run = test::RunCli(
            {"analyse", recording, "--unit", "PS", "--chart", out, "--json", jsonPath});
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // The same curve in the window's working state, drawn on pct2 by the power update.
    const auto json = nlohmann::json::parse(test::ReadBytes(jsonPath));
    WorkingState state;
    // Only the measured curve is taken from the JSON; the update derives power from it, and
    // max_power confirms that it agrees with the command line.
    for (const auto& t : json["curve"]["time"]) state.CurveTime.push_back(t.get<float>());
    for (const auto& r : json["curve"]["rpm"]) state.CurveRpm.push_back(r.get<float>());
    state.CurveLast = json["curve"]["last"].get<float>();
    state.RecordingPath = recording;
    Trans trans(dir.path().string() + "/");
    trans.Language = "CZ";
    ShownChart chart;
    SurfaceCanvas canvas(*chart.pct2);
    PowerUpdateInputs inputs{{}, '.', kVersion};
    // Chosen to match the command line's --unit PS, because the two bitmaps are compared byte for
    // byte.
    inputs.vehicle.unit = 2;
    RunPowerUpdate(state, canvas, trans, inputs);
    EXPECT_EQ(state.MaxPower, json["power"]["max_power"].get<int>());

    const std::string windowBmp = (dir / "window.bmp").string();
    // A true result means failure, so false means the bitmap was written.
    ASSERT_FALSE(SaveChartImage(*chart.pct2, windowBmp));
    EXPECT_EQ(test::ReadBytes(windowBmp), test::ReadBytes(cliBmp));
    EXPECT_EQ(QImage(QString::fromStdString(cliPng)).convertToFormat(QImage::Format_RGB32),
              chart.pct2->image());
}

}  // namespace
}  // namespace torqvista
