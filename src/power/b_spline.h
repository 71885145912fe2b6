#pragma once
// B-spline smoothing of the sampled speed points: a clamped curve of a given order (degree + 1)
// over an open uniform knot vector, evaluated at evenly spaced parameters. The curve starts at
// the first point and ends at the last.

#include <vector>

#include "base/chart_point.h"

namespace torqvista {

// Fills every element of `curve` (its size fixes the number of evaluated points, at least 2):
// the first and last are the first and last control points, the others the curve at the
// parameters i / m * (n - order + 2). Orders below 2 give (0, 0) for the inner points.
void BSplineCurve(const std::vector<ChartPoint>& controlPoints, int order,
                  std::vector<ChartPoint>& curve);

// The same with the inner points shared among at most `threads` threads (1: this thread only).
// Each point is computed whole by one thread, so the result is the same bits for any count.
void BSplineCurve(const std::vector<ChartPoint>& controlPoints, int order,
                  std::vector<ChartPoint>& curve, unsigned threads);

// The basis values of order `order` at parameter t for control points 0..n: `basis` is
// re-created with n + 2 entries (the last stays 0).
void BSplineBasis(int n, double t, int order, std::vector<double>& basis);

}  // namespace torqvista
