// analyse --view: the speed chart's view the stretch is placed on, and the warning when that
// chart is too coarse for it.

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/speed_chart_axis.h"
#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::RunCli;

// Fixture whose static members are shared by both tests, so the simulated recording is made once
// per suite rather than once per test.
class ViewOption : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Allocated here and deleted in TearDownTestSuite, so the temporary folder and the
        // recording in it stay alive for every test of the suite.
        dir = new test::TempDir;
        // A 2.8-s run from 1 s on and two minutes of idling after it.
        path = new std::string((*dir / "long.wav").string());
        // Writes an 8-bit mono recording with two minutes of idling after the run; simulate's
        // standard output reports the full-throttle stretch.
        const auto simulated =
            RunCli({"simulate", *path, "--idle-after", "120", "--bits", "8", "--channels", "1"});
        ASSERT_EQ(simulated.status, 0) << simulated.err;
        // Both numbers must be read, since every test passes from and to as the analysed stretch.
        ASSERT_EQ(std::sscanf(simulated.out.c_str(), "full throttle: %lf s to %lf s", &from, &to),
                  2);
    }
    static void TearDownTestSuite() {
        delete path;
        delete dir;
    }
    // Runs analyse with JSON written to standard output ("-") and the given options appended;
    // keep, when given, receives the whole run so the caller can check its standard error too.
    // Output that is not JSON makes json::parse throw.
    static json Analyse(std::vector<std::string> more, test::CliRun* keep = nullptr) {
        std::vector<std::string> args = {"analyse", *path, "--json", "-"};
        args.insert(args.end(), more.begin(), more.end());
        const auto run = RunCli(args);
        if (keep != nullptr) *keep = run;
        EXPECT_EQ(run.status, 0) << run.err;
        return json::parse(run.out);
    }
    // Highest value of the power curve; it starts from 0, so an empty curve gives 0.
    static double MaxPower(const json& result) {
        double most = 0;
        for (const auto& p : result["power"]["power"]) most = std::max(most, p.get<double>());
        return most;
    }

    static test::TempDir* dir;
    static std::string* path;
    // Ends of the full-throttle stretch in seconds, as the simulator printed them.
    static double from, to;
};

test::TempDir* ViewOption::dir = nullptr;
std::string* ViewOption::path = nullptr;
double ViewOption::from = 0;
double ViewOption::to = 0;

TEST_F(ViewOption, TheStretchViewGivesTheRunsPowerAndTheWholeRecordingWarns) {
    // std::to_string prints six decimals, so the CLI receives these rounded ends, and the view
    // below is computed from the same rounded values.
    const std::string a = std::to_string(from), b = std::to_string(to);
    test::CliRun whole;
    const json coarse = Analyse({"--from", a, "--to", b}, &whole);
    EXPECT_TRUE(coarse["resolution_warning"].get<bool>());
    EXPECT_NE(whole.err.find("too coarse"), std::string::npos) << whole.err;
    // Without --view the chart spans the whole recording from 0, which is what makes it too
    // coarse.
    EXPECT_EQ(coarse["stretch"]["view"]["from"].get<double>(), 0);

    test::CliRun fitted;
    const json right = Analyse({"--from", a, "--to", b, "--view", "stretch"}, &fitted);
    EXPECT_FALSE(right["resolution_warning"].get<bool>());
    EXPECT_EQ(fitted.err, "");
    // Computed from the same text the CLI parsed, so both sides must agree exactly.
    const TimeView view = StretchView(std::stod(a), std::stod(b));
    EXPECT_DOUBLE_EQ(right["stretch"]["view"]["from"].get<double>(), view.from);
    EXPECT_DOUBLE_EQ(right["stretch"]["view"]["to"].get<double>(), view.to);
    EXPECT_NEAR(MaxPower(right), 73, 1.5);
    // The coarse view must change the peak by more than 5 %, or the warning would not matter.
    EXPECT_GT(std::fabs(MaxPower(coarse) - MaxPower(right)), 0.05 * MaxPower(right));

    // The same view given by its ends, and the automatic stretch fitted by itself.
    const json given = Analyse(
        {"--from", a, "--to", b, "--view", std::to_string(view.from), std::to_string(view.to)});
    // The view's ends pass through six-decimal text, so the peak is only required to agree within
    // 1 %.
    EXPECT_NEAR(MaxPower(given), MaxPower(right), 0.01 * MaxPower(right));
    const json automatic = Analyse({"--auto-stretch"});
    EXPECT_FALSE(automatic["resolution_warning"].get<bool>());
    const TimeView autoView = StretchView(automatic["stretch"]["from"].get<float>(),
                                          automatic["stretch"]["to"].get<float>());
    // The stretch's ends are listed in single precision.
    EXPECT_NEAR(automatic["stretch"]["view"]["from"].get<double>(), autoView.from, 1e-6);
    EXPECT_NEAR(MaxPower(automatic), 73, 2);
}

// A bare word, reversed ends, a zero-length span and a non-number each have to be refused before
// any analysis.
TEST_F(ViewOption, ViewsThatAreNoTimeSpanAreUsageErrors) {
    for (const std::vector<std::string>& view :
         std::vector<std::vector<std::string>>{{"whole"}, {"5", "2"}, {"3", "3"}, {"x", "4"}}) {
        std::vector<std::string> args = {"analyse", *path, "--view"};
        args.insert(args.end(), view.begin(), view.end());
        const auto run = RunCli(args);
        // Status 2 marks a usage error, as opposed to 0 for success.
        EXPECT_EQ(run.status, 2) << view[0];
        EXPECT_NE(run.err.find("--view"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace torqvista
