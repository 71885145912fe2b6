/*
 * Builds the pointer readout for the power chart by turning a pixel column back into an engine
 * speed and reading each curve set's power and torque at that speed. The resulting text lines go
 * to PlaceReadout together with every curve's pixel points, so the box can keep off them.
 * CurrentRunCurves, ReferenceCurves and PowerFrameOf package the working state and the references
 * into the CurveSet and PowerChartFrame values that PlanPowerReadout takes. The pixel mapping
 * treats each scale as the full width or height of the chart's outer area.
 */
#include "power/power_readout.h"

#include <cmath>

#include "power/power_chart.h"

namespace torqvista {
namespace {

// The band at the top holds the speed numbers, the maxima and the correction's name; the one at
// the bottom the watermark.
constexpr int kTopTexts = 52;
constexpr int kBottomTexts = 22;

// Rejects zero, negative, NaN and infinite values, any of which would break the mapping's
// divisions.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

// A curve's points in client pixels, where the chart draws them.
std::vector<ChartPoint> CurvePixels(const std::vector<float>& rpm, const std::vector<float>& values,
                                    double top, const PowerChartFrame& f) {
    std::vector<ChartPoint> points;
    const std::size_t n = std::min(rpm.size(), values.size());
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // rpmScale spans the outer width in twips, rounded and then divided by 15 into pixels; y
        // puts zero at the bottom edge and the axis top at the top edge, the shorter array bounds
        // the count, and points that are not finite are dropped.
        const double x = std::round(rpm[i] * f.outerWidthTwips / f.rpmScale) / 15;
        const double y = (f.outerHeightTwips - values[i] * f.outerHeightTwips / top) / 15;
        if (std::isfinite(x) && std::isfinite(y)) points.push_back({x, y});
    }
    return points;
}

}  // namespace

CurveSet CurrentRunCurves(const WorkingState& state) {
    CurveSet set;
    // Torque takes the colour of the maximum torque text.
    set.powerColor = power_chart_colors::kPowerCurve;
    set.torqueColor = power_chart_colors::kMaxTorqueText;
    set.rpm = state.PowerCurveRpm;
    set.power = state.PowerCurve;
    set.torque = state.TorqueCurve;
    return set;
}

CurveSet ReferenceCurves(const DrawnCurveSet& reference) {
    // Power and torque both take the reference's single colour.
    return {reference.name, reference.colour, reference.colour,
            reference.rpm,  reference.power,  reference.torque};
}

PowerChartFrame PowerFrameOf(const WorkingState& state, double clientWidthPixels,
                             double clientHeightPixels, double outerWidthTwips,
                             double outerHeightTwips) {
    return {clientWidthPixels,
            clientHeightPixels,
            outerWidthTwips,
            outerHeightTwips,
            static_cast<double>(state.RpmScale),
            state.PowerScale,
            state.TorqueScale};
}

std::optional<PointerReadout> PlanPowerReadout(const std::vector<CurveSet>& sets,
                                               const PowerChartFrame& frame, double xPixels,
                                               const std::string& powerUnit, char decimalSeparator,
                                               Trans& trans, const TextMeasure& measure,
                                               const std::vector<PixelRect>& keepClear) {
    if (!Positive(frame.rpmScale) || !Positive(frame.powerScale) || !Positive(frame.torqueScale) ||
        !Positive(frame.outerWidthTwips) || !Positive(frame.outerHeightTwips)) {
        return std::nullopt;
    }
    // Also rejects NaN, since every comparison with it is false.
    if (!(xPixels >= 0 && xPixels < frame.clientWidthPixels)) return std::nullopt;
    const int column = static_cast<int>(std::floor(xPixels));
    // The speed the chart puts at this pixel column.
    const double rpm = column * 15.0 * frame.rpmScale / frame.outerWidthTwips;

    const std::string speedLabel = TranslateText(trans, "Otáčky") + ": ";
    const std::string powerLabel = TranslateText(trans, "Výkon") + ": ";
    const std::string torqueLabel = TranslateText(trans, "Moment") + ": ";
    std::vector<ReadoutLine> lines{
        {speedLabel + FixedText(rpm, 0, decimalSeparator), power_chart_colors::kRpmNumbers}};
    std::vector<std::vector<ChartPoint>> curves;
    bool anyValue = false;
    // Every set's curves are kept, even for a set with no value at this speed, so the box avoids
    // all drawn curves.
    for (const CurveSet& set : sets) {
        curves.push_back(CurvePixels(set.rpm, set.power, frame.powerScale, frame));
        curves.push_back(CurvePixels(set.rpm, set.torque, frame.torqueScale, frame));
        const auto power = InterpolateAt(set.rpm, set.power, rpm);
        const auto torque = InterpolateAt(set.rpm, set.torque, rpm);
        if (!power && !torque) continue;
        anyValue = true;
        const std::string powerText =
            power ? FixedText(*power, 1, decimalSeparator) + " " + powerUnit : std::string();
        const std::string torqueText =
            torque ? FixedText(*torque, 1, decimalSeparator) + " Nm" : std::string();
        // A lone set or an unnamed one gets separate labelled power and torque lines in its two
        // colours.
        if (sets.size() > 1 && !set.name.empty()) {
            // A named run of several takes one line: six of them still fit the small chart.
            std::string line = set.name + ": " + powerText;
            if (power && torque) line += ", ";
            lines.push_back({line + torqueText, set.powerColor});
            continue;
        }
        if (power) lines.push_back({powerLabel + powerText, set.powerColor});
        if (torque) lines.push_back({torqueLabel + torqueText, set.torqueColor});
    }
    // Only the speed line would remain, so nothing is shown.
    if (!anyValue) return std::nullopt;
    const ReadoutArea area{static_cast<int>(frame.clientWidthPixels),
                           static_cast<int>(frame.clientHeightPixels), kTopTexts, kBottomTexts};
    return PlaceReadout(column, std::move(lines), measure, area, curves, keepClear);
}

}  // namespace torqvista
