/*
 * Turns pointer events on the speed chart into marker moves without touching the window. A press
 * picks a marker by button and converts the pixel x to twips. A middle-button move yields the
 * clamped posit offset and whether the views are redrawn. FollowMarker then applies such a move to
 * the signal and pulse views and returns Picture3's resulting Tag.
 */
#include "analysis/speed_chart_mouse.h"

#include <algorithm>
#include <cmath>

#include "analysis/mouse_buttons.h"
#include "analysis/pulse_detection.h"
#include "analysis/signal_view.h"
#include "base/colors.h"
#include "base/surface_geometry.h"

namespace torqvista {
namespace {

constexpr std::uint32_t kDigSignalBackColor = Rgb(220, 220, 220);

// An analysis exists once the pulse series has an entry 10 later than 0 s.
bool AnalysisExists(const WorkingState& state) {
    // The size check comes first so that index 10 exists.
    return state.PulseTime.size() > 10 && state.PulseTime[10] > 0;
}

}  // namespace

ChartMouseDown SpeedChartMouseDown(int button, double xPixels, const WorkingState& state) {
    ChartMouseDown down;
    // A non-finite x leaves the marker at None.
    if (!std::isfinite(xPixels)) return down;
    switch (button) {
        case kLeftButton:
            down.marker = ChartMarker::Limit1;
            break;
        case kRightButton:
            down.marker = ChartMarker::Limit2;
            break;
        case kMiddleButton:
            down.marker = ChartMarker::Posit;
            break;
        default:
            return down;
    }
    down.offsetTwips = kTwipsPerPixel * xPixels;
    // Only the range markers trigger sampling, and only once an analysis exists.
    down.sampleStretch = button != kMiddleButton && AnalysisExists(state);
    return down;
}

ChartMouseMove SpeedChartMouseMove(int buttons, double xPixels, const MainWindowVars& vars,
                                   const std::string& label6Caption, double chartOuterWidthTwips) {
    ChartMouseMove move;
    // buttons must equal the middle button alone. With other buttons held too, or before any point
    // was sampled, nothing moves.
    if (vars.PointCount == 0 || buttons != kMiddleButton || !std::isfinite(xPixels)) return move;
    move.movePosit = true;
    move.positOffsetTwips = std::clamp(kTwipsPerPixel * xPixels, 0.0, chartOuterWidthTwips);
    move.dig = IsDigRecording(label6Caption);
    move.redrawViews = !move.dig;
    return move;
}

std::string FollowMarker(const ChartMouseMove& move, ChartCanvas& picture3, ChartCanvas& pct4,
                         const ChartCanvas& pcttmp2, const WorkingState& state, bool invert,
                         const std::string& tag) {
    if (!move.movePosit) return tag;
    if (move.dig) {
        picture3.SetBackColor(kDigSignalBackColor);
        return tag;
    }
    std::string newTag = DrawSignal(picture3, state, 0, move.positOffsetTwips, invert, tag);
    DrawPulseBars(pct4, pcttmp2, state, 0, move.positOffsetTwips);
    return newTag;
}

}  // namespace torqvista
