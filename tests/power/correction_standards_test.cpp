#include "power/correction_standards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "power/power_computation.h"
#include "support/curve_fixture.h"

namespace torqvista {
namespace {

struct HandCase {
    const char* standard;
    double celsius;
    double pressure;
    std::optional<double> humidity;
    double factor;  // worked out by hand, see the arithmetic beside each row
};

// Weather point A: 25 C, 1018 hPa, humidity unknown (the total pressure everywhere).
// Weather point B: 35 C, 950 hPa, 60 % humidity. Vapour pressure at saturation:
//   6.112 x exp(17.62 x 35 / (243.12 + 35)) = 6.112 x exp(2.217388) = 56.12842 hPa;
//   60 % of it is 33.67705 hPa, so the dry-air pressure is 950 - 33.67705 = 916.32295 hPa.
const HandCase kHandCases[] = {
    // 1.18 x (990 / 1018) x sqrt(298.15 / 298) - 0.18 = 1.18 x 0.9724951 x 1.0002516 - 0.18
    {"sae-j1349", 25, 1018, std::nullopt, 0.9678330},
    // 1.18 x (990 / 916.32295) x sqrt(308.15 / 298) - 0.18 = 1.18 x 1.0804051 x 1.0168876 - 0.18
    {"sae-j1349", 35, 950, 60, 1.1164077},
    // (1013 / 1018) x sqrt(298 / 293) = 0.9950884 x 1.0084963
    {"din70020", 25, 1018, std::nullopt, 1.0035430},
    // total pressure, humidity not used: (1013 / 950) x sqrt(308 / 293) = 1.0663158 x 1.0252778
    {"din70020", 35, 950, 60, 1.0932699},
    // (99 / 101.8)^1.2 x (298.15 / 298)^0.6 = 0.9670856 x 1.0003020
    {"iso1585", 25, 1018, std::nullopt, 0.9673776},
    // (99 / 91.632295)^1.2 x (308.15 / 298)^0.6 = 1.0972459 x 1.0202992
    {"iso1585", 35, 950, 60, 1.1195191},
    // 1018 hPa = 30.061511 inHg, 25 C = 77 F: (29.92 / 30.061511) x sqrt(537 / 520)
    //   = 0.9952926 x 1.0162147
    {"sae-j607", 25, 1018, std::nullopt, 1.0114310},
    // 916.32295 hPa = 27.058991 inHg, 35 C = 95 F: (29.92 / 27.058991) x sqrt(555 / 520)
    //   = 1.1057323 x 1.0331058
    {"sae-j607", 35, 950, 60, 1.1423385},
    {"none", 25, 1018, std::nullopt, 1.0},
    {"none", 35, 950, 60, 1.0},
};

TEST(CorrectionStandardsTest, FactorsMatchTheHandCalculation) {
    for (const HandCase& c : kHandCases) {
        SCOPED_TRACE(std::string(c.standard) + " at " + std::to_string(c.celsius) + " C");
        const CorrectionFormula* formula = FindCorrectionFormula(c.standard);
        ASSERT_NE(formula, nullptr);
        const auto factor = CorrectionFactor(*formula, c.celsius, c.pressure, c.humidity);
        ASSERT_TRUE(factor.has_value());
        EXPECT_NEAR(*factor, c.factor, 1e-6);
    }
    EXPECT_NEAR(SaturationVapourPressure(35), 56.12842, 1e-4);
}

TEST(CorrectionStandardsTest, TableNamesEveryStandardOnceWithASource) {
    EXPECT_EQ(CorrectionFormulas().size(), 5u);
    for (const auto& formula : CorrectionFormulas()) {
        EXPECT_EQ(FindCorrectionFormula(formula.name), &formula);
        EXPECT_EQ(&CorrectionFormulaOf(formula.standard), &formula);
        EXPECT_GT(std::string(formula.source).size(), 10u);
    }
    EXPECT_EQ(FindCorrectionFormula("SAE-J1349"), nullptr);
    EXPECT_EQ(FindCorrectionFormula(""), nullptr);
}

TEST(CorrectionStandardsTest, WeatherWithoutAFactor) {
    const auto& iso = CorrectionFormulaOf(CorrectionStandard::Iso1585);
    EXPECT_FALSE(CorrectionFactor(iso, 25, 0, std::nullopt));
    EXPECT_FALSE(CorrectionFactor(iso, -300, 1018, std::nullopt));
    // Saturated air at 99 C holds more vapour than 50 hPa of air: no dry air is left.
    EXPECT_FALSE(CorrectionFactor(iso, 99, 50, 100.0));
    EXPECT_EQ(CorrectionFactor(CorrectionFormulaOf(CorrectionStandard::None), 25, 0, 50.0), 1.0);
}

struct RangeCase {
    const char* standard;
    double celsius;
    double pressure;
    std::optional<double> humidity;
    CorrectionRefusal refusal;
    const char* named;  // what the reason must name besides the standard
};

// Weather beyond a formula's range gives no factor, with the reason; the program's own factor
// keeps its formula wherever that is above 0.
TEST(CorrectionStandardsTest, WeatherBeyondAFormulasRangeIsRefusedWithTheReason) {
    using R = CorrectionRefusal;
    const RangeCase cases[] = {
        // 90 C is beyond the vapour-pressure formula (it gave the factor 3.74).
        {"sae-j607", 90, 1018, 100, R::VapourFormulaRange, "-45 to 60 °C"},
        {"iso1585", -46, 1018, 50, R::VapourFormulaRange, "-45 to 60 °C"},
        {"sae-j1349", 61, 1018, 10, R::VapourFormulaRange, "-45 to 60 °C"},
        // Saturated air at 60 C leaves 0.07 hPa of 200 hPa dry (it gave 107 536).
        {"iso1585", 60, 200, 100, R::PressureRange, "dry-air pressure from 300 to 1200 hPa"},
        {"din70020", 25, 200, std::nullopt, R::PressureRange, "air pressure from 300 to 1200"},
        {"din70020", 25, 1201, std::nullopt, R::PressureRange, "not 1201 hPa"},
        {"sae-j1349", 25, 200, 50, R::PressureRange, "dry-air pressure"},
        {"din70020", 61, 1018, std::nullopt, R::TemperatureRange, "-60 to 60 °C"},
        {"sae-j607", -61, 1018, std::nullopt, R::TemperatureRange, "not -61 °C"},
        {"iso1585", 25, 0, std::nullopt, R::PressureRange, "not 0 hPa"},
        // The own factor at 9000 hPa: 1.18 x (990 / 9000) x sqrt(298.15 / 298) - 0.18.
        {"sae-j1349", 25, 9000, std::nullopt, R::FactorNotPositive, "-0.05017"},
        {"sae-j1349", -270, 1018, 0, R::FactorNotPositive, "above 0"},
        // In range, at the edges and beyond the edges where the formula needs no range.
        {"iso1585", 60, 1013, 100, R::None, ""},
        {"sae-j607", -45, 301, 100, R::None, ""},
        {"din70020", -60, 1200, 100, R::None, ""},
        {"sae-j1349", 35, 950, 60, R::None, ""},
        {"sae-j607", 90, 1018, 0, R::TemperatureRange, "not 90 °C"},
        {"none", 500, 0, 100, R::None, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.standard) + " at " + std::to_string(c.celsius) + " C, " +
                     std::to_string(c.pressure) + " hPa");
        const CorrectionFormula& formula = *FindCorrectionFormula(c.standard);
        const CorrectionOutcome outcome =
            CheckCorrection(formula, c.celsius, c.pressure, c.humidity);
        EXPECT_EQ(outcome.refusal, c.refusal) << outcome.reason;
        if (c.refusal == R::None) {
            ASSERT_TRUE(outcome.factor.has_value());
            EXPECT_EQ(outcome.factor, CorrectionFactor(formula, c.celsius, c.pressure, c.humidity));
            EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
        } else {
            EXPECT_FALSE(outcome.factor.has_value());
            EXPECT_NE(outcome.reason.find(c.standard), std::string::npos) << outcome.reason;
            EXPECT_NE(outcome.reason.find(c.named), std::string::npos) << outcome.reason;
        }
    }
}

// The window computes the own factor at every key press: the texts on the way to an ordinary
// weather, and weather no road sees, keep the formula's factor; where the formula gives no number
// the power computation stops by itself, as it always did.
TEST(CorrectionStandardsTest, OwnFactorKeepsItsNumbersAtEveryPositiveFactor) {
    const CorrectionFormula& j1349 = CorrectionFormulaOf(CorrectionStandard::SaeJ1349);
    for (const double pressure : {1.0, 10.0, 101.0, 1018.0, 200.0, 1500.0, 6000.0}) {
        for (const double celsius : {-1.0, 2.0, 25.0, 80.0, 250.0}) {
            SCOPED_TRACE(std::to_string(pressure) + " hPa, " + std::to_string(celsius) + " C");
            for (const std::optional<double> humidity : {std::optional<double>(), {0.0}}) {
                const CorrectionOutcome outcome =
                    CheckCorrection(j1349, celsius, pressure, humidity);
                EXPECT_TRUE(outcome.own);
                EXPECT_FALSE(outcome.refused()) << outcome.reason;
                EXPECT_EQ(outcome.factor, CorrectionFactor(j1349, celsius, pressure, humidity));
            }
        }
    }
    const CorrectionOutcome noPressure = CheckCorrection(j1349, 25, 0, std::nullopt);
    EXPECT_TRUE(noPressure.own);
    EXPECT_FALSE(noPressure.refused());
    EXPECT_FALSE(noPressure.factor.has_value());
    EXPECT_FALSE(CheckCorrection(j1349, 25, 1018, 50.0).own);
}

// The program's own factor is SAE J1349's: handing it in leaves every result bit for bit as the
// window computes it, and a factor of 1 divides the corrected powers by the own factor.
TEST(CorrectionStandardsTest, PowerComputationTakesTheFactor) {
    const VehicleInputs inputs;
    WorkingState own = test::HundredOnePointCurve();
    ASSERT_TRUE(ComputePower(own, inputs).complete());

    const auto j1349 =
        CorrectionFactor(CorrectionFormulaOf(CorrectionStandard::SaeJ1349), 25, 1018, std::nullopt);
    ASSERT_TRUE(j1349.has_value());
    WorkingState named = test::HundredOnePointCurve();
    ASSERT_TRUE(ComputePower(named, inputs, *j1349).complete());
    EXPECT_EQ(named.PowerCurve, own.PowerCurve);
    EXPECT_EQ(named.TorqueCurve, own.TorqueCurve);
    EXPECT_EQ(named.MaxPower, own.MaxPower);
    EXPECT_EQ(named.MaxTorqueRpm, own.MaxTorqueRpm);

    WorkingState none = test::HundredOnePointCurve();
    ASSERT_TRUE(ComputePower(none, inputs, 1.0).complete());
    for (std::size_t j = 0; j < own.PowerCurve.size(); ++j) {
        EXPECT_NEAR(none.PowerCurve[j], own.PowerCurve[j] / 0.9678330,
                    1e-5 * std::fabs(none.PowerCurve[j]) + 1e-4);
    }

    // A pressure of 0 stops the own factor; a named factor does not read the pressure.
    VehicleInputs noPressure;
    noPressure.pressure = "0";
    WorkingState stopped = test::HundredOnePointCurve();
    EXPECT_EQ(ComputePower(stopped, noPressure).stop, PowerStop::DivisionByZero);
    WorkingState flat = test::HundredOnePointCurve();
    EXPECT_TRUE(ComputePower(flat, noPressure, 1.0).complete());
}

TEST(CorrectionStandardsTest, HumidityAsTypedIsAPercentage) {
    const struct {
        const char* typed;
        std::optional<double> percent;
    } cases[] = {
        {"60", 60.0},          {" 45,5 ", 45.5},        {"0", 0.0},
        {"100", 100.0},        {"100.1", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt},    {"wet", std::nullopt},   {"0x10", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt},   {"50%", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadHumidityPercent(c.typed), c.percent) << c.typed;
}

}  // namespace
}  // namespace torqvista
