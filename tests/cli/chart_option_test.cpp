// analyse --chart and --lang: the small power chart drawn offscreen and written by the real tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;

std::uint32_t LittleEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// The pixel (x, y) from the top of a 24-bit bottom-up bitmap, as r, g, b.
std::vector<int> BmpPixel(const std::vector<unsigned char>& bmp, int x, int y) {
    const auto width = static_cast<int>(LittleEndian32(bmp, 18));
    const auto height = static_cast<int>(LittleEndian32(bmp, 22));
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::size_t at =
        LittleEndian32(bmp, 10) + static_cast<std::size_t>((height - 1 - y) * stride + x * 3);
    return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

int CountPixels(const std::vector<unsigned char>& bmp, std::vector<int> rgb) {
    const auto width = static_cast<int>(LittleEndian32(bmp, 18));
    const auto height = static_cast<int>(LittleEndian32(bmp, 22));
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += BmpPixel(bmp, x, y) == rgb;
    return n;
}

class ChartOption : public ::testing::Test {
  protected:
    void SetUp() override {
        recording = (dir / "run.wav").string();
        const auto run = RunCli({"simulate", recording});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    TempDir dir;
    std::string recording;
};

TEST_F(ChartOption, WritesTheSmallChartAsBitmapOrPng) {
    const std::string bmpPath = (dir / "chart.bmp").string();
    const auto run = RunCli({"analyse", recording, "--chart", bmpPath});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bmp = ReadBytes(bmpPath);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // pct2's client area: 4125 × 3720 twips less the 2-pixel border on each side.
    EXPECT_EQ(LittleEndian32(bmp, 18), 271u);
    EXPECT_EQ(LittleEndian32(bmp, 22), 244u);
    // White background, both curves, and the first engine-speed grid line: 1000 rpm of a top
    // of 8000 or more lies at most 34 pixels in, dotted from pixel row 16.
    EXPECT_EQ(BmpPixel(bmp, 270, 243), (std::vector<int>{255, 255, 255}));
    EXPECT_GT(CountPixels(bmp, {212, 0, 0}), 50);
    EXPECT_GT(CountPixels(bmp, {0, 212, 0}), 50);
    EXPECT_GT(CountPixels(bmp, {192, 192, 192}), 100);

    const std::string pngPath = (dir / "chart.PNG").string();
    ASSERT_EQ(RunCli({"analyse", recording, "--chart", pngPath}).status, 0);
    const auto png = ReadBytes(pngPath);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(png.begin(), png.begin() + 4),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G'}));
}

TEST_F(ChartOption, WrongNamesLanguagesAndFoldersAreRefused) {
    const auto gif = RunCli({"analyse", recording, "--chart", (dir / "chart.gif").string()});
    EXPECT_EQ(gif.status, 2);
    EXPECT_NE(gif.err.find(".bmp or .png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "chart.gif"));
    EXPECT_EQ(RunCli({"analyse", recording, "--lang", "DE"}).status, 2);

    const std::string missing = (dir / "no folder" / "chart.bmp").string();
    const auto unwritable = RunCli({"analyse", recording, "--chart", missing});
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_NE(unwritable.err.find("chart.bmp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ChartOption, TextsFollowTheLanguageThroughTheTranslationFiles) {
    // A copy of the tool, with its drawing module and its own translation file beside it.
    const auto tool = dir / "torqvista-cli";
    std::filesystem::copy_file(TORQVISTA_CLI_PATH, tool);
    const std::filesystem::path built(TORQVISTA_CLI_PATH);
    std::filesystem::copy_file(built.parent_path() / "torqvista-cli-drawing.so",
                               dir / "torqvista-cli-drawing.so");
    test::WriteBytes(dir / "Trans_EN.txt", {':', '>', 'M', 'a', 'x', ' ', 'N', 'm', ':', '=', 'T',
                                            'o', 'r', 'q', 'u', 'e', ' ', 'N', 'm', ':', ';'});
    const auto draw = [&](const std::string& lang) {
        const std::string path = (dir / ("chart-" + lang + ".bmp")).string();
        const auto run =
            RunCli({"analyse", recording, "--chart", path, "--lang", lang}, nullptr, tool.string());
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadBytes(path);
    };
    const auto czech = draw("CZ");
    const auto english = draw("EN");
    const auto slovak = draw("SK");  // no file for SK beside the copy: the Czech texts
    ASSERT_EQ(czech.size(), english.size());
    EXPECT_EQ(czech, slovak);
    // Only the torque maximum text, at pixel (30, 20), differs.
    int differing = 0;
    for (int y = 0; y < 244; ++y) {
        for (int x = 0; x < 271; ++x) {
            if (BmpPixel(czech, x, y) == BmpPixel(english, x, y)) continue;
            ++differing;
            EXPECT_GE(y, 20);
            EXPECT_LT(y, 40);
        }
    }
    EXPECT_GT(differing, 10);
}

}  // namespace
}  // namespace torqvista
