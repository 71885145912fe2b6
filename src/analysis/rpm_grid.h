#pragma once
// The speed grids of the speed chart `pct` and the pulse view `pct4`.
//
// It leaves `pct` in the pixel scale with solid lines and its text colour light grey (the colour
// of the curve's first dot).

#include "base/chart_canvas.h"

namespace torqvista {

// Clears both pictures and draws one labelled line per 1000 rpm up to `ceiling`: dotted light grey
// on `pct` (drawn in twips), solid grey on `pct4` (twips). A ceiling of 1000 gives one line, on
// the top edge.
void DrawRpmGrid(ChartCanvas& pct, ChartCanvas& pct4, double ceiling);

// The speed chart's part alone: clears `pct` and draws its dotted lines and labels, leaving it
// in the pixel scale with solid lines.
void DrawSpeedChartGrid(ChartCanvas& pct, double ceiling);

// At most this many lines per picture: a ceiling far beyond any engine would otherwise keep the
// loop running for ever while every line lands on the same few pixels.
inline constexpr int kMaxSpeedGridLines = 10000;

}  // namespace torqvista
