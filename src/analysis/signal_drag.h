#pragma once
// Dragging the signal view with the left button: the view follows the mouse, and the position
// marker and the pulse view move along.
//
// A MouseUp does nothing: the drag ends at the next move without the left button.

#include <optional>
#include <string>

#include "analysis/speed_chart_geometry.h"
#include "base/working_state.h"

namespace torqvista {

class SignalDrag {
  public:
    struct Step {
        std::optional<double> markerOffsetTwips;  // posit's new offset from pct's left edge
        bool redraw = false;  // DrawSignal(signalStart), then DrawPulseBars(firstPulse)
        double signalStart = 0;
        int firstPulse = 0;
        std::string tag;  // Picture3's Tag after the step
    };

    // `buttons`: the button state (mouse_buttons.h); `xTwips`: the mouse's x on Picture3;
    // `markerOffsetTwips`: posit's current offset from pct's left edge.
    Step Move(int buttons, double xTwips, const std::string& tag, const WorkingState& state,
              double markerOffsetTwips,
              double chartOuterWidthTwips = kSpeedChartGeometry.outerWidthTwips);

    bool Dragging() const { return dragStart_ != 0; }

  private:
    double dragStart_ = 0;  // the view's start while a drag is under way; 0: no drag
    double dragX_ = 0;      // the last reduced mouse position
    int dragPulse_ = 0;     // the pulse the view is at
};

}  // namespace torqvista
