/*
 * Turns a standard's constants and the weather into a power correction factor, or a reason why
 * there is none. A fixed table holds one formula per standard, found by name or by enum value.
 * CorrectionPressure feeds CorrectionFactor, which evaluates the common formula shape.
 * CheckCorrection wraps that with the range checks and builds the user's message.
 * ReadHumidityPercent parses the humidity that the calculation takes as input.
 */
#include "power/correction_standards.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace torqvista {

namespace {

// Power of a positive base; the square root where the exponent is one half, as the program's own
// factor takes it, so that sae-j1349 reproduces that factor to the last bit.
double Power(double base, double exponent) {
    // An exponent of 1 returns the base itself and 0 returns exactly 1, so a factor with no
    // temperature or pressure term carries no rounding from std::pow.
    if (exponent == 1.0) return base;
    if (exponent == 0.5) return std::sqrt(base);
    if (exponent == 0.0) return 1.0;
    return std::pow(base, exponent);
}

// A formula divides the hPa pressure by its hpaPerUnit, so 990 hPa becomes 99 kPa for iso1585, or
// about 29.23 inHg for sae-j607.
constexpr double kHpaPerKpa = 10.0;
constexpr double kHpaPerInHg = 33.8639;

// clang-format off
constexpr std::array<CorrectionFormula, 5> kFormulas = {{
    {CorrectionStandard::SaeJ1349, "sae-j1349", 1.18, 990.0, 1.0, 1.0, 1.0, 273.15, 298.0, 0.5,
     0.18, true,
     "SAE J1349 (1990): 1.18 x (99 kPa / dry pressure) x sqrt(T / 298 K) - 0.18"},
    {CorrectionStandard::Din70020, "din70020", 1.0, 1013.0, 1.0, 1.0, 1.0, 273.0, 293.0, 0.5,
     0.0, false,
     "DIN 70020: (1013 hPa / total pressure) x sqrt((273 + t) / 293)"},
    {CorrectionStandard::Iso1585, "iso1585", 1.0, 99.0, kHpaPerKpa, 1.2, 1.0, 273.15, 298.0, 0.6,
     0.0, true,
     "ISO 1585, EEC 80/1269, ECE R85 (spark ignition): (99 kPa / dry pressure)^1.2 x (T / 298 K)^0.6"},
    {CorrectionStandard::SaeJ607, "sae-j607", 1.0, 29.92, kHpaPerInHg, 1.0, 1.8, 492.0, 520.0, 0.5,
     0.0, true,
     "SAE J607: (29.92 inHg / dry pressure) x sqrt((t in F + 460) / 520)"},
    {CorrectionStandard::None, "none", 1.0, 1.0, 1.0, 0.0, 1.0, 273.15, 1.0, 0.0, 0.0, false,
     "no correction: factor 1"},
}};
// clang-format on

}  // namespace

std::span<const CorrectionFormula> CorrectionFormulas() { return kFormulas; }

// The match is exact and case-sensitive; an unknown name gives nullptr.
const CorrectionFormula* FindCorrectionFormula(std::string_view name) {
    for (const auto& formula : kFormulas) {
        if (name == formula.name) return &formula;
    }
    return nullptr;
}

// Reaching the end of the switch, as None does, gives the Czech "no correction" text.
const char* CorrectionTitle(CorrectionStandard standard) {
    switch (standard) {
        case CorrectionStandard::SaeJ1349:
            return "SAE J1349";
        case CorrectionStandard::Din70020:
            return "DIN 70020";
        case CorrectionStandard::Iso1585:
            return "ISO 1585";
        case CorrectionStandard::SaeJ607:
            return "SAE J607";
        case CorrectionStandard::None:
            break;
    }
    return "Bez korekce";
}

std::string CorrectionLabel(CorrectionStandard standard, const TextTranslator& translate) {
    // An empty translator leaves the Czech text as it is.
    const auto text = [&translate](std::string_view czech) {
        return translate ? translate(czech) : std::string(czech);
    };
    if (standard == CorrectionStandard::SaeJ1349) return {};
    if (standard == CorrectionStandard::None) return text(CorrectionTitle(standard));
    return text("Korekce:") + " " + CorrectionTitle(standard);
}

const CorrectionFormula& CorrectionFormulaOf(CorrectionStandard standard) {
    for (const auto& formula : kFormulas) {
        if (formula.standard == standard) return formula;
    }
    // A standard missing from the table falls back to the first entry, sae-j1349.
    return kFormulas.front();
}

double SaturationVapourPressure(double celsius) {
    // WMO Guide to Meteorological Instruments (2008), Annex 4.B: over water, -45 to 60 degrees.
    return 6.112 * std::exp(17.62 * celsius / (243.12 + celsius));
}

double CorrectionPressure(const CorrectionFormula& formula, double celsius, double pressureHpa,
                          std::optional<double> humidityPercent) {
    if (!formula.dryAir || !humidityPercent) return pressureHpa;
    // For example, at 20 °C the saturation pressure is about 23.3 hPa, so 50 % humidity takes 1013
    // hPa down to about 1001.3 hPa.
    return pressureHpa - *humidityPercent / 100.0 * SaturationVapourPressure(celsius);
}

std::optional<double> CorrectionFactor(const CorrectionFormula& formula, double celsius,
                                       double pressureHpa, std::optional<double> humidityPercent) {
    // Without a correction the weather is never read, so any temperature or pressure gives 1.
    if (formula.standard == CorrectionStandard::None) return 1.0;
    const double pressure =
        CorrectionPressure(formula, celsius, pressureHpa, humidityPercent) / formula.hpaPerUnit;
    // For sae-j607, 20 °C gives 20 × 1.8 + 492 = 528, which is set against t0 = 520.
    const double absolute = celsius * formula.kelvinPerDegree + formula.zeroOffset;
    // Written as negated comparisons, so a NaN pressure or temperature is refused as well.
    if (!(pressure > 0.0) || !(absolute > 0.0)) return std::nullopt;
    const double factor = formula.scale * Power(formula.p0 / pressure, formula.pressureExponent) *
                              Power(absolute / formula.t0, formula.temperatureExponent) -
                          formula.offset;
    // Catches results that overflow or turn into NaN inside std::pow.
    if (!std::isfinite(factor)) return std::nullopt;
    return factor;
}

namespace {

std::string Number(double value) {
    char text[32];
    // Four significant digits, so 1013.25 is shown as "1013".
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

bool Within(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

CorrectionOutcome CheckCorrection(const CorrectionFormula& formula, double celsius,
                                  double pressureHpa, std::optional<double> humidityPercent) {
    CorrectionOutcome outcome;
    // Each refusal clears any factor already set, records the kind, and returns a copy of the
    // outcome with the message naming the standard.
    const auto refused = [&](CorrectionRefusal refusal, const std::string& why) {
        outcome.factor.reset();
        outcome.refusal = refusal;
        outcome.reason =
            std::string("the weather gives no ") + formula.name + " correction factor: " + why;
        return outcome;
    };
    const double pressure = CorrectionPressure(formula, celsius, pressureHpa, humidityPercent);
    // The program's own factor applies only when the humidity leaves the pressure unchanged: no
    // humidity given, a dry-air standard, or a humidity of 0.
    outcome.own = formula.standard == CorrectionStandard::SaeJ1349 && pressure == pressureHpa;
    // The range checks are skipped both without a correction and for the program's own factor, so
    // the window's numbers stay as they are.
    if (formula.standard != CorrectionStandard::None && !outcome.own) {
        // The vapour-pressure range is checked first and only for a humidity above 0. The air
        // temperature comes next, then the pressure the formula actually divides by.
        const bool vapour = formula.dryAir && humidityPercent && *humidityPercent > 0;
        if (vapour && !Within(celsius, kVapourFormulaMinCelsius, kVapourFormulaMaxCelsius)) {
            return refused(CorrectionRefusal::VapourFormulaRange,
                           "the humidity needs the vapour pressure, whose formula holds from " +
                               Number(kVapourFormulaMinCelsius) + " to " +
                               Number(kVapourFormulaMaxCelsius) + " °C, not at " + Number(celsius) +
                               " °C");
        }
        if (!Within(celsius, kRoadAirMinCelsius, kRoadAirMaxCelsius)) {
            return refused(CorrectionRefusal::TemperatureRange,
                           std::string("the standard holds for air from ") +
                               Number(kRoadAirMinCelsius) + " to " + Number(kRoadAirMaxCelsius) +
                               " °C, not " + Number(celsius) + " °C");
        }
        if (!Within(pressure, kRoadAirMinHpa, kRoadAirMaxHpa)) {
            return refused(
                CorrectionRefusal::PressureRange,
                std::string("the standard holds for ") +
                    (pressure == pressureHpa ? "an air pressure" : "a dry-air pressure") +
                    " from " + Number(kRoadAirMinHpa) + " to " + Number(kRoadAirMaxHpa) +
                    " hPa, not " + Number(pressure) + " hPa");
        }
    }
    outcome.factor = CorrectionFactor(formula, celsius, pressureHpa, humidityPercent);
    if (!outcome.factor) {
        // The window's own computation stops by itself on such weather, and the tool with it.
        if (outcome.own) return outcome;
        return refused(CorrectionRefusal::NoFactor, "the formula gives no number");
    }
    // Also reached by the program's own factor, whose 0.18 offset can drive it to 0 or below at
    // high pressure or low temperature.
    if (!(*outcome.factor > 0.0)) {
        return refused(
            CorrectionRefusal::FactorNotPositive,
            "the formula gives " + Number(*outcome.factor) + ", and a factor must lie above 0");
    }
    return outcome;
}

std::optional<double> ReadHumidityPercent(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // A copy, so the comma can become a dot and "55,5" reads as 55.5.
    std::string typed(text);
    for (char& c : typed)
        if (c == ',') c = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // Text must be fully consumed, so "50%" or "5 0" fails. The negated range test also rejects a
    // parsed NaN, and values above 100 are refused.
    if (typed.empty() || ec != std::errc() || end != typed.data() + typed.size() ||
        !(value >= 0 && value <= 100)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace torqvista
