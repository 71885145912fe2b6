#pragma once
// The mouse on the speed chart `pct`: a press places a range marker (left: limit1, right:
// limit2) or the position marker (middle: posit); moving with the middle button held drags posit
// and the signal and pulse views follow it.
//
// x counts in pixels of pct's client area; the buttons are as in mouse_buttons.h.

#include <string>

#include "analysis/speed_chart_geometry.h"
#include "base/chart_canvas.h"
#include "base/working_state.h"

namespace torqvista {

enum class ChartMarker { None, Limit1, Limit2, Posit };

struct ChartMouseDown {
    ChartMarker marker = ChartMarker::None;  // None: the button moves nothing
    double offsetTwips = 0;                  // the marker's new offset from pct's left edge
    bool sampleStretch = false;              // a range marker moved and an analysis exists
};

ChartMouseDown SpeedChartMouseDown(int button, double xPixels, const WorkingState& state);

struct ChartMouseMove {
    bool movePosit = false;       // false: the move does nothing
    double positOffsetTwips = 0;  // held inside the chart
    bool dig = false;             // a DIG recording: show digsig and grey the signal view
    bool redrawViews = false;     // DrawSignal(0) and DrawPulseBars(0) at the new marker
};

ChartMouseMove SpeedChartMouseMove(
    int buttons, double xPixels, const MainWindowVars& vars, const std::string& label6Caption,
    double chartOuterWidthTwips = kSpeedChartGeometry.outerWidthTwips);

// The views' part of a middle-button move: greys Picture3 for a DIG recording, otherwise redraws
// both views at the marker. Returns Picture3's Tag after it.
std::string FollowMarker(const ChartMouseMove& move, ChartCanvas& picture3, ChartCanvas& pct4,
                         const ChartCanvas& pcttmp2, const WorkingState& state, bool invert,
                         const std::string& tag);

}  // namespace torqvista
