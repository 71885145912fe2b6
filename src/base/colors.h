#pragma once
// Colour values as the windows and charts store them: 0x00BBGGRR for a fixed colour, and
// 0x80000000 + n for the system colour n. System colours resolve to one fixed classic palette so
// that drawings (and the bitmaps saved from them) are the same on every machine.

#include <cstdint>
#include <optional>

namespace torqvista {

struct RgbColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // The pixel form of an opaque 32-bit image, 0xFFRRGGBB.
    constexpr std::uint32_t Argb() const {
        return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    friend constexpr bool operator==(RgbColor, RgbColor) = default;
};

// RGB(r, g, b) = r + 256 × g + 65536 × b.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t{r} + 256u * g + 65536u * b;
}

inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;

// The system colour indices the program names.
enum SystemColorIndex : std::uint8_t {
    kColorScrollBar = 0,
    kColorDesktop = 1,
    kColorActiveCaption = 2,
    kColorInactiveCaption = 3,
    kColorMenu = 4,
    kColorWindow = 5,
    kColorWindowFrame = 6,
    kColorMenuText = 7,
    kColorWindowText = 8,
    kColorCaptionText = 9,
    kColorActiveBorder = 10,
    kColorInactiveBorder = 11,
    kColorAppWorkspace = 12,
    kColorHighlight = 13,
    kColorHighlightText = 14,
    kColorButtonFace = 15,
    kColorButtonShadow = 16,
    kColorGrayText = 17,
    kColorButtonText = 18,
    kColorInactiveCaptionText = 19,
    kColorButtonHighlight = 20,
    kColor3dDarkShadow = 21,
    kColor3dLight = 22,
    kColorInfoText = 23,
    kColorInfoBackground = 24,
};

// The value naming system colour `index`.
constexpr std::uint32_t SystemColor(std::uint8_t index) { return kSystemColorFlag + index; }

// The colour a value stands for. A value with the high bit set names a system colour by its low
// byte and must have nothing in the bytes between; an unknown index or any other high byte than
// 0x00, 0x02 (palette-relative RGB) or 0x80 is not a colour (nullopt), which callers treat as a
// failing step.
std::optional<RgbColor> DecodeColor(std::uint32_t value);

// The colour of system colour `index` in the fixed palette; nullopt for an unknown index.
std::optional<RgbColor> SystemPaletteColor(std::uint32_t index);

}  // namespace torqvista
