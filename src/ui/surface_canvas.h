#pragma once
// The chart canvas over a drawing surface widget: what the core's chart plans draw lands in the
// surface's persistent picture.
//
// How the window uses it: one SurfaceCanvas per picture box, living as long as the box
// (SurfaceCanvas pctCanvas{*pct};), passed to the plans (DrawRpmGrid, DrawSignal, ...). A block
// copy takes another SurfaceCanvas as its source. ButtonBits turns the surface's mouse signals'
// buttons into the bits the chart handlers take.

#include <Qt>

#include "base/chart_canvas.h"
#include "ui/drawing_surface.h"

namespace torqvista {

class SurfaceCanvas final : public ChartCanvas {
  public:
    explicit SurfaceCanvas(DrawingSurface& surface) : surface_(surface) {}

    DrawingSurface& surface() const { return surface_; }

    void SetScaleMode(ScaleMode mode) override;
    ScaleMode GetScaleMode() const override;
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double OuterWidthTwips() const override;
    double OuterHeightTwips() const override;

    void SetBackColor(std::uint32_t color) override;
    void SetForeColor(std::uint32_t color) override;
    void SetLinePattern(LinePattern pattern) override;
    void SetFontBold(bool bold) override;

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, std::uint32_t color) override;
    void LineTo(double x, double y, std::uint32_t color) override;
    void FilledBox(double x1, double y1, double x2, double y2, std::uint32_t color) override;
    void Point(double x, double y) override;
    void TextOut(int x, int y, const std::string& text) override;
    // A source that is not a SurfaceCanvas copies nothing.
    void BlockCopy(const ChartCanvas& source, std::int64_t width, std::int64_t height,
                   std::uint32_t operation) override;

  private:
    DrawingSurface& surface_;
};

// Qt's mouse buttons as kLeftButton | kRightButton | kMiddleButton (analysis/mouse_buttons.h).
int ButtonBits(Qt::MouseButtons buttons);

}  // namespace torqvista
