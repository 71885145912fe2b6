// The simulate command's refusals: every wrong value is a usage error that writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::RunCli;
using test::TempDir;

// Each case gives one option a value that is out of range, malformed, NaN, infinite or
// overflowing. It must give exit status 2, name the option on standard error and leave no file
// behind.
TEST(SimulateCommand, WrongValuesAreUsageErrors) {
    TempDir dir;
    const std::string out = (dir / "x.wav").string();
    // Every case writes to the same path. Because no case may create the file, a later case cannot
    // be hidden by a file an earlier one left.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--rate", "32000"},
                                               {"--bits", "24"},
                                               {"--channels", "3"},
                                               {"--sensor", "optical"},
                                               {"--torque", "1000:x"},
                                               {"--torque", "1000:1e6,7000:1e6"},
                                               {"--torque", "1000:85,7000:5001"},
                                               {"--torque", "0:-1,1000:85"},
                                               {"--from-rpm", "7000"},
                                               {"--gear", "0"},
                                               {"--cd", "1e100"},
                                               {"--area", "1e300"},
                                               {"--rim", "1e300"},
                                               {"--final-drive", "1e-100"},
                                               {"--losses", "-1e300"},
                                               {"--mass", "1e-9"},
                                               {"--area", "-1e30"},
                                               {"--cd", "-1e8"},
                                               {"--temperature", "nan"},
                                               {"--pressure", "inf"},
                                               {"--to-rpm", "1e300"},
                                               {"--noise", "nan"},
                                               {"--spurious", "2147483647"},
                                               {"--dropped", "2147483647"}}) {
        // The output path comes before the options, as a user would type it.
        std::vector<std::string> all = {"simulate", out};
        all.insert(all.end(), args.begin(), args.end());
        const auto run = RunCli(all);
        // The failure message includes the option, its value and the tool's own error text.
        EXPECT_EQ(run.status, 2) << args[0] << " " << args[1] << ": " << run.err;
        // args[0] is the option's name, so the refusal must say which option was wrong.
        EXPECT_NE(run.err.find(args[0]), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << args[0];
    }
    // A missing folder is a file error (status 3), not a usage error.
    EXPECT_EQ(RunCli({"simulate", (dir / "no" / "x.wav").string()}).status, 3);
    // The torque range's ends are engines' values.
    EXPECT_EQ(RunCli({"simulate", out, "--torque", "0:0,1000:85,7000:5000"}).status, 0);
}

}  // namespace
}  // namespace torqvista
