/*
 * Turns left-button mouse moves over the signal view into a new view start, marker offset and
 * pulse to show. The first move of a drag reads the start from the tag and the pulse from the
 * marker. Each later move shifts the start by the mouse's travel.
 */
#include "analysis/signal_drag.h"

#include <algorithm>
#include <cmath>

#include "analysis/mouse_buttons.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_axis.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

// The view moves three samples per pixel: x is in twips, 15 to a pixel.
constexpr double kTwipsPerDragSample = 5;
// Below this many PulseSample elements there is no series for the marker to follow.
constexpr std::size_t kMinDragPulseEntries = 52;

bool SampleAt(const WorkingState& state, int pulse, float& sample) {
    if (pulse < 0 || static_cast<std::size_t>(pulse) >= state.PulseSample.size()) return false;
    sample = state.PulseSample[static_cast<std::size_t>(pulse)];
    return true;
}

}  // namespace

SignalDrag::Step SignalDrag::Move(int buttons, double xTwips, const std::string& tag,
                                  const WorkingState& state, double markerOffsetTwips,
                                  double chartOuterWidthTwips) {
    Step step;
    step.tag = tag;
    // Any other button state, including left with another button held, ends the drag.
    if (buttons != kLeftButton) {
        dragStart_ = 0;
        return step;
    }
    // At 15 twips per pixel this gives 3 units per pixel: a move of 10 pixels to the right adds
    // 30, so the start drops by 30 samples.
    const double xr = xTwips / kTwipsPerDragSample;
    if (step.tag.empty()) step.tag = "1";

    if (state.PulseSample.size() >= kMinDragPulseEntries) {
        if (dragStart_ == 0) {
            if (const auto pulse = PulseAtMarker(state, markerOffsetTwips)) dragPulse_ = *pulse;
            dragStart_ = ReadNumber(step.tag);
            dragX_ = xr;
        }
        // The marker follows this unclamped start.
        const double s = dragStart_ + dragX_ - xr;
        SpeedChartGeometry geometry;
        geometry.outerWidthTwips = chartOuterWidthTwips;
        step.markerOffsetTwips = SpeedChartAxis(state, geometry).OffsetAtSample(s);
        float sample = 0;
        // The pulse steps by at most one in each direction per move.
        if (SampleAt(state, dragPulse_ + 1, sample) && sample < s) ++dragPulse_;
        if (SampleAt(state, dragPulse_ - 1, sample) && sample > s) --dragPulse_;
    } else if (dragStart_ == 0) {
        dragStart_ = ReadNumber(step.tag);
        dragX_ = xr;
    }

    // Keeping the start at least 1 keeps it nonzero, so a drag under way is never taken for no
    // drag.
    dragStart_ = std::max(1.0, dragStart_ + dragX_ - xr);
    dragX_ = xr;
    step.tag = FormatSingle(static_cast<float>(dragStart_));
    step.redraw = true;
    step.signalStart = dragStart_;
    step.firstPulse = dragPulse_ + 1;
    return step;
}

}  // namespace torqvista
