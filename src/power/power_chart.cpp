#include "power/power_chart.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "base/chart_mapping.h"
#include "base/numbers.h"
#include "power/power_computation.h"

namespace torqvista {
namespace {

namespace c = power_chart_colors;

// A whole number in plain decimal digits.
std::string WholeNumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", RoundHalfEven(value));
    return buffer;
}

// A quotient that is no finite number is a failing step, as a division by zero is.
std::optional<double> Divide(double a, double b) {
    if (b == 0) return std::nullopt;
    const double q = a / b;
    if (!std::isfinite(q)) return std::nullopt;
    return q;
}

// A text position in pixels: whole pixels, halves to the even neighbour.
std::optional<int> PixelOf(double value) { return ToInt32(value); }

double AxisStep(double top, double base) {
    const double step = base * RoundHalfEven(top / 10 / base + 0.3);
    return step == 0 ? 1 : step;
}

// Sets the text colour and draws the text at the pixel; false when the position fails.
bool Text(ChartCanvas& S, double x, double y, std::uint32_t color, const std::string& text) {
    const auto px = PixelOf(x);
    const auto py = PixelOf(y);
    if (!px || !py) return false;
    S.SetForeColor(color);
    S.TextOut(*px, *py, text);
    return true;
}

// Horizontal lines across the width for every step up to the top, each number at pixel
// (textX, y / 15) of its level y; the line is drawn `lineOffset` twips below the level.
bool DrawLevelLines(ChartCanvas& S, double top, double step, double lineOffset, double textX,
                    std::uint32_t lineColor, std::uint32_t numberColor) {
    const double W = S.OuterWidthTwips();
    const double H = S.OuterHeightTwips();
    const auto count = Divide(top, step);
    if (!count) return false;
    for (double i = 1; i <= *count; ++i) {
        const auto scaled = AxisFromLeft(step * i, top, H);
        if (!scaled) return false;
        const double y = H - *scaled;
        S.Line(0, y + lineOffset, W, y + lineOffset, lineColor);
        if (!Text(S, textX, y / 15, numberColor, WholeNumberText(step * i))) return false;
    }
    return true;
}

// One curve: values over engine speeds, from the previous position (0, 0).
void DrawCurve(ChartCanvas& S, const std::vector<float>& values, const std::vector<float>& rpm,
               double top, double rpmTop, std::uint32_t color) {
    const double W = S.OuterWidthTwips();
    const double H = S.OuterHeightTwips();
    double prevX = 0;
    double prevY = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
        double X = prevX;
        double Y = prevY;
        if (j < rpm.size()) {
            const auto x = AxisFromLeft(rpm[j], rpmTop, W);
            const auto scaled = AxisFromLeft(values[j], top, H);
            if (x && scaled) {
                X = RoundHalfEven(*x);
                Y = H - *scaled;
            }
        }
        if (prevX == 0 && prevY == 0) {
            S.Line(X, Y, X, Y, color);  // the single first point
        } else {
            S.Line(prevX, prevY, X, Y, color);
        }
        prevX = X;
        prevY = Y;
    }
}

}  // namespace

double RpmGridStep(double rpmTop) { return 1000 * RoundHalfEven(rpmTop / 10000 + 0.5); }

double TorqueGridStep(double torqueTop) {
    double base = 50;
    if (torqueTop <= 200) base = 20;
    if (torqueTop <= 100) base = 10;
    return AxisStep(torqueTop, base);
}

double PowerGridStep(double powerTop) {
    double base = 50;
    if (powerTop <= 250) base = 25;
    if (powerTop <= 100) base = 10;
    return AxisStep(powerTop, base);
}

std::string PowerChartWatermark(const ProgramVersion& version) {
    return "Velmora Tavrik " + std::to_string(version.major) + "." + std::to_string(version.minor) +
           "." + std::to_string(version.revision);
}

bool DrawPowerChartGrid(ChartCanvas& S, double P, double T, double R,
                        const ProgramVersion& version) {
    S.SetScaleMode(ScaleMode::Twips);
    S.SetLinePattern(LinePattern::Dotted);
    const double W = S.OuterWidthTwips();
    const double H = S.OuterHeightTwips();

    const double rpmStep = RpmGridStep(R);
    const double torqueStep = TorqueGridStep(T);
    const double powerStep = PowerGridStep(P);

    const auto rpmLines = Divide(R, rpmStep);
    if (!rpmLines) return false;
    for (double i = 1; i <= *rpmLines; ++i) {
        const auto x = AxisFromLeft(rpmStep * i, R, W);
        if (!x) return false;
        S.Line(*x, 240, *x, H, c::kRpmGrid);
        if (!Text(S, *x / 15 - 13, 3, c::kRpmNumbers, WholeNumberText(rpmStep * i))) return false;
    }

    // Torque lines lie 15 twips above their place, power lines on it.
    if (!DrawLevelLines(S, T, torqueStep, -15, 3, c::kTorqueGrid, c::kTorqueNumbers)) return false;
    if (!DrawLevelLines(S, P, powerStep, 0, W / 15 - 24, c::kPowerGrid, c::kPowerNumbers)) {
        return false;
    }

    if (!Text(S, W / 15 / 2 - 70, H / 15 - 20, c::kWatermark, PowerChartWatermark(version))) {
        return false;
    }
    S.SetScaleMode(ScaleMode::Pixels);
    S.SetLinePattern(LinePattern::Solid);
    return true;
}

void DrawPowerCurves(ChartCanvas& S, const WorkingState& state) {
    S.SetScaleMode(ScaleMode::Twips);
    DrawCurve(S, state.PowerCurve, state.PowerCurveRpm, state.PowerScale, state.RpmScale,
              c::kPowerCurve);
    DrawCurve(S, state.TorqueCurve, state.PowerCurveRpm, state.TorqueScale, state.RpmScale,
              c::kTorqueCurve);
}

std::string MaxPowerText(Trans& trans, int unit, const WorkingState& state) {
    return TranslateText(trans, std::string("Max ") + PowerUnitName(unit) + ":") +
           std::to_string(state.MaxPower) + "@" + std::to_string(state.MaxPowerRpm);
}

std::string MaxTorqueText(Trans& trans, const WorkingState& state) {
    return TranslateText(trans, "Max Nm:") + std::to_string(state.MaxTorque) + "@" +
           std::to_string(state.MaxTorqueRpm);
}

void DrawCorrectionLabel(ChartCanvas& S, const std::string& label) {
    // Under the torque maximum, in the watermark's black.
    S.SetFontBold(true);
    Text(S, 30, 36, c::kWatermark, label);
}

void DrawMaximumTexts(ChartCanvas& S, const std::string& maxPowerText,
                      const std::string& maxTorqueText) {
    S.SetFontBold(true);
    Text(S, S.OuterWidthTwips() / 15 - 130, 20, c::kMaxPowerText, maxPowerText);
    Text(S, 30, 20, c::kMaxTorqueText, maxTorqueText);
}

}  // namespace torqvista
