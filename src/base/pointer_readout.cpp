/*
 * Places the text box that follows the pointer on a chart and supplies the values it shows.
 * PlaceReadout sizes the box from the measured lines and tries six positions: either side of the
 * guide, at the top, bottom and middle. It keeps the one the fewest curve segments meet, with
 * overlap of a kept-clear rectangle weighed heavier than all segments. CurveCrossings counts those
 * segments with the clipping test.
 */
#include "base/pointer_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace torqvista {
namespace {

// Whether the segment a–b meets the rectangle [x0, x1] × [y0, y1] (Liang–Barsky clipping).
bool SegmentMeets(ChartPoint a, ChartPoint b, double x0, double y0, double x1, double y1) {
    // t0 and t1 bound the inside part of the segment as a fraction from a to b; entry edges raise
    // t0, exit edges lower t1, and an empty range is a miss. When a equals b every p is zero, so
    // this becomes a point-in-rectangle test.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

int CurveCrossings(const PixelRect& rect, const std::vector<std::vector<ChartPoint>>& curves) {
    const double x0 = rect.left;
    const double y0 = rect.top;
    // Inclusive pixel bounds: left 10 with width 5 covers x 10 to 14.
    const double x1 = rect.left + rect.width - 1;
    const double y1 = rect.top + rect.height - 1;
    int count = 0;
    for (const auto& curve : curves) {
        // A one-point curve counts when its point lies inside; any segment that touches the box
        // counts once.
        if (curve.size() == 1 && SegmentMeets(curve[0], curve[0], x0, y0, x1, y1)) ++count;
        for (std::size_t i = 1; i < curve.size(); ++i) {
            if (SegmentMeets(curve[i - 1], curve[i], x0, y0, x1, y1)) ++count;
        }
    }
    return count;
}

// Weighs more than every curve segment a chart holds.
constexpr int kCoversWhatIsKeptClear = 1 << 24;

PointerReadout PlaceReadout(int guideX, std::vector<ReadoutLine> lines, const TextMeasure& measure,
                            const ReadoutArea& area,
                            const std::vector<std::vector<ChartPoint>>& curves,
                            const std::vector<PixelRect>& keepClear) {
    PointerReadout r;
    r.guideX = guideX;
    r.lineHeight = measure.lineHeight;
    r.padding = kReadoutPadding;
    int textWidth = 0;
    for (const ReadoutLine& line : lines) textWidth = std::max(textWidth, measure.width(line.text));
    r.box.width = textWidth + 2 * kReadoutPadding;
    r.box.height = static_cast<int>(lines.size()) * measure.lineHeight + 2 * kReadoutPadding;
    r.lines = std::move(lines);

    // Right of the guide unless the box would run past the right edge there.
    const int right = guideX + 1 + kReadoutGap;
    const int left = guideX - kReadoutGap - r.box.width;
    const bool rightFits = right + r.box.width <= area.width;
    // The preferred side is tried first and wins ties, since only a strictly smaller count
    // replaces the kept box.
    const int sides[] = {rightFits ? right : left, rightFits ? left : right};
    const int top = area.topMargin;
    const int bottom = area.height - area.bottomMargin - r.box.height;
    const int heights[] = {top, bottom, (top + bottom) / 2};

    int fewest = std::numeric_limits<int>::max();
    for (int y : heights) {
        for (int x : sides) {
            // A box wider than the area, or with a negative y, is pinned at 0.
            PixelRect candidate{std::clamp(x, 0, std::max(0, area.width - r.box.width)),
                                std::max(0, y), r.box.width, r.box.height};
            int crossings = CurveCrossings(candidate, curves);
            for (const PixelRect& k : keepClear) {
                // Edges are half-open, so merely touching a kept-clear rectangle is no overlap.
                const bool apart = candidate.left + candidate.width <= k.left ||
                                   k.left + k.width <= candidate.left ||
                                   candidate.top + candidate.height <= k.top ||
                                   k.top + k.height <= candidate.top;
                if (!apart) crossings += kCoversWhatIsKeptClear;
            }
            if (crossings < fewest) {
                fewest = crossings;
                r.box = candidate;
            }
            if (crossings == 0) return r;
        }
    }
    return r;
}

std::optional<double> InterpolateAt(const std::vector<float>& xs, const std::vector<float>& ys,
                                    double x) {
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n == 0 || !std::isfinite(x)) return std::nullopt;
    if (n == 1) return xs[0] == x ? std::optional<double>(ys[0]) : std::nullopt;
    // The first segment that holds x: a curve that turns back on itself reads its first pass.
    for (std::size_t i = 1; i < n; ++i) {
        const double a = xs[i - 1];
        const double b = xs[i];
        if (x < std::min(a, b) || x > std::max(a, b)) continue;
        if (a == b) return ys[i - 1];
        // E.g. xs {0, 10}, ys {0, 5} and x 4 give t 0.4 and 2; an x outside every segment gives
        // nullopt.
        const double t = (x - a) / (b - a);
        return ys[i - 1] + t * (static_cast<double>(ys[i]) - ys[i - 1]);
    }
    return std::nullopt;
}

std::string FixedText(double value, int decimals, char decimalSeparator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // "-0" and "-0.0" read as a plain zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

}  // namespace torqvista
