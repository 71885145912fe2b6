/*
 * Runs the real tool end to end: simulate writes a recording and prints one full-throttle interval
 * per run, and analyse with --auto-stretch must report the same intervals under "stretch" in its
 * JSON. The printed intervals are parsed first and then compared by position with the "runs" list,
 * so both must list runs in the same order. Exit status 0 is success, 1 is a run number beyond
 * those found, and 2 is an option or value the tool refuses.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::RunCli;
using test::TempDir;

// Start and end times in seconds, as parsed from one "full throttle" line of simulate's output.
struct Interval {
    double from, to;
};

// simulate --runs prints one full-throttle line per run; analyse --auto-stretch finds them all,
// uses the largest rise (the last run) unless --run names another, and lists them in the JSON.
TEST(AutoStretchOption, RunsOfASimulatedRecording) {
    TempDir dir;
    const std::string path = (dir / "runs.wav").string();
    // This recording is simulated with a ttl sensor, so each analyse call below on it passes
    // --ttl.
    const auto simulated =
        RunCli({"simulate", path, "--runs", "3", "--sensor", "ttl", "--dropped", "12"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    std::vector<Interval> intervals;
    std::istringstream lines(simulated.out);
    // Every output line must match the full-throttle pattern, so three runs must give exactly
    // three lines and any other line fails the test.
    for (std::string line; std::getline(lines, line);) {
        Interval i{};
        ASSERT_EQ(std::sscanf(line.c_str(), "full throttle: %lf s to %lf s", &i.from, &i.to), 2)
            << line;
        intervals.push_back(i);
    }
    ASSERT_EQ(intervals.size(), 3u);

    // Each case pairs extra arguments with the 1-based run expected in "run": none gives 3, the
    // last run, while --run 1 and --run 2 pick those runs.
    for (const auto& [extra, used] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{}, 3}, {{"--run", "1"}, 1}, {{"--run", "2"}, 2}}) {
        std::vector<std::string> args = {"analyse", path, "--ttl", "--auto-stretch", "--json", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const json result = json::parse(run.out);
        const auto& stretch = result["stretch"];
        // All three runs are listed whatever --run picks, each within 0.1 s of simulate's interval
        // and with rpm rising from start to end.
        ASSERT_EQ(stretch["runs"].size(), 3u);
        EXPECT_EQ(stretch["run"], used);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& found = stretch["runs"][k];
            EXPECT_NEAR(found["from"].get<double>(), intervals[k].from, 0.1);
            EXPECT_NEAR(found["to"].get<double>(), intervals[k].to, 0.1);
            EXPECT_LT(found["rpm_from"].get<double>(), found["rpm_to"].get<double>());
        }
        // The stretch analysed is the run used (times as the chart keeps them, in single
        // precision).
        const auto& chosen = stretch["runs"][static_cast<std::size_t>(used - 1)];
        // The chosen run is at index used - 1 because runs are numbered from 1, e.g. --run 2 reads
        // runs[1].
        EXPECT_NEAR(stretch["from"].get<double>(), chosen["from"].get<double>(), 1e-5);
        EXPECT_NEAR(stretch["to"].get<double>(), chosen["to"].get<double>(), 1e-5);
    }

    // Three runs were found, so asking for the fourth fails with status 1 and a message giving the
    // count.
    const auto beyond = RunCli({"analyse", path, "--ttl", "--auto-stretch", "--run", "4"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("only 3 run(s) found"), std::string::npos) << beyond.err;
    // --run without --auto-stretch, --auto-stretch together with --from and --to, and zero runs
    // are usage errors.
    EXPECT_EQ(RunCli({"analyse", path, "--run", "1"}).status, 2);
    EXPECT_EQ(RunCli({"analyse", path, "--auto-stretch", "--from", "1", "--to", "2"}).status, 2);
    EXPECT_EQ(RunCli({"simulate", path, "--runs", "0"}).status, 2);
}

// simulate's steady speed, hunting and double-triggering sensor: the run after 1.5 s of bad
// pulses and a hunting idle is the one run found; values no run can have are refused.
TEST(AutoStretchOption, RunAfterBadPulsesAndHunting) {
    TempDir dir;
    const std::string path = (dir / "bad.wav").string();
    const auto simulated =
        RunCli({"simulate", path, "--from-rpm", "2000", "--to-rpm", "6500", "--idle-before", "5",
                "--wobble", "150", "--double-trigger", "0.5", "2"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    Interval interval{};
    ASSERT_EQ(std::sscanf(simulated.out.c_str(), "full throttle: %lf s to %lf s", &interval.from,
                          &interval.to),
              2)
        << simulated.out;
    // The run must begin exactly when the 5 s of --idle-before ends.
    EXPECT_NEAR(interval.from, 5, 1e-6);
    // No --ttl is passed for this recording.
    const auto run = RunCli({"analyse", path, "--auto-stretch", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json stretch = json::parse(run.out)["stretch"];
    // Despite the double-triggering and hunting, only one run may be reported.
    ASSERT_EQ(stretch["runs"].size(), 1u);
    EXPECT_NEAR(stretch["runs"][0]["from"].get<double>(), interval.from, 0.1);
    EXPECT_NEAR(stretch["runs"][0]["to"].get<double>(), interval.to, 0.1);

    for (const std::vector<std::string>& refused :
         std::vector<std::vector<std::string>>{{"--double-trigger", "2", "1"},
                                               {"--double-trigger", "1"},
                                               {"--wobble", "1450"},
                                               {"--idle-before", "0"}}) {
        // Each refused set is appended on its own after the path, so status 2 comes from that set
        // alone.
        std::vector<std::string> args = {"simulate", path};
        args.insert(args.end(), refused.begin(), refused.end());
        EXPECT_EQ(RunCli(args).status, 2) << refused.front();
    }
}

}  // namespace
}  // namespace torqvista
