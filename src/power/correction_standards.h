#pragma once
// Atmospheric correction factors by the named standards tuners compare figures under. The factor
// takes the place of the program's own one in the power computation; the program's own factor
// is that of SAE J1349, so that standard with the total pressure leaves every result unchanged.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/file_error.h"

namespace torqvista {

enum class CorrectionStandard { SaeJ1349, Din70020, Iso1585, SaeJ607, None };

// One standard's formula in the common shape
//   factor = scale * (p0 / p)^pressureExponent * (T / t0)^temperatureExponent - offset
// with p the air pressure (the dry-air pressure when dryAir is set and the humidity is known) in
// the standard's own unit, hpaPerUnit hectopascals each, and T = t * kelvinPerDegree +
// zeroOffset the absolute temperature in the standard's own scale for t in degrees Celsius.
struct CorrectionFormula {
    CorrectionStandard standard;
    const char* name;  // the command-line name
    double scale;
    double p0;
    double hpaPerUnit;
    double pressureExponent;
    double kelvinPerDegree;
    double zeroOffset;
    double t0;
    double temperatureExponent;
    double offset;
    bool dryAir;
    const char* source;  // where the constants come from, one line
};

// The table of every standard, the program's own (sae-j1349) first.
std::span<const CorrectionFormula> CorrectionFormulas();

const CorrectionFormula* FindCorrectionFormula(std::string_view name);

// The standard's name as people write it ("DIN 70020"); for no correction, the Czech text.
const char* CorrectionTitle(CorrectionStandard standard);
// What the chart and the report say of the correction in the language of `translate`: nothing
// for the program's own (SAE J1349), else "Korekce:" and the standard's name, or "Bez korekce".
std::string CorrectionLabel(CorrectionStandard standard, const TextTranslator& translate = {});
const CorrectionFormula& CorrectionFormulaOf(CorrectionStandard standard);

// Saturation vapour pressure over water in hPa at t degrees Celsius (Magnus form, WMO constants).
double SaturationVapourPressure(double celsius);

// The pressure the standard divides by, in hPa: the total pressure, or with a known humidity
// (percent) the dry-air pressure for the standards that use it.
double CorrectionPressure(const CorrectionFormula& formula, double celsius, double pressureHpa,
                          std::optional<double> humidityPercent);

// The formula's value at the given weather, its range unchecked; nullopt when the weather gives
// none (no pressure left, a temperature at or below absolute zero, a result that is not a finite
// number).
std::optional<double> CorrectionFactor(const CorrectionFormula& formula, double celsius,
                                       double pressureHpa, std::optional<double> humidityPercent);

// The weather the named standards hold for, bounds included. The Magnus formula of the vapour
// pressure is fitted from -45 to 60 degrees (WMO Guide, Annex 4.B). The standards' own formulas
// scale the power by the density of the air the engine breathes and hold for the air a road
// vehicle meets: -60 to 60 degrees spans the coldest and hottest weather where cars are driven,
// 300 to 1200 hPa lies below the pressure on the highest roads (about 490 hPa at 5800 m) and
// above the highest ever measured at sea level (about 1085 hPa). A simulated run takes the same
// range.
inline constexpr double kVapourFormulaMinCelsius = -45.0;
inline constexpr double kVapourFormulaMaxCelsius = 60.0;
inline constexpr double kRoadAirMinCelsius = -60.0;
inline constexpr double kRoadAirMaxCelsius = 60.0;
inline constexpr double kRoadAirMinHpa = 300.0;
inline constexpr double kRoadAirMaxHpa = 1200.0;

// Why a standard gives no factor at the weather.
enum class CorrectionRefusal {
    None,
    VapourFormulaRange,  // a humidity at a temperature the vapour-pressure formula does not hold
    TemperatureRange,    // the air temperature beyond the standard's range
    PressureRange,       // the pressure the standard divides by beyond its range
    NoFactor,            // the formula gives no number
    FactorNotPositive,   // a factor of 0 or below would make the power 0 or turn its sign
};

struct CorrectionOutcome {
    std::optional<double> factor;
    CorrectionRefusal refusal = CorrectionRefusal::None;
    std::string reason;  // the message for the user, naming the standard; empty when not refused
    // The program's own factor (SAE J1349 on the total pressure): the power computation works it
    // out itself, as the window does, and stops there when the weather gives no number.
    bool own = false;
    bool refused() const { return refusal != CorrectionRefusal::None; }
};

// The factor of a standard at the given weather, or the reason there is none. A named standard
// refuses weather beyond its range. The program's own factor is computed at every key press in
// the window, through inputs as odd as the 1, 10 and 101 hPa on the way to 1018; it keeps the
// window's numbers wherever its formula gives a number above 0 and is refused only for a factor
// of 0 or below. Without a correction the weather is not read.
CorrectionOutcome CheckCorrection(const CorrectionFormula& formula, double celsius,
                                  double pressureHpa, std::optional<double> humidityPercent);

// A relative humidity as typed in the window or given to the tool: a number from 0 to 100 with
// either decimal separator, blanks around it allowed; nothing for anything else.
std::optional<double> ReadHumidityPercent(std::string_view text);

}  // namespace torqvista
