/*
 * Each test first simulates a recording and reads the full-throttle window from the simulate
 * command's output, then runs analyse on that window with its JSON written to standard output and
 * parsed. The tests compare the JSON of the default correction with each named standard: the
 * factor, the humidity field, the corrected power curve and the maxima. Impossible options and
 * out-of-range weather must be refused with an exit status and a reason, and nothing may be
 * written. The report page, the chart and the report chart are drawn in off-default weather and
 * must differ between standards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

class CorrectionOption : public ::testing::Test {
  protected:
    void SetUp() override {
        recording_ = (dir_ / "run.wav").string();
        const auto run = RunCli({"simulate", recording_});
        ASSERT_EQ(run.status, 0) << run.err;
        // The window bounds are parsed from the line the simulate command prints. The result of
        // sscanf is not checked, so text that does not match leaves both bounds at 0.
        std::sscanf(run.out.c_str(), "full throttle: %lf s to %lf s", &from_, &to_);
    }

    // The trailing "-" after --json sends the JSON to standard output, where AnalyseJson parses
    // it. The extra options come after the window options.
    test::CliRun Analyse(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            "analyse", recording_,          "--from", std::to_string(from_),
            "--to",    std::to_string(to_), "--json", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    }

    json AnalyseJson(const std::vector<std::string>& extra) {
        const auto run = Analyse(extra);
        EXPECT_EQ(run.status, 0) << run.err;
        // A failed run gives a null json, which is why callers check is_null before indexing.
        // Output that is not JSON makes parse throw.
        return run.status == 0 ? json::parse(run.out) : json();
    }

    TempDir dir_;
    std::string recording_;
    double from_ = 0, to_ = 0;
};

TEST_F(CorrectionOption, DefaultIsTheWindowsOwnFactorAndNamedOnesScaleThePower) {
    const json own = AnalyseJson({});
    const json j1349 = AnalyseJson({"--correction", "sae-j1349"});
    ASSERT_FALSE(own.is_null());
    // Giving no --correction must give the same power curve as naming sae-j1349 explicitly.
    EXPECT_EQ(own["power"], j1349["power"]);
    EXPECT_EQ(own["correction"]["standard"], "sae-j1349");
    // 1.18 x (990 / 1018) x sqrt(298.15 / 298) - 0.18 at the default 25 C and 1018 hPa
    EXPECT_NEAR(own["correction"]["factor"].get<double>(), 0.9678330, 1e-6);
    // Without --humidity the correction object has no humidity key at all.
    EXPECT_FALSE(own["correction"].contains("humidity"));

    // (1013 / 1018) x sqrt(298 / 293) = 1.0035430: every power grows by 1.0035430 / 0.9678330.
    const json din = AnalyseJson({"--correction", "din70020", "--humidity", "60"});
    ASSERT_FALSE(din.is_null());
    EXPECT_EQ(din["correction"]["standard"], "din70020");
    EXPECT_NEAR(din["correction"]["factor"].get<double>(), 1.0035430, 1e-6);
    EXPECT_EQ(din["correction"]["humidity"].get<double>(), 60.0);
    const auto& ownPower = own["power"]["power"];
    const auto& dinPower = din["power"]["power"];
    ASSERT_EQ(ownPower.size(), dinPower.size());
    for (std::size_t j = 0; j < ownPower.size(); ++j) {
        // The tolerance is 1e-4 relative plus 1e-3 absolute, so zero powers still pass. For
        // example, a power of 100 allows a difference of 0.011.
        EXPECT_NEAR(dinPower[j].get<double>(), ownPower[j].get<double>() * 1.0035430 / 0.9678330,
                    1e-4 * std::abs(ownPower[j].get<double>()) + 1e-3);
    }
    // Only the torque array lengths are compared, not the torque values.
    EXPECT_EQ(own["power"]["torque"].size(), din["power"]["torque"].size());

    // With a humidity the program's own standard takes the dry-air pressure: a smaller pressure,
    // a larger factor.
    const json humid = AnalyseJson({"--humidity", "80"});
    ASSERT_FALSE(humid.is_null());
    EXPECT_GT(humid["correction"]["factor"].get<double>(), 0.9678330);
    EXPECT_LT(humid["correction"]["pressure_used"].get<double>(), 1018.0);
    // The maxima are integers, so a larger factor can round to the same value. GE is used rather
    // than GT for that reason.
    EXPECT_GE(humid["power"]["max_power"].get<int>(), own["power"]["max_power"].get<int>());
}

TEST_F(CorrectionOption, BadChoicesAreRefused) {
    // Status 2 is a usage error. It covers an unknown standard name, a humidity over 100 and a
    // humidity that is not a number.
    EXPECT_EQ(Analyse({"--correction", "din"}).status, 2);
    EXPECT_EQ(Analyse({"--humidity", "101"}).status, 2);
    EXPECT_EQ(Analyse({"--humidity", "wet"}).status, 2);
    // Pressure 0 is a valid option value but leaves iso1585 nothing to work with. It is a run
    // failure (status 1), and the error must name the standard while standard output stays empty.
    const auto noAir = Analyse({"--correction", "iso1585", "--pressure", "0"});
    EXPECT_EQ(noAir.status, 1);
    EXPECT_NE(noAir.err.find("iso1585"), std::string::npos) << noAir.err;
    EXPECT_TRUE(noAir.out.empty());
    // Without any correction the pressure is not read at all.
    EXPECT_EQ(Analyse({"--correction", "none", "--pressure", "0"}).status, 0);
}

// Weather beyond a standard's range, or a factor of 0 or below, is refused with the reason
// before anything is written; each of these used to give a factor and exit 0.
TEST_F(CorrectionOption, WeatherBeyondTheStandardsRangeIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"--correction", "sae-j607", "--temperature", "90", "--humidity", "100"},
         "vapour pressure, whose formula holds from -45 to 60 °C, not at 90 °C"},
        {{"--pressure", "9000"}, "sae-j1349 correction factor: the formula gives -0.05017"},
        {{"--correction", "iso1585", "--pressure", "200", "--temperature", "60", "--humidity",
          "100"},
         "iso1585 correction factor: the standard holds for a dry-air pressure from 300 to 1200"},
    };
    // SCOPED_TRACE labels each failure with the first option's value, for example "sae-j607" or
    // "9000".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        // The --dat target is added only so the test can check that a refused run creates no file.
        args.insert(args.end(), {"--dat", (dir_ / "run.dat").string()});
        const auto run = Analyse(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(dir_ / "run.dat"));
    }
}

// The report page and the chart show the power of the standard chosen, as the JSON does; in
// weather far from the standard's each standard gives other maxima and another chart.
TEST_F(CorrectionOption, ReportAndChartCarryTheNamedFactor) {
    // The JSON result, the report page as UTF-8 text, and the raw bytes of the chart and the
    // report chart.
    struct Drawn {
        json result;
        std::string page;
        std::vector<unsigned char> chart, reportChart;
    };
    // 35 C and 950 hPa are used so the standards' factors differ. Each call overwrites the same
    // chart and report files, so they are read back straight away.
    const auto draw = [&](const std::vector<std::string>& correction) {
        const std::string chart = (dir_ / "chart.bmp").string();
        std::vector<std::string> extra = {"--temperature", "35",  "--pressure", "950", "--report",
                                          "--chart",       chart, "--lang",     "EN"};
        extra.insert(extra.end(), correction.begin(), correction.end());
        Drawn drawn{
            AnalyseJson(extra), {}, ReadBytes(chart), ReadBytes(recording_ + "_report.bmp")};
        const auto page = ReadBytes(recording_ + "_report.html");
        // The report page is stored in CP1250 and is converted before the UTF-8 text search.
        drawn.page = Cp1250ToUtf8(std::string(page.begin(), page.end()));
        return drawn;
    };
    const Drawn own = draw({});
    ASSERT_FALSE(own.result.is_null());
    // "none" is compared as well, so turning the correction off must also change the maxima and
    // the drawings.
    for (const std::string standard : {"din70020", "none"}) {
        SCOPED_TRACE(standard);
        const Drawn named = draw({"--correction", standard});
        ASSERT_FALSE(named.result.is_null());
        EXPECT_EQ(named.result["correction"]["standard"], standard);
        // Each page must show its own JSON maxima as whole kW and Nm.
        for (const Drawn* d : {&own, &named}) {
            const json& power = d->result["power"];
            EXPECT_NE(d->page.find("Maximum power :</td><td align=right>" +
                                   std::to_string(power["max_power"].get<int>()) + "kW"),
                      std::string::npos);
            EXPECT_NE(d->page.find("Maximum torque :</td><td align=right>" +
                                   std::to_string(power["max_torque"].get<int>()) + "Nm"),
                      std::string::npos);
        }
        EXPECT_NE(named.result["power"]["max_power"], own.result["power"]["max_power"]);
        EXPECT_NE(named.page, own.page);
        // Equal sizes mean the same image dimensions, so the inequality below is a difference in
        // pixel content.
        ASSERT_EQ(named.chart.size(), own.chart.size());
        EXPECT_TRUE(named.chart != own.chart) << "the chart ignores the factor";
        EXPECT_TRUE(named.reportChart != own.reportChart) << "the report chart ignores the factor";
    }
}

}  // namespace
}  // namespace torqvista
