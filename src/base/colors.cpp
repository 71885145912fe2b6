#include "base/colors.h"

#include <array>

namespace torqvista {
namespace {

// The classic grey scheme of the Windows desktop, which the window's look follows.
constexpr std::array<RgbColor, 31> kPalette = {{
    {212, 208, 200},  // 0 scroll bar
    {58, 110, 165},   // 1 desktop
    {10, 36, 106},    // 2 active caption
    {128, 128, 128},  // 3 inactive caption
    {212, 208, 200},  // 4 menu
    {255, 255, 255},  // 5 window
    {0, 0, 0},        // 6 window frame
    {0, 0, 0},        // 7 menu text
    {0, 0, 0},        // 8 window text
    {255, 255, 255},  // 9 caption text
    {212, 208, 200},  // 10 active border
    {212, 208, 200},  // 11 inactive border
    {128, 128, 128},  // 12 application workspace
    {10, 36, 106},    // 13 highlight
    {255, 255, 255},  // 14 highlight text
    {212, 208, 200},  // 15 button face
    {128, 128, 128},  // 16 button shadow
    {128, 128, 128},  // 17 grey text
    {0, 0, 0},        // 18 button text
    {212, 208, 200},  // 19 inactive caption text
    {255, 255, 255},  // 20 button highlight
    {64, 64, 64},     // 21 3-D dark shadow
    {212, 208, 200},  // 22 3-D light
    {0, 0, 0},        // 23 tool tip text
    {255, 255, 225},  // 24 tool tip background
    {192, 192, 192},  // 25 (unused slot, kept grey)
    {0, 0, 128},      // 26 hot-tracked item
    {166, 202, 240},  // 27 active caption gradient
    {192, 192, 192},  // 28 inactive caption gradient
    {49, 106, 197},   // 29 menu highlight
    {212, 208, 200},  // 30 menu bar
}};

}  // namespace

std::optional<RgbColor> SystemPaletteColor(std::uint32_t index) {
    if (index >= kPalette.size()) return std::nullopt;
    return kPalette[index];
}

std::optional<RgbColor> DecodeColor(std::uint32_t value) {
    const std::uint32_t high = value >> 24;
    if (high == 0x80) {
        if ((value & 0x00FFFF00u) != 0) return std::nullopt;
        return SystemPaletteColor(value & 0xFFu);
    }
    if (high != 0x00 && high != 0x02) return std::nullopt;
    return RgbColor{static_cast<std::uint8_t>(value & 0xFF),
                    static_cast<std::uint8_t>((value >> 8) & 0xFF),
                    static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

}  // namespace torqvista
