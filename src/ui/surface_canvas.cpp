/*
 * Adapts the core's ChartCanvas interface to a DrawingSurface held by reference, so the surface
 * must outlive the canvas. Each drawing, colour and scale call is forwarded one for one to the
 * surface. Text is converted from UTF-8 to QString on the way. A block copy reaches another
 * canvas's surface only when that canvas is also a SurfaceCanvas. ButtonBits converts Qt's button
 * flags into the core's mouse-button bits.
 */
#include "ui/surface_canvas.h"

#include <QString>

#include "analysis/mouse_buttons.h"

namespace torqvista {

void SurfaceCanvas::SetScaleMode(ScaleMode mode) { surface_.setScaleMode(mode); }
ScaleMode SurfaceCanvas::GetScaleMode() const { return surface_.scaleMode(); }
double SurfaceCanvas::ScaleWidth() const { return surface_.scaleWidth(); }
double SurfaceCanvas::ScaleHeight() const { return surface_.scaleHeight(); }
double SurfaceCanvas::OuterWidthTwips() const { return surface_.outerWidthTwips(); }
double SurfaceCanvas::OuterHeightTwips() const { return surface_.outerHeightTwips(); }

void SurfaceCanvas::SetBackColor(std::uint32_t color) { surface_.setBackColor(color); }
void SurfaceCanvas::SetForeColor(std::uint32_t color) { surface_.setForeColor(color); }
void SurfaceCanvas::SetLinePattern(LinePattern pattern) { surface_.setLinePattern(pattern); }
void SurfaceCanvas::SetFontBold(bool bold) { surface_.setFontBold(bold); }

void SurfaceCanvas::Clear() { surface_.clear(); }

void SurfaceCanvas::Line(double x1, double y1, double x2, double y2, std::uint32_t color) {
    surface_.line(x1, y1, x2, y2, color);
}

void SurfaceCanvas::LineTo(double x, double y, std::uint32_t color) {
    surface_.lineTo(x, y, color);
}

void SurfaceCanvas::FilledBox(double x1, double y1, double x2, double y2, std::uint32_t color) {
    surface_.filledBox(x1, y1, x2, y2, color);
}

void SurfaceCanvas::Point(double x, double y) { surface_.point(x, y); }

// QString::fromStdString reads the bytes as UTF-8, so text in another encoding must be converted
// before it reaches here.
void SurfaceCanvas::TextOut(int x, int y, const std::string& text) {
    surface_.textOut(x, y, QString::fromStdString(text));
}

void SurfaceCanvas::BlockCopy(const ChartCanvas& source, std::int64_t width, std::int64_t height,
                              std::uint32_t operation) {
    // The cast gives null for any other canvas type, and the copy is then skipped without an
    // error.
    const auto* other = dynamic_cast<const SurfaceCanvas*>(&source);
    if (other == nullptr) return;
    surface_.blockCopy(other->surface_, width, height, operation);
}

// Buttons other than left, right and middle are dropped. For example, left and middle held
// together give kLeftButton | kMiddleButton.
int ButtonBits(Qt::MouseButtons buttons) {
    int bits = 0;
    if (buttons & Qt::LeftButton) bits |= kLeftButton;
    if (buttons & Qt::RightButton) bits |= kRightButton;
    if (buttons & Qt::MiddleButton) bits |= kMiddleButton;
    return bits;
}

}  // namespace torqvista
