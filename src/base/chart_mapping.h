#pragma once
// Data-to-pixel mappings of the charts: a value on an axis that starts at one edge of the picture
// and reaches `top` at `extent`. Every chart maps through these two, with their order of
// operations, so the same value lands on the same pixel on every chart and in every test. A top of
// 0 or a result that is not a finite number fails (nullopt), and the caller skips that drawing
// step.

#include <cmath>
#include <optional>

namespace torqvista {

// Horizontal axis from the left edge: value × extent ÷ top.
inline std::optional<double> AxisFromLeft(double value, double top, double extent) {
    if (top == 0) return std::nullopt;
    const double x = value * extent / top;
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// Vertical axis from the bottom edge, y downwards: extent − extent ÷ top × value.
inline std::optional<double> AxisFromBottom(double value, double top, double extent) {
    if (top == 0) return std::nullopt;
    const double y = extent - extent / top * value;
    if (!std::isfinite(y)) return std::nullopt;
    return y;
}

}  // namespace torqvista
