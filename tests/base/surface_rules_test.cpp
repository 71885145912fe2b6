#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "base/bmp_encoder.h"
#include "base/chart_mapping.h"
#include "base/colors.h"
#include "base/surface_geometry.h"

namespace torqvista {
namespace {

TEST(Colors, DecodesFixedAndSystemColours) {
    struct Case {
        std::uint32_t value;
        std::optional<RgbColor> expected;
    };
    const std::vector<Case> cases = {
        {Rgb(192, 255, 192), RgbColor{192, 255, 192}},
        {0x000000FFu, RgbColor{255, 0, 0}},  // &H000000FF& is red: the low byte is red
        {0x00FF0000u, RgbColor{0, 0, 255}},  // &H00FF0000& is blue
        {0x00C0C000u, RgbColor{0, 192, 192}},
        {0x00A00000u, RgbColor{0, 0, 160}},
        {0x02123456u, RgbColor{0x56, 0x34, 0x12}},  // palette-relative RGB
        {0x8000000Fu, RgbColor{212, 208, 200}},     // button face
        {0x8000000Bu, RgbColor{212, 208, 200}},     // inactive border, the grid's default
        {0x8000000Au, RgbColor{212, 208, 200}},     // active border, the floating header
        {0x80000005u, RgbColor{255, 255, 255}},     // window
        {0x80000008u, RgbColor{0, 0, 0}},           // window text
        {0x8000000Du, RgbColor{10, 36, 106}},       // highlight
        {0x80000010u, RgbColor{128, 128, 128}},     // button shadow
        {0x80000014u, RgbColor{255, 255, 255}},     // button highlight
        {0x80000015u, RgbColor{64, 64, 64}},        // 3-D dark shadow
        {0x80000012u, RgbColor{0, 0, 0}},           // button text
        {0x8000001Fu, std::nullopt},                // past the last system colour
        {0x80000100u, std::nullopt},                // bits between flag and index
        {0x01000005u, std::nullopt},                // palette index: not a colour here
        {0xFF000000u, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeColor(c.value), c.expected) << std::hex << c.value;
    }
    EXPECT_EQ(Rgb(1, 2, 3), 1u + 256u * 2 + 65536u * 3);
    EXPECT_EQ(SystemColor(kColorButtonFace), 0x8000000Fu);
    EXPECT_EQ((RgbColor{0x12, 0x34, 0x56}.Argb()), 0xFF123456u);
}

TEST(SurfaceScale, ConvertsTwipsAndPixelsRoundingHalvesToEven) {
    struct Case {
        double coordinate;
        ScaleMode mode;
        std::optional<std::int64_t> pixel;
    };
    const std::vector<Case> cases = {
        {7620, ScaleMode::Twips, 508},
        {22.5, ScaleMode::Twips, 2},  // 1.5 pixels -> 2
        {37.5, ScaleMode::Twips, 2},  // 2.5 pixels -> 2
        {52.5, ScaleMode::Twips, 4},  // 3.5 pixels -> 4
        {-7.5, ScaleMode::Twips, 0},
        {2.5, ScaleMode::Pixels, 2},
        {3.5, ScaleMode::Pixels, 4},
        {-1.5, ScaleMode::Pixels, -2},
        {std::numeric_limits<double>::quiet_NaN(), ScaleMode::Pixels, std::nullopt},
        {std::numeric_limits<double>::infinity(), ScaleMode::Twips, std::nullopt},
        {1e12, ScaleMode::Pixels, std::nullopt},
        {static_cast<double>(kMaxDeviceCoordinate), ScaleMode::Pixels, kMaxDeviceCoordinate},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToDevicePixel(c.coordinate, c.mode), c.pixel) << c.coordinate;
    }
    EXPECT_EQ(FromDevicePixels(290, ScaleMode::Twips), 4350);
    EXPECT_EQ(FromDevicePixels(290, ScaleMode::Pixels), 290);
}

TEST(SurfaceScale, BlockCopyExtentIsCutToBothPictures) {
    EXPECT_EQ(BlitExtent(7620, 504, 504), 504);  // twips passed as pixels: the whole picture
    EXPECT_EQ(BlitExtent(7620, 200, 504), 200);
    EXPECT_EQ(BlitExtent(7620, 504, 100), 100);
    EXPECT_EQ(BlitExtent(50, 504, 504), 50);
    EXPECT_EQ(BlitExtent(0, 504, 504), 0);
    EXPECT_EQ(BlitExtent(-5, 504, 504), 0);
    EXPECT_EQ(BlitExtent(std::int64_t{1} << 40, 10, 20), 10);
}

using Pixels = std::vector<std::pair<int, int>>;

Pixels Raster(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int w, int h,
              LinePattern pattern = LinePattern::Solid) {
    Pixels out;
    RasteriseLine(x1, y1, x2, y2, w, h, pattern, [&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

TEST(LineRaster, DrawsBothEndsAndTheMidpointLine) {
    EXPECT_EQ(Raster(2, 3, 2, 3, 10, 10), (Pixels{{2, 3}}));
    EXPECT_EQ(Raster(0, 0, 3, 0, 10, 10), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Raster(3, 1, 0, 1, 10, 10), (Pixels{{3, 1}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(Raster(0, 0, 4, 2, 10, 10), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(Raster(1, 4, 1, 1, 10, 10), (Pixels{{1, 4}, {1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(Raster(0, 0, 2, 2, 10, 10), (Pixels{{0, 0}, {1, 1}, {2, 2}}));
    // Steep line: one pixel per row.
    const auto steep = Raster(0, 0, 2, 9, 10, 10);
    ASSERT_EQ(steep.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(steep[i].second, i);
    EXPECT_EQ(steep.back(), (std::pair{2, 9}));
}

TEST(LineRaster, ClipsToThePictureWithoutChangingThePixelsInside) {
    // A line reaching far outside sets the same pixels inside as its own part inside would.
    Pixels inside;
    for (auto [x, y] : Raster(-40 + 500, -10 + 500, 60 + 500, 40 + 500, 1000, 1000)) {
        if (x >= 500 && y >= 500 && x < 520 && y < 515) inside.emplace_back(x - 500, y - 500);
    }
    EXPECT_FALSE(inside.empty());
    EXPECT_EQ(Raster(-40, -10, 60, 40, 20, 15), inside);

    // Lines at the outer width or height of a picture lie just beyond it and set nothing.
    EXPECT_TRUE(Raster(0, 15, 19, 15, 20, 15).empty());
    EXPECT_TRUE(Raster(20, 0, 20, 14, 20, 15).empty());
    // A line towards a far point stays cheap and ends at the edge.
    const auto far = Raster(5, 5, kMaxDeviceCoordinate, 5, 20, 15);
    EXPECT_EQ(far.size(), 15u);
    EXPECT_EQ(far.back(), (std::pair{19, 5}));
    const auto back = Raster(kMaxDeviceCoordinate, 5, 5, 5, 20, 15);
    EXPECT_EQ(back.size(), 15u);
    EXPECT_EQ(back.front(), (std::pair{19, 5}));
    EXPECT_TRUE(Raster(0, 0, 5, 5, 0, 10).empty());
}

TEST(LineRaster, DottedLinesAlternateThreeOnThreeOffFromTheFirstPoint) {
    const auto dotted = Raster(0, 0, 13, 0, 20, 5, LinePattern::Dotted);
    std::set<int> xs;
    for (auto [x, y] : dotted) xs.insert(x);
    EXPECT_EQ(xs, (std::set<int>{0, 1, 2, 6, 7, 8, 12, 13}));
    // The pattern keeps its phase where the start lies outside the picture.
    const auto clipped = Raster(-4, 0, 13, 0, 20, 5, LinePattern::Dotted);
    std::set<int> cx;
    for (auto [x, y] : clipped) cx.insert(x);
    EXPECT_EQ(cx, (std::set<int>{2, 3, 4, 8, 9, 10}));
}

TEST(ChartMapping, MapsValuesAndFailsOnAZeroTop) {
    EXPECT_DOUBLE_EQ(*AxisFromBottom(1000, 8000, 3780), 3780 - 3780.0 / 8000 * 1000);
    EXPECT_DOUBLE_EQ(*AxisFromBottom(8000, 8000, 3780), 0);
    EXPECT_DOUBLE_EQ(*AxisFromLeft(4000, 8000, 4125), 2062.5);
    EXPECT_FALSE(AxisFromBottom(5, 0, 3780));
    EXPECT_FALSE(AxisFromLeft(5, 0, 3780));
    EXPECT_FALSE(AxisFromLeft(1e308, 1e-308, 3780));
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

TEST(BmpEncoder, WritesBottomUpPaddedRowsInBlueGreenRedOrder) {
    // 3 × 2 picture: rows of 9 bytes padded to 12.
    const std::vector<std::uint32_t> px = {0xFF112233, 0xFF445566, 0xFF778899,
                                           0xFFAABBCC, 0xFFDDEEFF, 0xFF000001};
    const std::string b = EncodeBmp24(3, 2, px);
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(Le32(b, 2), 78u);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(Le32(b, 22), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(b[28]), 24);
    // First stored row is the bottom one.
    EXPECT_EQ(b.substr(54, 12), std::string("\xCC\xBB\xAA\xFF\xEE\xDD\x01\x00\x00\0\0\0", 12));
    EXPECT_EQ(b.substr(66, 12), std::string("\x33\x22\x11\x66\x55\x44\x99\x88\x77\0\0\0", 12));

    EXPECT_TRUE(EncodeBmp24(0, 2, {}).empty());
    EXPECT_TRUE(EncodeBmp24(3, 2, std::span(px).first(5)).empty());
}

}  // namespace
}  // namespace torqvista
