#pragma once
// Where the four threshold lines over the signal view and the rest-duration band go.
//
// A top or width that is not set is a failing step: that control stays where it is. The band's
// top and height are fixed: kBandAboveView above Picture3's top, reaching kBandBelowView below
// its bottom edge, behind the view; the lines lie over the view.

#include <optional>
#include <string>

namespace torqvista {

struct ThresholdInputs {
    std::string peak = "40";         // txtspicka, read as a number (not rounded)
    std::string rest = "20";         // txtklid
    std::string restSamples = "60";  // txtvzorku
    bool ttl = false;                // Check1 ticked
    double viewTopTwips = 0;         // top edge of Picture3 in its container
    double viewHeightTwips = 2715;   // outer height of Picture3
};

struct ThresholdLines {
    // Top edges in twips, in Picture3's container.
    std::optional<double> hilimitTop;
    std::optional<double> lolimitTop;
    std::optional<double> hilimit2Top;
    std::optional<double> lolimit2Top;
    bool mirroredVisible = true;      // hilimit2 and lolimit2 show only without TTL mode
    std::optional<double> bandWidth;  // podobu's width in twips: one pixel per rest sample
};

inline constexpr double kBandAboveView = 45;
inline constexpr double kBandBelowView = 60;

ThresholdLines PlaceThresholdLines(const ThresholdInputs& inputs);

}  // namespace torqvista
