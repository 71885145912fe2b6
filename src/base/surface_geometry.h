#pragma once
// The arithmetic of a drawing surface that needs no window: the twips and pixel scales, the
// block-copy rules and the rasterising of one-pixel lines. The widget only calls these.

#include <cmath>
#include <cstdint>
#include <optional>

namespace torqvista {

inline constexpr int kTwipsPerPixel = 15;

enum class ScaleMode { Twips, Pixels };

// Block-copy operations: replace the destination, or AND it with the source bit by bit.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6u;

// Device coordinates further out than this are refused, like the 27-bit limit of the platform's
// drawing layer; a line through such a point is a failing step and draws nothing.
inline constexpr std::int64_t kMaxDeviceCoordinate = std::int64_t{1} << 27;

// A coordinate of the given scale as a device pixel: twips are divided by 15, and both scales
// round to the nearest pixel, halves to the even neighbour. nullopt when the value is not a finite
// number or lies beyond kMaxDeviceCoordinate.
std::optional<std::int64_t> ToDevicePixel(double coordinate, ScaleMode mode);

// A device pixel (or a count of pixels) in the given scale.
constexpr double FromDevicePixels(double pixels, ScaleMode mode) {
    return mode == ScaleMode::Twips ? pixels * kTwipsPerPixel : pixels;
}

// Pixels of a block copy along one axis: the requested size, cut to what both pictures hold.
// Callers pass sizes far larger than the pictures (twips as pixels) to copy the whole picture.
constexpr int BlitExtent(std::int64_t requested, int sourceExtent, int destinationExtent) {
    std::int64_t n = requested;
    if (n > sourceExtent) n = sourceExtent;
    if (n > destinationExtent) n = destinationExtent;
    return n > 0 ? static_cast<int>(n) : 0;
}

// One pixel-wide line pattern. Dotted is the platform's cosmetic dot: 3 pixels on, 3 off,
// starting on at the first point.
enum class LinePattern { Solid, Dotted };

inline constexpr int kDotOn = 3;
inline constexpr int kDotPeriod = 6;

// Calls visit(x, y) for every pixel of the line from (x1, y1) to (x2, y2) that lies inside a
// width × height picture, both end points included, in order from the first point. Pixels are
// those of the midpoint (Bresenham) line; parts outside the picture are skipped without walking
// them, so a line to a far-away point costs no more than the picture is wide or high.
template <typename Visit>
void RasteriseLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int width,
                   int height, LinePattern pattern, Visit&& visit) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const std::int64_t dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    const std::int64_t sx = x2 >= x1 ? 1 : -1;
    const std::int64_t sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    const std::int64_t majorStart = xMajor ? x1 : y1;
    const std::int64_t majorStep = xMajor ? sx : sy;
    const std::int64_t majorLimit = xMajor ? width : height;

    // Steps k = 0 .. major whose major coordinate lies inside the picture.
    std::int64_t kFirst = 0;
    std::int64_t kLast = major;
    if (majorStep > 0) {
        if (majorStart < 0) kFirst = -majorStart;
        if (majorStart + major >= majorLimit) kLast = majorLimit - 1 - majorStart;
    } else {
        if (majorStart >= majorLimit) kFirst = majorStart - (majorLimit - 1);
        if (majorStart - major < 0) kLast = majorStart;
    }
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
        if (pattern == LinePattern::Dotted && k % kDotPeriod >= kDotOn) continue;
        // Minor offset of step k, rounded to nearest with halves upwards (the midpoint rule).
        const std::int64_t offset = major == 0 ? 0 : (2 * k * minor + major) / (2 * major);
        const std::int64_t x = xMajor ? x1 + k * sx : x1 + offset * sx;
        const std::int64_t y = xMajor ? y1 + offset * sy : y1 + k * sy;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        visit(static_cast<int>(x), static_cast<int>(y));
    }
}

}  // namespace torqvista
