#pragma once
// ChartCanvas over a DrawingSurface: what the charts planned in the core draw lands in the
// surface's persistent picture. The adapter holds no state of its own; the surface keeps the
// scale, colours, line pattern, font and current position.

#include "base/chart_canvas.h"
#include "ui/drawing_surface.h"

namespace torqvista {

class SurfaceCanvas : public ChartCanvas {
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
    // Copies only from another SurfaceCanvas; any other source is a failing step.
    void BlockCopy(const ChartCanvas& source, std::int64_t width, std::int64_t height,
                   std::uint32_t operation) override;

  private:
    DrawingSurface& surface_;
};

}  // namespace torqvista
