#pragma once
// What the power chart draws: the dotted grid with its numbered axes and the watermark, the power
// and torque curves and the two maximum texts. Planned here against ChartCanvas; the window's
// picture boxes pct2 (small) and pct22 (large view) and the command-line tool's offscreen
// surface implement the canvas.
//
// W and H are always the canvas's outer width and height in twips.

#include <cstdint>
#include <string>

#include "base/chart_canvas.h"
#include "base/colors.h"
#include "base/working_state.h"
#include "translation/trans.h"

namespace torqvista {

// The program's version as the watermark shows it (major.minor.revision).
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// Places and sizes in twips: pct2 on frm_main, Frame6 on frm_main, pct22 inside Frame6.
struct TwipsRect {
    int left, top, width, height;
};
inline constexpr TwipsRect kPct2Rect{8775, 780, 4125, 3720};
inline constexpr TwipsRect kFrame6Rect{60, 60, 13305, 8745};
inline constexpr TwipsRect kPct22Rect{75, 255, 13155, 8400};

// The tops the window draws the empty chart with at start-up.
inline constexpr double kStartupPowerTop = 120;
inline constexpr double kStartupTorqueTop = 120;
inline constexpr double kStartupRpmTop = 8000;

namespace power_chart_colors {
inline constexpr std::uint32_t kBackground = Rgb(255, 255, 255);
inline constexpr std::uint32_t kRpmGrid = Rgb(192, 192, 192);
inline constexpr std::uint32_t kRpmNumbers = Rgb(64, 64, 64);
inline constexpr std::uint32_t kTorqueGrid = Rgb(192, 255, 192);
inline constexpr std::uint32_t kTorqueNumbers = Rgb(64, 192, 64);
inline constexpr std::uint32_t kPowerGrid = Rgb(255, 192, 192);
inline constexpr std::uint32_t kPowerNumbers = Rgb(255, 64, 64);
inline constexpr std::uint32_t kWatermark = Rgb(0, 0, 0);
inline constexpr std::uint32_t kPowerCurve = Rgb(212, 0, 0);
inline constexpr std::uint32_t kTorqueCurve = Rgb(0, 212, 0);
inline constexpr std::uint32_t kMaxPowerText = Rgb(255, 0, 0);
inline constexpr std::uint32_t kMaxTorqueText = Rgb(0, 192, 0);
}  // namespace power_chart_colors

// Grid steps for the tops: engine speed 1000 × round(R / 10000 + 0.5); torque and power a base
// of 50, 20/25 or 10 times round(top / 10 / base + 0.3), at least 1.
double RpmGridStep(double rpmTop);
double TorqueGridStep(double torqueTop);
double PowerGridStep(double powerTop);

// "Velmora Tavrik " followed by major.minor.revision.
std::string PowerChartWatermark(const ProgramVersion& version);

// The empty chart for the power top P, torque top T and engine-speed top R: engine-speed,
// torque and power grid lines (dotted, in twips) with their numbers, and the watermark; the
// canvas is left in pixels with solid lines. A failing step (a top of 0 for the engine speed,
// a position that is no number) ends the drawing there and returns false, leaving the canvas in
// twips with dotted lines.
bool DrawPowerChartGrid(ChartCanvas& S, double P, double T, double R,
                        const ProgramVersion& version);

// The power and torque curves of the working state in twips, solid: each point at
// X = round(rpm × W / RpmScale), Y = H − value × H / top, joined by lines from the second point
// on. A point whose position fails to compute takes the previous point's position.
void DrawPowerCurves(ChartCanvas& S, const WorkingState& state);

// The texts of the two maxima: TranslateText("Max " + unit name + ":") followed by
// MaxPower@MaxPowerRpm, and TranslateText("Max Nm:") followed by MaxTorque@MaxTorqueRpm.
std::string MaxPowerText(Trans& trans, int unit, const WorkingState& state);
std::string MaxTorqueText(Trans& trans, const WorkingState& state);

// Draws the two texts in bold: the power maximum at pixel (W / 15 − 130, 20) in red, the
// torque maximum at (30, 20) in green.
// Names the correction standard the results are corrected by (not the program's own).
void DrawCorrectionLabel(ChartCanvas& S, const std::string& label);

void DrawMaximumTexts(ChartCanvas& S, const std::string& maxPowerText,
                      const std::string& maxTorqueText);

}  // namespace torqvista
