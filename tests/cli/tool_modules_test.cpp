// The tool's modules: the plain commands start without Qt and the sound libraries, the drawn
// outputs and the sound-file commands open their module, and a tool without a usable module says
// so, exits 4 and writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempDir;

// The tool's path comes from the build. Its parent folder also holds the module files that one
// test copies beside a relocated tool.
const fs::path kBuiltTool(TORQVISTA_CLI_PATH);

// The tool's run with the dynamic loader naming on stderr every library it loads.
test::CliRun RunShowingLibraries(const std::vector<std::string>& args) {
    ::setenv("LD_DEBUG", "files", 1);
    // The variable is removed after the run so that later runs in the same test process produce
    // plain standard error.
    auto run = RunCli(args);
    ::unsetenv("LD_DEBUG");
    return run;
}

// The match is on a name prefix, so "libQt6" matches any Qt 6 library.
bool Loaded(const test::CliRun& run, const std::string& library) {
    return run.err.find("file=" + library) != std::string::npos;
}

class ToolModules : public ::testing::Test {
  protected:
    // Two recordings are made: a default one, and a 48000 Hz pcm24 one whose conversion needs the
    // sound file module.
    void SetUp() override {
        ASSERT_EQ(RunCli({"simulate", recording}).status, 0);
        ASSERT_EQ(RunCli({"simulate", card, "--rate", "48000", "--format", "pcm24"}).status, 0);
    }
    // dir is declared before the paths so it is constructed first, since both paths are built from
    // it.
    TempDir dir;
    const std::string recording = (dir / "run.wav").string();
    const std::string card = (dir / "card.wav").string();
};

TEST_F(ToolModules, PlainCommandsLoadNeitherQtNorTheSoundLibraries) {
    const std::string json = (dir / "out.json").string();
    const std::vector<std::vector<std::string>> plain = {
        {"analyse", recording, "--json", json, "--dat", (dir / "out.dat").string()},
        {"simulate", (dir / "again.wav").string()},
        {"buffer", recording, (dir / "buffer.bin").string()},
        {"--help"},
    };
    for (const auto& args : plain) {
        const auto run = RunShowingLibraries(args);
        EXPECT_EQ(run.status, 0) << args[0];
        // This positive check confirms the loader's output appeared. Without it, every "not
        // loaded" check below would pass even if LD_DEBUG had no effect.
        EXPECT_TRUE(Loaded(run, "libstdc++")) << args[0] << ": the loader's names not seen";
        for (const char* library : {"libQt6", "libsndfile", "libsoxr"}) {
            EXPECT_FALSE(Loaded(run, library)) << args[0] << " loaded " << library;
        }
    }
    const auto drawn =
        RunShowingLibraries({"analyse", recording, "--chart", (dir / "chart.png").string()});
    EXPECT_EQ(drawn.status, 0);
    // A chart needs the drawing module and Qt, but not the sound library.
    EXPECT_TRUE(Loaded(drawn, "libQt6Widgets"));
    EXPECT_FALSE(Loaded(drawn, "libsndfile"));
    const auto converted = RunShowingLibraries({"convert", card, (dir / "c.wav").string()});
    EXPECT_EQ(converted.status, 0);
    EXPECT_TRUE(Loaded(converted, "libsndfile"));
    EXPECT_TRUE(Loaded(converted, "libsoxr"));
    EXPECT_FALSE(Loaded(converted, "libQt6"));
}

// The tool is copied to an empty folder so its drawing module is absent, unusable or the wrong
// file. The sound module is never placed beside it, so every case also lacks it.
TEST_F(ToolModules, WithoutAUsableModuleTheToolSaysSoExits4AndWritesNothing) {
    const fs::path built = kBuiltTool.parent_path();
    const struct {
        const char* name;
        const char* besideAs;  // the file put beside the copied tool as its drawing module
        const char* from;      // copied from the build, or null for a file that is no module
        const char* message;
    } cases[] = {
        {"missing", nullptr, nullptr, "cannot find the drawing module"},
        {"not a module", "torqvista-cli-drawing.so", nullptr, "cannot open the drawing module"},
        {"another module", "torqvista-cli-drawing.so", "torqvista-cli-sound.so",
         "belongs to another version"},
    };
    for (const auto& c : cases) {
        TempDir place;
        const fs::path tool = place / "torqvista-cli";
        fs::copy_file(kBuiltTool, tool);
        // A real sound module copied under the drawing module's name gives the "another version"
        // case. Seven text bytes give the "not a module" case. Nothing at all gives the "missing"
        // case.
        if (c.besideAs != nullptr && c.from != nullptr) {
            fs::copy_file(built / c.from, place / c.besideAs);
        } else if (c.besideAs != nullptr) {
            test::WriteBytes(place / c.besideAs, {'n', 'o', 't', ' ', 'E', 'L', 'F'});
        }
        const fs::path chart = place / "chart.png";
        const fs::path json = place / "out.json";
        // JSON is requested together with the chart, and the JSON must not be written either. The
        // module failure is therefore reported before any output is produced.
        const auto drawn =
            RunCli({"analyse", recording, "--json", json.string(), "--chart", chart.string()},
                   nullptr, tool.string());
        EXPECT_EQ(drawn.status, 4) << c.name;
        EXPECT_NE(drawn.err.find(c.message), std::string::npos) << c.name << ": " << drawn.err;
        EXPECT_FALSE(fs::exists(chart)) << c.name;
        EXPECT_FALSE(fs::exists(json)) << c.name;
        const auto report =
            RunCli({"analyse", recording, "--report-pdf", (place / "r.pdf").string()}, nullptr,
                   tool.string());
        EXPECT_EQ(report.status, 4) << c.name;
        EXPECT_FALSE(fs::exists(place / "r.pdf")) << c.name;

        // Without its sound module neither convert nor a sound card's format can be written.
        const fs::path converted = place / "converted.wav";
        // convert needs the sound file module, which no case provides.
        const auto convert = RunCli({"convert", card, converted.string()}, nullptr, tool.string());
        EXPECT_EQ(convert.status, 4) << c.name;
        EXPECT_NE(convert.err.find("the sound file module"), std::string::npos) << convert.err;
        EXPECT_FALSE(fs::exists(converted)) << c.name;
        // A float file at 96000 Hz also needs the sound file module, so it is refused in the same
        // way.
        const auto simulate =
            RunCli({"simulate", (place / "s.wav").string(), "--format", "float", "--rate", "96000"},
                   nullptr, tool.string());
        EXPECT_EQ(simulate.status, 4) << c.name;
        EXPECT_FALSE(fs::exists(place / "s.wav")) << c.name;

        // What needs no module still works.
        const auto plain =
            RunCli({"analyse", recording, "--json", json.string()}, nullptr, tool.string());
        EXPECT_EQ(plain.status, 0) << c.name << ": " << plain.err;
    }
}

}  // namespace
}  // namespace torqvista
