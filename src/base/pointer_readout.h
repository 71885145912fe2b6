#pragma once
// What a chart shows at the mouse pointer: a thin vertical guide through the pointer's column and
// a small box of values beside it. The plan is made here, free of any window toolkit; the drawing
// surface paints it over its kept picture, so the picture itself never changes and leaving the
// chart shows it exactly as it was.
//
// The box stands beside the guide (right of it, or left near the right edge) at the top, the
// bottom or the middle of the chart, at the first of these places that no curve crosses: it
// follows the pointer, where the eye is, and keeps off the curves it reads. Where every place is
// crossed, the one crossed least is taken.
//
// Coordinates are client pixels, y downwards; colours are 0x00BBGGRR.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/chart_point.h"

namespace torqvista {

struct ReadoutLine {
    std::string text;  // UTF-8
    std::uint32_t color = 0;
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PointerReadout {
    int guideX = 0;  // the guide's pixel column, the whole height of the chart
    std::uint32_t guideColor = 0x00808080;
    PixelRect box;  // filled with boxColor, outlined in borderColor
    std::uint32_t boxColor = 0x00FFFFFF;
    std::uint32_t borderColor = 0x00808080;
    // Top to bottom, the first one padding below the box's top, each one lineHeight below the
    // one before, padding right of the box's left edge.
    std::vector<ReadoutLine> lines;
    int lineHeight = 0;
    int padding = 0;
};

// How wide a text is and how tall a line, in pixels, in the font the surface paints it with.
struct TextMeasure {
    std::function<int(const std::string&)> width;
    int lineHeight = 0;
};

// Where the box may stand: the chart's client area, with a band at the top (texts drawn there)
// and at the bottom that it keeps clear of.
struct ReadoutArea {
    int width = 0;
    int height = 0;
    int topMargin = 0;
    int bottomMargin = 0;
};

// The pixels between the guide and the box, and between the box's edge and its texts.
inline constexpr int kReadoutGap = 6;
inline constexpr int kReadoutPadding = 3;

// Places the guide at `guideX` and the box of `lines` beside it, clear of the curves (polylines
// in client pixels) where it can be. A place that overlaps one of `keepClear` (a legend) is taken
// only when every place does.
PointerReadout PlaceReadout(int guideX, std::vector<ReadoutLine> lines, const TextMeasure& measure,
                            const ReadoutArea& area,
                            const std::vector<std::vector<ChartPoint>>& curves,
                            const std::vector<PixelRect>& keepClear = {});

// How many segments of the curves cross or touch the rectangle.
int CurveCrossings(const PixelRect& rect, const std::vector<std::vector<ChartPoint>>& curves);

// The value of ys at x, linear between the two neighbouring points of xs; nullopt outside the
// lowest and highest x (the curve says nothing there) or for arrays that hold no point.
std::optional<double> InterpolateAt(const std::vector<float>& xs, const std::vector<float>& ys,
                                    double x);

// A value with a fixed number of decimals and the given decimal separator ("-" for negatives).
std::string FixedText(double value, int decimals, char decimalSeparator);

}  // namespace torqvista
