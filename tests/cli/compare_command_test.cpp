// compare: analyse --json outputs of real runs laid over one another by the real tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Reads the whole file as raw bytes. It serves both for parsing JSON and for the report page,
// which is still in Windows-1250 at that point.
std::string Text(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Pixels of an exact colour in a 24-bit bitmap.
std::uint32_t LittleEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    // Assembles four bytes, least significant first. The top byte is widened to 32 bits before
    // shifting, so the shift by 24 stays unsigned. For example, bytes 54, 0, 0, 0 give 54.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Takes the width from header offset 18, the height from 22 and the start of the pixel data from
// 10, then counts every pixel whose bytes match the asked colour exactly. Row order does not
// matter because all rows are counted.
int CountPixels(const std::vector<unsigned char>& bmp, int r, int g, int b) {
    const auto width = static_cast<int>(LittleEndian32(bmp, 18));
    const auto height = static_cast<int>(LittleEndian32(bmp, 22));
    // Each row is padded to a multiple of four bytes. For example, a width of 101 gives 303 bytes,
    // rounded up to a stride of 304.
    const int stride = (width * 3 + 3) / 4 * 4;
    int n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at =
                LittleEndian32(bmp, 10) + static_cast<std::size_t>(y * stride + x * 3);
            // The bitmap stores each pixel as blue, green, red, so the red byte sits at offset 2.
            // Each match adds the comparison's 1.
            n += bmp[at + 2] == r && bmp[at + 1] == g && bmp[at] == b;
        }
    }
    return n;
}

// One simulated recording analysed three times, for three cars: the runs to compare.
class CompareCommand : public ::testing::Test {
  protected:
    // Runs once for the whole suite. Every test reads the three JSON files written here, so a
    // failed ASSERT leaves them missing and the tests fail on their contents. The hp run uses
    // another unit, so the compare output must convert it to the first run's unit.
    static void SetUpTestSuite() {
        // Kept on the heap so the one folder outlives each test until TearDownTestSuite deletes
        // it.
        dir = new TempDir;
        const std::string wav = (*dir / "run.wav").string();
        ASSERT_EQ(RunCli({"simulate", wav}).status, 0);
        const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
            {"base.json", {"--mass", "1000"}},
            {"heavy.json", {"--mass", "1400"}},
            {"hp.json", {"--mass", "800", "--unit", "HP"}},
        };
        for (const auto& [name, extra] : runs) {
            std::vector<std::string> args = {"analyse", wav, "--auto-stretch", "--json",
                                             (*dir / name).string()};
            // The car's options go after the output path, one set per run.
            args.insert(args.end(), extra.begin(), extra.end());
            const auto run = RunCli(args);
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Valid only between suite setup and teardown, while dir is set.
    static std::string In(const char* name) { return (*dir / name).string(); }
    static TempDir* dir;
};

TempDir* CompareCommand::dir = nullptr;

TEST_F(CompareCommand, AnalyseOutputsCarryTheVehicleAndTheCurves) {
    const auto j = nlohmann::json::parse(Text(In("heavy.json")));
    // The vehicle values are stored as strings. The final drive was not given on the command line,
    // so analyse supplies it itself.
    EXPECT_EQ(j["vehicle"]["mass"], "1400");
    EXPECT_EQ(j["vehicle"]["final_drive"], "3.9");
    EXPECT_GT(j["power"]["rpm"].size(), 10u);
    // The rpm and power arrays run in parallel, one power value per speed.
    EXPECT_EQ(j["power"]["rpm"].size(), j["power"]["power"].size());
}

TEST_F(CompareCommand, ListsTheMaximaDrawsEveryRunAndWritesTheReport) {
    const std::string chart = (dir->path() / "cmp.bmp").string();
    const std::string report = (dir->path() / "cmp.html").string();
    const auto run = RunCli({"compare", In("base.json"), In("heavy.json"), In("hp.json"), "--chart",
                             chart, "--report", report, "--lang", "EN"});
    ASSERT_EQ(run.status, 0) << run.err;

    // The maxima in the first run's unit, each with its difference to the first.
    const auto base = nlohmann::json::parse(Text(In("base.json")))["power"];
    const auto heavy = nlohmann::json::parse(Text(In("heavy.json")))["power"];
    // The heavier car must show more power, so its difference prints with a plus sign. For
    // example, 100 kW against 112 kW gives dp 12, which is expected as "(+12)".
    const int dp = heavy["max_power"].get<int>() - base["max_power"].get<int>();
    const int dt = heavy["max_torque"].get<int>() - base["max_torque"].get<int>();
    ASSERT_GT(dp, 0);
    const std::string first = "base: max power " + std::to_string(base["max_power"].get<int>()) +
                              " kW at " + std::to_string(base["max_power_rpm"].get<int>()) +
                              " rpm, max torque " + std::to_string(base["max_torque"].get<int>()) +
                              " Nm at " + std::to_string(base["max_torque_rpm"].get<int>()) +
                              " rpm\n";
    // The first run leads the output and carries no difference.
    EXPECT_EQ(run.out.substr(0, first.size()), first);
    EXPECT_NE(run.out.find("heavy: max power " + std::to_string(heavy["max_power"].get<int>()) +
                           " kW at " + std::to_string(heavy["max_power_rpm"].get<int>()) +
                           " rpm (+" + std::to_string(dp) + ")"),
              std::string::npos)
        << run.out;
    // The torque difference closes the heavy run's line.
    EXPECT_NE(run.out.find("(+" + std::to_string(dt) + ")\n"), std::string::npos);
    // The hp run is listed in kW, the first run's unit.
    EXPECT_NE(run.out.find("\nhp: max power "), std::string::npos);
    EXPECT_NE(run.out.find(" kW at "), std::string::npos);

    // Three runs in the first three colours; no current run's red or green.
    const auto bmp = ReadBytes(chart);
    ASSERT_GT(bmp.size(), 54u);
    // Colours are passed as red, green, blue. Requiring more than 50 pixels asks for a drawn curve
    // rather than a stray pixel.
    EXPECT_GT(CountPixels(bmp, 230, 159, 0), 50);
    EXPECT_GT(CountPixels(bmp, 86, 180, 233), 50);
    EXPECT_GT(CountPixels(bmp, 0, 158, 115), 50);
    // The colour used for a single current run must not appear in a comparison chart.
    EXPECT_EQ(CountPixels(bmp, 212, 0, 0), 0);

    // The page in Windows-1250, in English, showing the chart and each run's row.
    const std::string page = Cp1250ToUtf8(Text(report));
    EXPECT_NE(page.find("Comparison of runs"), std::string::npos);
    // The page refers to the chart by the path given to --chart.
    EXPECT_NE(page.find("<img src='" + chart + "'"), std::string::npos);
    for (const char* name : {"<td>base</td>", "<td>heavy</td>", "<td>hp</td>"})
        EXPECT_NE(page.find(name), std::string::npos) << name;
    EXPECT_NE(page.find("+" + std::to_string(dp)), std::string::npos);
}

TEST_F(CompareCommand, AReportWithoutAChartDrawsOneBesideIt) {
    const std::string report = (dir->path() / "only.html").string();
    const auto run = RunCli({"compare", In("base.json"), In("heavy.json"), "--report", report});
    ASSERT_EQ(run.status, 0) << run.err;
    // Without --chart, the picture goes next to the report as its name plus ".png". Byte 1 of a
    // PNG signature is 'P'.
    const auto png = ReadBytes(report + ".png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // Without --lang, the page comes out in Czech.
    EXPECT_NE(Cp1250ToUtf8(Text(report)).find("Porovnání jízd"), std::string::npos);
}

TEST_F(CompareCommand, ATableAloneNeedsNoQt) {
    ::setenv("LD_DEBUG", "files", 1);
    const auto run = RunCli({"compare", In("base.json"), In("heavy.json")});
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(run.status, 0);
    // Finding libstdc++ proves the loader log was produced, so a missing libQt6 line means Qt was
    // never loaded.
    EXPECT_NE(run.err.find("file=libstdc++"), std::string::npos);
    EXPECT_EQ(run.err.find("file=libQt6"), std::string::npos);
}

TEST_F(CompareCommand, BadInputsAreRefusedNamingTheFileAndNothingIsWritten) {
    TempDir out;
    const std::string notJson = (out / "notes.json").string();
    std::ofstream(notJson) << "max power 120 kW\n";
    const std::string noCurves = (out / "nocurves.json").string();
    auto j = nlohmann::json::parse(Text(In("base.json")));
    // Leaves valid JSON that lacks one curve; the refusal names the missing path.
    j["power"].erase("torque");
    std::ofstream(noCurves) << j.dump();
    const std::string chart = (out / "c.png").string();
    const std::string base = In("base.json");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;  // on stderr
    };
    // The status codes follow a pattern: 3 is a file that cannot be read or written, 1 is content
    // that is refused, and 2 is a wrong command line. The "seven" case shows that at most six runs
    // are accepted.
    const std::vector<Case> cases = {
        {"missing",
         {"compare", base, (out / "gone.json").string(), "--chart", chart},
         3,
         "gone.json"},
        {"not JSON", {"compare", base, notJson, "--chart", chart}, 1, "notes.json"},
        {"no torque", {"compare", noCurves, base, "--chart", chart}, 1, "power.torque"},
        {"seven",
         {"compare", base, base, base, base, base, base, base, "--chart", chart},
         2,
         "six"},
        {"a gif", {"compare", base, "--chart", (out / "c.gif").string()}, 2, ".png"},
        {"no folder",
         {"compare", base, "--report", (out / "none" / "r.html").string()},
         3,
         "r.html"},
        {"an input as output",
         {"compare", base, "--chart", chart, "--report", base},
         2,
         "base.json"},
        {"no file", {"compare"}, 2, "FILES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Checked after every case, because all cases share one chart path: a case that wrote it
        // would also fail every later case.
        EXPECT_FALSE(fs::exists(chart));
    }
    // Czech file messages follow --lang.
    const auto english = RunCli({"compare", base, notJson, "--lang", "EN"});
    EXPECT_NE(english.err.find("the content is not valid JSON"), std::string::npos) << english.err;
}

}  // namespace
}  // namespace torqvista
