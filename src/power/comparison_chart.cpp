#include "power/comparison_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/chart_mapping.h"
#include "base/numbers.h"
#include "power/power_computation.h"

namespace torqvista {
namespace {

struct TwipsPoint {
    double x, y;
};

// Characters, not bytes: a Czech name is as wide as its letters.
std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The positions of a curve's points; those that cannot be computed are left out.
std::vector<TwipsPoint> CurvePoints(const std::vector<float>& values, const std::vector<float>& rpm,
                                    double top, double rpmTop, double W, double H) {
    std::vector<TwipsPoint> points;
    const std::size_t n = std::min(values.size(), rpm.size());
    points.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto x = AxisFromLeft(rpm[j], rpmTop, W);
        const auto scaled = AxisFromLeft(values[j], top, H);
        if (x && scaled) points.push_back({RoundHalfEven(*x), H - *scaled});
    }
    return points;
}

void SolidPolyline(ChartCanvas& S, const std::vector<TwipsPoint>& points, std::uint32_t color) {
    if (points.size() == 1) S.Line(points[0].x, points[0].y, points[0].x, points[0].y, color);
    for (std::size_t j = 1; j < points.size(); ++j)
        S.Line(points[j - 1].x, points[j - 1].y, points[j].x, points[j].y, color);
}

// Dashes that run on along the whole curve, so that short segments do not each start a dash.
// Dash k covers the distances [k × period, k × period + on] from the first point; counting dashes
// by a whole number always moves on, whatever the rounding of the distances.
void DashedPolyline(ChartCanvas& S, const std::vector<TwipsPoint>& points, std::uint32_t color) {
    constexpr double period = kDashOnTwips + kDashOffTwips;
    // A segment to a point far off the chart would take a dash for every step of its length: it
    // is drawn whole instead, as it runs off the picture anyway.
    constexpr double longestDashed = 10000 * period;
    double start = 0;  // the segment's distance from the first point
    for (std::size_t j = 1; j < points.size(); ++j) {
        const TwipsPoint a = points[j - 1];
        const TwipsPoint b = points[j];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length > 0) || !std::isfinite(length)) continue;
        if (length > longestDashed) {
            S.Line(a.x, a.y, b.x, b.y, color);
            start = 0;
            continue;
        }
        const double end = start + length;
        auto at = [&](double d, double TwipsPoint::*axis) {
            return a.*axis + (b.*axis - a.*axis) * (d - start) / length;
        };
        for (double k = std::floor(start / period); k * period < end; ++k) {
            const double from = std::max(start, k * period);
            const double to = std::min(end, k * period + kDashOnTwips);
            if (to > from)
                S.Line(at(from, &TwipsPoint::x), at(from, &TwipsPoint::y), at(to, &TwipsPoint::x),
                       at(to, &TwipsPoint::y), color);
        }
        // Kept within one period so that the distances stay exact enough on long curves.
        start = std::fmod(end, period);
    }
}

double Highest(const std::vector<float>& values, double start) {
    double top = start;
    for (float v : values)
        if (v > top) top = v;
    return top;
}

// Where the legend stands on a chart of W × H twips (pixels from its top left); nothing without
// references.
std::optional<PixelRect> ReferenceLegendPlace(double W, double H,
                                              const std::vector<DrawnCurveSet>& references,
                                              const WorkingState& state) {
    if (references.empty()) return std::nullopt;
    const int rows = static_cast<int>(references.size());
    std::size_t longest = 0;
    for (const DrawnCurveSet& r : references) longest = std::max(longest, Utf8Length(r.name));
    const int width = kLegendSampleLength + 4 +
                      static_cast<int>(std::min<std::size_t>(longest, 60)) * kLegendCharWidth;
    const int height = rows * kLegendRowHeight;
    const int widthPixels = static_cast<int>(W / 15);
    const int lowTop = static_cast<int>(H / 15) - kLegendBottomGap - (rows - 1) * kLegendRowHeight;
    const int rightLeft = std::max(kLegendLeft, widthPixels - kLegendRight - width);
    const PixelRect corners[] = {{kLegendLeft, lowTop, width, height},
                                 {rightLeft, lowTop, width, height},
                                 {kLegendLeft, kLegendTop, width, height},
                                 {rightLeft, kLegendTop, width, height}};

    // Every curve on the chart in pixels, as drawn.
    std::vector<std::vector<ChartPoint>> curves;
    auto add = [&](const std::vector<float>& values, const std::vector<float>& rpm, double top) {
        std::vector<ChartPoint> pixels;
        for (const TwipsPoint& p : CurvePoints(values, rpm, top, state.RpmScale, W, H))
            pixels.push_back({p.x / 15, p.y / 15});
        curves.push_back(std::move(pixels));
    };
    for (const DrawnCurveSet& r : references) {
        add(r.power, r.rpm, state.PowerScale);
        add(r.torque, r.rpm, state.TorqueScale);
    }
    add(state.PowerCurve, state.PowerCurveRpm, state.PowerScale);
    add(state.TorqueCurve, state.PowerCurveRpm, state.TorqueScale);
    PixelRect place = corners[0];
    int fewest = CurveCrossings(place, curves);
    for (const PixelRect& corner : corners) {
        if (fewest == 0) break;
        const int crossings = CurveCrossings(corner, curves);
        if (crossings < fewest) {
            fewest = crossings;
            place = corner;
        }
    }
    return place;
}

}  // namespace

void CoverReferences(WorkingState& state, const std::vector<DrawnCurveSet>& references) {
    if (references.empty()) return;
    double power = 0;
    double torque = 0;
    double rpm = 0;
    for (const DrawnCurveSet& r : references) {
        power = Highest(r.power, power);
        torque = Highest(r.torque, torque);
        rpm = Highest(r.rpm, rpm);
    }
    // As the computation: the engine-speed top 2000 above the highest, to whole thousands,
    // within the 16 bits it is kept in.
    const double rpmTop =
        std::min(1000.0 * RoundHalfEven((RoundHalfEven(rpm) + 2000.0) / 1000.0), 32000.0);
    state.PowerScale = std::max(state.PowerScale, AxisTop(power, 25.0));
    state.TorqueScale = std::max(state.TorqueScale, AxisTop(torque, 50.0));
    state.RpmScale = static_cast<std::int16_t>(std::max<double>(state.RpmScale, rpmTop));
}

void DrawReferenceCurves(ChartCanvas& S, const std::vector<DrawnCurveSet>& references, double P,
                         double T, double R) {
    S.SetScaleMode(ScaleMode::Twips);
    S.SetLinePattern(LinePattern::Solid);
    const double W = S.OuterWidthTwips();
    const double H = S.OuterHeightTwips();
    for (const DrawnCurveSet& r : references) {
        SolidPolyline(S, CurvePoints(r.power, r.rpm, P, R, W, H), r.colour);
        DashedPolyline(S, CurvePoints(r.torque, r.rpm, T, R, W, H), r.colour);
    }
}

std::optional<PixelRect> DrawReferenceLegend(ChartCanvas& S,
                                             const std::vector<DrawnCurveSet>& references,
                                             const WorkingState& state) {
    const std::optional<PixelRect> place =
        ReferenceLegendPlace(S.OuterWidthTwips(), S.OuterHeightTwips(), references, state);
    if (!place) return std::nullopt;
    const int rows = static_cast<int>(references.size());
    S.SetScaleMode(ScaleMode::Twips);
    S.SetLinePattern(LinePattern::Solid);
    S.SetFontBold(false);
    S.SetForeColor(power_chart_colors::kWatermark);
    for (int i = 0; i < rows; ++i) {
        const int top = place->top + i * kLegendRowHeight;
        const double y = (top + kLegendRowHeight / 2) * 15.0;
        const std::uint32_t colour = references[static_cast<std::size_t>(i)].colour;
        // Two lines make the sample thick enough to tell its colour.
        for (double dy : {0.0, 15.0})
            S.Line(place->left * 15.0, y + dy, (place->left + kLegendSampleLength) * 15.0, y + dy,
                   colour);
        S.TextOut(place->left + kLegendSampleLength + 4, top,
                  references[static_cast<std::size_t>(i)].name);
    }
    // The face stays bold, as the maximum texts leave it: the next update's grid numbers are
    // drawn in it, alike with or without a comparison.
    S.SetFontBold(true);
    return place;
}

void DrawComparisonChart(ChartCanvas& S, const std::vector<DrawnCurveSet>& references,
                         const ProgramVersion& version) {
    WorkingState tops;
    CoverReferences(tops, references);
    if (tops.RpmScale == 0) {
        tops.PowerScale = kStartupPowerTop;
        tops.TorqueScale = kStartupTorqueTop;
        tops.RpmScale = static_cast<std::int16_t>(kStartupRpmTop);
    }
    S.SetBackColor(power_chart_colors::kBackground);
    DrawPowerChartGrid(S, tops.PowerScale, tops.TorqueScale, tops.RpmScale, version);
    DrawReferenceCurves(S, references, tops.PowerScale, tops.TorqueScale, tops.RpmScale);
    DrawReferenceLegend(S, references, tops);
}

}  // namespace torqvista
