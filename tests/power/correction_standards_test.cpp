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

}  // namespace
}  // namespace torqvista
