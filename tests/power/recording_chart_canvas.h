/*
 * A test double for ChartCanvas. Drawing calls append to public vectors, while setters only update
 * the public state fields that later calls copy into their records. Clear, also reached through
 * SetBackColor, empties lines and texts but never backColors.
 */
#pragma once
// A ChartCanvas that records what is drawn on it, with the scale, line pattern, text colour and
// boldness in force at each call, for checks at the coordinates the drawing rules give.

#include <cstdint>
#include <string>
#include <vector>

#include "base/chart_canvas.h"

namespace torqvista::test {

class RecordingChartCanvas : public ChartCanvas {
  public:
    struct LineCall {
        double x1, y1, x2, y2;
        std::uint32_t color;
        ScaleMode scale;
        LinePattern pattern;
    };
    struct TextCall {
        int x, y;
        std::string text;
        std::uint32_t color;
        bool bold;
    };

    RecordingChartCanvas(double outerWidthTwips, double outerHeightTwips)
        : width_(outerWidthTwips), height_(outerHeightTwips) {}

    std::vector<LineCall> lines;
    std::vector<TextCall> texts;
    std::vector<std::uint32_t> backColors;  // every SetBackColor, which clears
    ScaleMode scale = ScaleMode::Pixels;
    LinePattern pattern = LinePattern::Solid;
    std::uint32_t foreColor = 0;
    bool bold = false;

    // Returns copies of the lines drawn in one colour, in drawing order; a colour that was never
    // used gives an empty vector.
    std::vector<LineCall> LinesIn(std::uint32_t color) const {
        std::vector<LineCall> found;
        for (const auto& l : lines)
            if (l.color == color) found.push_back(l);
        return found;
    }

    void SetScaleMode(ScaleMode mode) override { scale = mode; }
    ScaleMode GetScaleMode() const override { return scale; }
    // Outside twips mode the size is divided by 15 twips per pixel, so 4125 twips read as 275.
    double ScaleWidth() const override { return scale == ScaleMode::Twips ? width_ : width_ / 15; }
    double ScaleHeight() const override {
        return scale == ScaleMode::Twips ? height_ : height_ / 15;
    }
    double OuterWidthTwips() const override { return width_; }
    double OuterHeightTwips() const override { return height_; }
    // Because of this clear, only the drawing made since the last background change stays
    // recorded.
    void SetBackColor(std::uint32_t color) override {
        backColors.push_back(color);
        Clear();
    }
    void SetForeColor(std::uint32_t color) override { foreColor = color; }
    void SetLinePattern(LinePattern p) override { pattern = p; }
    void SetFontBold(bool b) override { bold = b; }
    void Clear() override {
        lines.clear();
        texts.clear();
    }
    void Line(double x1, double y1, double x2, double y2, std::uint32_t color) override {
        // Each record keeps the scale and pattern set before the call; later setters do not change
        // it.
        lines.push_back({x1, y1, x2, y2, color, scale, pattern});
    }
    // Drawing calls the tests do not inspect are only counted, never recorded.
    void LineTo(double, double, std::uint32_t) override { ++unexpectedCalls; }
    void FilledBox(double, double, double, double, std::uint32_t) override { ++unexpectedCalls; }
    void Point(double, double) override { ++unexpectedCalls; }
    void TextOut(int x, int y, const std::string& text) override {
        // Each record keeps the ForeColor and FontBold in force at the time of the call.
        texts.push_back({x, y, text, foreColor, bold});
    }
    void BlockCopy(const ChartCanvas&, std::int64_t, std::int64_t, std::uint32_t) override {
        ++unexpectedCalls;
    }

    int unexpectedCalls = 0;

  private:
    // Outer size in twips, fixed at construction.
    double width_;
    double height_;
};

}  // namespace torqvista::test
