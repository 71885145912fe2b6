#pragma once
// Atmospheric correction factors by the named standards tuners compare figures under. The factor
// takes the place of the program's own one in the power computation; the program's own factor
// is that of SAE J1349, so that standard with the total pressure leaves every result unchanged.

#include <optional>
#include <span>
#include <string_view>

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
const CorrectionFormula& CorrectionFormulaOf(CorrectionStandard standard);

// Saturation vapour pressure over water in hPa at t degrees Celsius (Magnus form, WMO constants).
double SaturationVapourPressure(double celsius);

// The pressure the standard divides by, in hPa: the total pressure, or with a known humidity
// (percent) the dry-air pressure for the standards that use it.
double CorrectionPressure(const CorrectionFormula& formula, double celsius, double pressureHpa,
                          std::optional<double> humidityPercent);

// The factor at the given weather; nullopt when the weather gives none (no pressure left, a
// temperature at or below absolute zero, a result that is not a finite number).
std::optional<double> CorrectionFactor(const CorrectionFormula& formula, double celsius,
                                       double pressureHpa, std::optional<double> humidityPercent);

}  // namespace torqvista
