/*
 * Converts a coordinate to a device pixel, refusing values that are not finite or that lie beyond
 * the device limit.
 */
#include "base/surface_geometry.h"

#include "base/numbers.h"

namespace torqvista {

std::optional<std::int64_t> ToDevicePixel(double coordinate, ScaleMode mode) {
    if (!std::isfinite(coordinate)) return std::nullopt;
    // With twips, 22.5 becomes 1.5 px and rounds to 2, and 37.5 becomes 2.5 px and also rounds to
    // 2.
    const double pixels =
        RoundHalfEven(mode == ScaleMode::Twips ? coordinate / kTwipsPerPixel : coordinate);
    if (pixels > static_cast<double>(kMaxDeviceCoordinate) ||
        pixels < -static_cast<double>(kMaxDeviceCoordinate)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(pixels);
}

}  // namespace torqvista
