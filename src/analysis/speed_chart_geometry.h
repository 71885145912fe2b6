#pragma once
// The speed chart's size, shared by the window and the command-line tool so that marker offsets
// map to the same times everywhere.

namespace torqvista {

struct SpeedChartGeometry {
    double outerWidthTwips = 7620;   // the time axis runs from 0 here to the last pulse's time
    double outerHeightTwips = 3780;  // the analysis draws its background in twips
    double clientWidthPixels = 504;  // the sampled points and the curve are in client pixels
    double clientHeightPixels = 248;
};

inline constexpr SpeedChartGeometry kSpeedChartGeometry{};

// Start positions of the range markers, twips right of the chart's left edge.
inline constexpr double kDefaultMarker1Twips = 210;
inline constexpr double kDefaultMarker2Twips = 7395;

}  // namespace torqvista
