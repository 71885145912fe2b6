/*
 * Draws the rpm grid of the speed chart and the pulse view. DrawRpmGrid draws the chart's grid
 * first and then the pulse view's, both through DrawSpeedLines. The chart is drawn in twips and
 * then set back to pixels with solid lines, while the pulse view stays in twips.
 */
#include "analysis/rpm_grid.h"

#include <cmath>
#include <string>

#include "base/colors.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

constexpr std::uint32_t kSpeedChartGridColor = Rgb(192, 192, 192);
constexpr std::uint32_t kPulseViewGridColor = Rgb(128, 128, 128);

// One line per 1000 rpm, each labelled at the device pixel (5, its y in pixels).
void DrawSpeedLines(ChartCanvas& canvas, double ceiling, std::uint32_t color) {
    const double h = canvas.OuterHeightTwips();
    const double w = canvas.OuterWidthTwips();
    // Lines are drawn only for whole thousands: a ceiling of 3500 gives lines for 1000, 2000 and
    // 3000, and the 3000 line sits at y = h − h·3000/3500, one seventh of the height below the
    // top.
    const double lines = ceiling / 1000;
    for (int i = 1; i <= lines && i <= kMaxSpeedGridLines; ++i) {
        const double y = h - h / ceiling * 1000 * i;
        canvas.Line(0, y, w, y, color);
        // The label takes the line's colour, so the canvas is left with that text colour.
        canvas.SetForeColor(color);
        const double labelY = RoundHalfEven(y / kTwipsPerPixel);
        // A position that is no finite number gets no label, since it cannot become an int.
        if (std::isfinite(labelY)) {
            canvas.TextOut(5, static_cast<int>(labelY), std::to_string(1000 * i));
        }
    }
}

}  // namespace

void DrawSpeedChartGrid(ChartCanvas& pct, double ceiling) {
    pct.Clear();
    pct.SetScaleMode(ScaleMode::Twips);
    pct.SetLinePattern(LinePattern::Dotted);
    DrawSpeedLines(pct, ceiling, kSpeedChartGridColor);
    pct.SetScaleMode(ScaleMode::Pixels);
    pct.SetLinePattern(LinePattern::Solid);
}

void DrawRpmGrid(ChartCanvas& pct, ChartCanvas& pct4, double ceiling) {
    DrawSpeedChartGrid(pct, ceiling);
    pct4.Clear();
    pct4.SetScaleMode(ScaleMode::Twips);
    pct4.SetLinePattern(LinePattern::Solid);
    DrawSpeedLines(pct4, ceiling, kPulseViewGridColor);
}

}  // namespace torqvista
