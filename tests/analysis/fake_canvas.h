/*
 * Each drawing override first appends a Call to the log, then paints the raster using the state
 * they share: the current scale mode, line pattern, fore and back colours and the pen position.
 * Coordinates pass through ToDevicePixel in the current scale mode. If any of them fails to
 * convert, nothing is painted, but the call stays in the log. Setting the back colour or clearing
 * refills the whole raster and moves the pen back to the origin. BlockCopy copies pixels only from
 * another FakeCanvas.
 */
#pragma once
// A chart canvas for tests: records every call and draws into a small raster of 0x00BBGGRR
// pixels by the same scale and line rules as the drawing surface, so a plan can be checked both
// by what it called and by the pixels at the coordinates the drawing rules give.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/chart_canvas.h"
#include "base/surface_geometry.h"

namespace torqvista {

class FakeCanvas : public ChartCanvas {
  public:
    // There is one value per overridden entry point, and CallsOf filters the log by it.
    enum class Op {
        Scale,
        BackColor,
        ForeColor,
        Pattern,
        Bold,
        Clear,
        Line,
        LineTo,
        FilledBox,
        Point,
        Text,
        Copy
    };
    // The fields are shared among the kinds of call. Line, LineTo and FilledBox use both points,
    // Point and Text use only x1 and y1, and Copy stores its width and height in x1 and y1.
    struct Call {
        Op op;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::uint32_t color =
            0;  // colour, scale (0 twips, 1 pixels), pattern, bold or copy operation
        std::string text;
        // This pointer is set only for Copy and does not own the source canvas.
        const ChartCanvas* source = nullptr;
    };

    // Outer size in pixels; the client area lies `border` pixels inside it.
    FakeCanvas(int outerWidth, int outerHeight, int border = 0)
        : outerWidth_(outerWidth),
          outerHeight_(outerHeight),
          width_(outerWidth - 2 * border),
          height_(outerHeight - 2 * border),
          pixels_(static_cast<std::size_t>(width_ * height_), 0x00FFFFFFu) {}

    // The log is public so tests can read or clear it, and calls are appended in the order they
    // were made.
    std::vector<Call> calls;

    std::vector<Call> CallsOf(Op op) const {
        std::vector<Call> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [op](const Call& c) { return c.op == op; });
        return out;
    }
    // Pixels are stored row by row with a stride of width_. There is no bounds check, so x must
    // lie in [0, Width()) and y in [0, Height()).
    std::uint32_t Pixel(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y * width_ + x)];
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t BackColor() const { return back_; }
    std::uint32_t ForeColor() const { return fore_; }
    LinePattern Pattern() const { return pattern_; }
    bool Bold() const { return bold_; }

    void SetScaleMode(ScaleMode mode) override {
        scale_ = mode;
        // Coordinates passed after this call are read in the new mode.
        Record(Op::Scale, 0, 0, 0, 0, mode == ScaleMode::Twips ? 0u : 1u);
    }
    ScaleMode GetScaleMode() const override { return scale_; }
    // The client width in pixels is converted to the current units, so in twips mode it is width_
    // times kTwipsPerPixel.
    double ScaleWidth() const override { return FromDevicePixels(width_, scale_); }
    double ScaleHeight() const override { return FromDevicePixels(height_, scale_); }
    // The outer size includes the border, so it exceeds ScaleWidth by 2 * border pixels when that
    // is in twips.
    double OuterWidthTwips() const override { return outerWidth_ * kTwipsPerPixel; }
    double OuterHeightTwips() const override { return outerHeight_ * kTwipsPerPixel; }

    void SetBackColor(std::uint32_t color) override {
        Record(Op::BackColor, 0, 0, 0, 0, color);
        back_ = color;
        // As on the drawing surface, a new back colour erases everything drawn so far.
        Fill();
    }
    void SetForeColor(std::uint32_t color) override {
        Record(Op::ForeColor, 0, 0, 0, 0, color);
        fore_ = color;
    }
    void SetLinePattern(LinePattern pattern) override {
        Record(Op::Pattern, 0, 0, 0, 0, pattern == LinePattern::Solid ? 0u : 1u);
        pattern_ = pattern;
    }
    void SetFontBold(bool bold) override {
        Record(Op::Bold, 0, 0, 0, 0, bold ? 1u : 0u);
        bold_ = bold;
    }
    void Clear() override {
        Record(Op::Clear);
        Fill();
    }
    void Line(double x1, double y1, double x2, double y2, std::uint32_t color) override {
        Record(Op::Line, x1, y1, x2, y2, color);
        Draw(x1, y1, x2, y2, color);
    }
    void LineTo(double x, double y, std::uint32_t color) override {
        // The line starts at the pen position left by the last Line, LineTo, FilledBox, Point or
        // fill.
        Record(Op::LineTo, curX_, curY_, x, y, color);
        Draw(curX_, curY_, x, y, color);
    }
    void FilledBox(double x1, double y1, double x2, double y2, std::uint32_t color) override {
        Record(Op::FilledBox, x1, y1, x2, y2, color);
        const auto a = ToDevicePixel(x1, scale_), b = ToDevicePixel(y1, scale_);
        const auto c = ToDevicePixel(x2, scale_), d = ToDevicePixel(y2, scale_);
        // When conversion fails, the pen position is also left unchanged.
        if (!a || !b || !c || !d) return;
        // The corners may come in any order, and both are included; the box is clipped to the
        // client area. For example, (2,3) to (0,1) fills x from 0 to 2 and y from 1 to 3, which is
        // nine pixels.
        for (std::int64_t y = std::max<std::int64_t>(0, std::min(*b, *d));
             y <= std::min<std::int64_t>(height_ - 1, std::max(*b, *d)); ++y) {
            for (std::int64_t x = std::max<std::int64_t>(0, std::min(*a, *c));
                 x <= std::min<std::int64_t>(width_ - 1, std::max(*a, *c)); ++x) {
                Set(static_cast<int>(x), static_cast<int>(y), color);
            }
        }
        // The pen moves to the second corner even when the box lies wholly outside the raster.
        curX_ = x2;
        curY_ = y2;
    }
    void Point(double x, double y) override {
        Record(Op::Point, x, y, 0, 0, fore_);
        const auto px = ToDevicePixel(x, scale_), py = ToDevicePixel(y, scale_);
        if (!px || !py) return;
        // Points outside the raster are logged but not painted.
        if (*px >= 0 && *py >= 0 && *px < width_ && *py < height_)
            Set(static_cast<int>(*px), static_cast<int>(*py), fore_);
        curX_ = x;
        curY_ = y;
    }
    void TextOut(int x, int y, const std::string& text) override {
        // Text paints no pixels, so tests check it through the log alone.
        Record(Op::Text, double(x), double(y), 0, 0, fore_, text);
    }
    void BlockCopy(const ChartCanvas& source, std::int64_t width, std::int64_t height,
                   std::uint32_t operation) override {
        Record(Op::Copy, double(width), double(height), 0, 0, operation, {}, &source);
        const auto* other = dynamic_cast<const FakeCanvas*>(&source);
        // A copy from any other kind of canvas is only logged.
        if (other == nullptr) return;
        const int w = BlitExtent(width, other->width_, width_);
        const int h = BlitExtent(height, other->height_, height_);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t s = other->Pixel(x, y);
                // With kSrcAnd a pixel keeps only the bits set in both images, so 0x00FFFFFF &
                // 0x000000FF gives 0x000000FF. Any other operation copies the source pixel as it
                // is.
                Set(x, y, operation == kSrcAnd ? (Pixel(x, y) & s) : s);
            }
        }
    }

  private:
    void Record(Op op, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0,
                std::uint32_t color = 0, std::string text = {},
                const ChartCanvas* source = nullptr) {
        Call call;
        call.op = op;
        call.x1 = x1;
        call.y1 = y1;
        call.x2 = x2;
        call.y2 = y2;
        call.color = color;
        call.text = std::move(text);
        call.source = source;
        calls.push_back(std::move(call));
    }
    void Set(int x, int y, std::uint32_t color) {
        // Set has no bounds check; each caller clips before calling it.
        pixels_[static_cast<std::size_t>(y * width_ + x)] = color;
    }
    void Fill() {
        std::fill(pixels_.begin(), pixels_.end(), back_);
        curX_ = curY_ = 0;
    }
    void Draw(double x1, double y1, double x2, double y2, std::uint32_t color) {
        const auto a = ToDevicePixel(x1, scale_), b = ToDevicePixel(y1, scale_);
        const auto c = ToDevicePixel(x2, scale_), d = ToDevicePixel(y2, scale_);
        if (!a || !b || !c || !d) return;
        // RasteriseLine is given the raster size and the current pattern, and it calls back once
        // for each pixel to paint.
        RasteriseLine(*a, *b, *c, *d, width_, height_, pattern_,
                      [&](int x, int y) { Set(x, y, color); });
        // The pen moves only when all four coordinates converted.
        curX_ = x2;
        curY_ = y2;
    }

    int outerWidth_;
    int outerHeight_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    // A new canvas draws in twips, with a solid pattern, black ink on a white background and a
    // bold-free font.
    ScaleMode scale_ = ScaleMode::Twips;
    LinePattern pattern_ = LinePattern::Solid;
    std::uint32_t back_ = 0x00FFFFFFu;
    std::uint32_t fore_ = 0;
    bool bold_ = false;
    double curX_ = 0;
    double curY_ = 0;
};

}  // namespace torqvista
