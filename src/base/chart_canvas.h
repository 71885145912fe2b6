#pragma once
// What a chart's drawing needs from a picture box, free of any window toolkit. The drawing
// surface widget implements it; the plans of what each chart draws (grids, signal, pulse bars,
// curves) are written against it and tested with a recording fake. Coordinates are in the
// current scale (twips or pixels), relative to the client area, y downwards; colours are
// 0x00BBGGRR.

#include <cstdint>
#include <string>

#include "base/surface_geometry.h"

namespace torqvista {

class ChartCanvas {
  public:
    virtual ~ChartCanvas() = default;

    virtual void SetScaleMode(ScaleMode mode) = 0;
    virtual ScaleMode GetScaleMode() const = 0;
    // The client area in the current scale, and the outer box (border included) in twips.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual double OuterWidthTwips() const = 0;
    virtual double OuterHeightTwips() const = 0;

    // Setting the background colour clears the picture.
    virtual void SetBackColor(std::uint32_t color) = 0;
    virtual void SetForeColor(std::uint32_t color) = 0;
    virtual void SetLinePattern(LinePattern pattern) = 0;
    // Bold or regular face of the box's font for the following text output; it stays set.
    virtual void SetFontBold(bool bold) = 0;

    // Fills the picture with the background colour; the current position becomes (0, 0).
    virtual void Clear() = 0;
    virtual void Line(double x1, double y1, double x2, double y2, std::uint32_t color) = 0;
    // From the current position; the end point becomes the current position.
    virtual void LineTo(double x, double y, std::uint32_t color) = 0;
    virtual void FilledBox(double x1, double y1, double x2, double y2, std::uint32_t color) = 0;
    // A dot in the text colour; it becomes the current position.
    virtual void Point(double x, double y) = 0;
    // Text (UTF-8) with its top-left corner at the device pixel (x, y), in the text colour.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Copies `source`'s picture onto this one from the top-left corners (kSrcCopy or kSrcAnd),
    // cut to both pictures.
    virtual void BlockCopy(const ChartCanvas& source, std::int64_t width, std::int64_t height,
                           std::uint32_t operation) = 0;
};

}  // namespace torqvista
