#include "analysis/threshold_lines.h"

#include <cmath>

#include "base/numbers.h"
#include "base/surface_geometry.h"

namespace torqvista {
namespace {

// The view's border: the lines are placed from the client area's top.
constexpr double kViewBorderTwips = 30;

// A control position must be a number the toolkit can hold; anything else leaves the control.
std::optional<double> Position(double twips) {
    if (!std::isfinite(twips) || std::fabs(twips) > 2147483647.0) return std::nullopt;
    return twips;
}

}  // namespace

ThresholdLines PlaceThresholdLines(const ThresholdInputs& inputs) {
    const double ref = inputs.ttl ? 255 : 128;
    const double h = inputs.viewHeightTwips / 256;
    const double top = inputs.viewTopTwips;
    const double p = ReadNumber(inputs.peak);
    const double r = ReadNumber(inputs.rest);
    const double d = ReadNumber(inputs.restSamples);

    ThresholdLines lines;
    lines.hilimitTop = Position(top + (ref - p) * h + kViewBorderTwips);
    lines.lolimitTop = Position(top + (ref - r) * h + kViewBorderTwips);
    lines.hilimit2Top = Position(top + (128 + p) * h + kViewBorderTwips);
    lines.lolimit2Top = Position(top + (128 + r) * h + kViewBorderTwips);
    // A negative width is refused like any other width the control cannot take.
    if (auto width = Position(d * kTwipsPerPixel); width && *width >= 0) lines.bandWidth = width;
    lines.mirroredVisible = !inputs.ttl;
    return lines;
}

}  // namespace torqvista
