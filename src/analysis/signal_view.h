#pragma once
// The signal view `Picture3` (about 290 samples, one per pixel) and the pulse view `pct4` (46
// pulse speeds as bars over the speed grid), both placed at a recording position or at the
// position marker `posit`.
//
// The position offset is posit's left edge minus pct's left edge in twips; the tag is Picture3's
// Tag, which each drawing returns anew.

#include <optional>
#include <string>

#include "base/chart_canvas.h"
#include "base/working_state.h"

namespace torqvista {

// The speed chart column under the position marker: round(offset ÷ 30), halves to the even
// neighbour; nullopt when it lies left of the chart or is no number.
std::optional<std::size_t> MarkerColumn(double markerOffsetTwips);

// ColumnPulse at the marker column; nullopt when the column lies beyond ColumnPulse.
std::optional<int> PulseAtMarker(const WorkingState& state, double markerOffsetTwips);

// Redraws the signal view from the SampleBuffer position `start` (0: 80 samples before the pulse
// under the marker), upside down when `invert`. Returns Picture3's Tag after the call: the text
// of the start found at the marker, empty when the marker has no pulse to look up, otherwise
// `tag` unchanged.
std::string DrawSignal(ChartCanvas& picture3, const WorkingState& state, double start,
                       double markerOffsetTwips, bool invert, const std::string& tag);

// Redraws the pulse view from the pulse `first` (0: the pulse under the marker) and lays the grid
// kept in `pcttmp2` over the bars by AND. Draws nothing, and does not clear, before an analysis
// has produced at least 51 pulse entries.
void DrawPulseBars(ChartCanvas& pct4, const ChartCanvas& pcttmp2, const WorkingState& state,
                   int first, double markerOffsetTwips);

}  // namespace torqvista
