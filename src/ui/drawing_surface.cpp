/*
 * Keeps a client-area QImage that every drawing call writes into and that paintEvent copies onto
 * the widget, after the optional two-ring sunken border and before any pointer readout. Drawing
 * calls turn scale coordinates into device pixels with ToDevicePixel. They give up on a colour
 * DecodeColor rejects or on an unusable coordinate, otherwise move the current position and
 * schedule a repaint. syncImage runs in each drawing call and on resize and paint, so the picture
 * is refitted to the client size before it is used. Mouse, wheel and leave input become signals
 * carrying positions in the current scale.
 */
#include "ui/drawing_surface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <span>

#include "base/bmp_encoder.h"
#include "base/colors.h"
#include "base/file_io.h"
#include "ui/edge_ring.h"

namespace torqvista {
namespace {

// The colour as a 32-bit ARGB pixel for the image, or nullopt when DecodeColor rejects it, which
// the drawing calls treat as draw nothing.
std::optional<std::uint32_t> Argb(std::uint32_t color) {
    const auto rgb = DecodeColor(color);
    if (!rgb) return std::nullopt;
    return rgb->Argb();
}

// Unlike Argb, an undecodable colour becomes black instead of failing, for painter pens and fills.
QColor ToQColor(std::uint32_t color) {
    const auto rgb = DecodeColor(color);
    return rgb ? QColor(rgb->r, rgb->g, rgb->b) : QColor(Qt::black);
}

}  // namespace

DrawingSurface::DrawingSurface(QWidget* parent)
    : QWidget(parent),
      backColor_(SystemColor(kColorButtonFace)),
      foreColor_(SystemColor(kColorButtonText)) {
    // paintEvent covers every pixel (the two one-pixel rings fill the border, the image the rest),
    // so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held are reported too: a drag ends at the first of them.
    setMouseTracking(true);
    // Creates the picture at the starting size, filled with the background colour.
    syncImage();
}

void DrawingSurface::setBorder(bool border) {
    if (border_ == border) return;
    border_ = border;
    // The client area changes by 2*kBorderWidth in each direction, e.g. a 100x60 widget's client
    // goes from 100x60 to 96x56, so the picture is refitted.
    syncImage();
    update();
}

void DrawingSurface::setGeometryTwips(int left, int top, int width, int height) {
    // Each value is divided separately with integer division, so remainders below one pixel are
    // dropped.
    setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                height / kTwipsPerPixel);
}

QSize DrawingSurface::clientSize() const {
    // Clamped at zero so a widget smaller than its border gives an empty picture, not a negative
    // size.
    const int inset = 2 * clientOffset();
    return QSize(std::max(0, width() - inset), std::max(0, height() - inset));
}

double DrawingSurface::scaleWidth() const { return FromDevicePixels(clientSize().width(), scale_); }

double DrawingSurface::scaleHeight() const {
    return FromDevicePixels(clientSize().height(), scale_);
}

void DrawingSurface::syncImage() const {
    const QSize size = clientSize();
    if (image_.size() == size) return;
    // The picture keeps what was drawn; an area that grows takes the background colour.
    QImage grown(size, QImage::Format_RGB32);
    // Falls back to opaque black when the background colour does not decode.
    grown.fill(QColor::fromRgb(Argb(backColor_).value_or(0xFF000000u)));
    // A null picture (the first call, or a zero-sized client area) has nothing to keep.
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(grown);
}

void DrawingSurface::setBackColor(std::uint32_t color) {
    // An undecodable value is refused here, so the stored colour and the picture stay unchanged.
    if (!DecodeColor(color)) return;
    backColor_ = color;
    clear();
}

void DrawingSurface::setForeColor(std::uint32_t color) {
    if (!DecodeColor(color)) return;
    foreColor_ = color;
}

void DrawingSurface::setFontBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void DrawingSurface::clear() {
    syncImage();
    // syncImage runs first so the fill covers the current client size.
    image_.fill(QColor::fromRgb(Argb(backColor_).value_or(0xFF000000u)));
    current_ = QPointF(0, 0);
    update();
}

bool DrawingSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t argb) {
    const auto dx1 = ToDevicePixel(x1, scale_);
    const auto dy1 = ToDevicePixel(y1, scale_);
    const auto dx2 = ToDevicePixel(x2, scale_);
    const auto dy2 = ToDevicePixel(y2, scale_);
    syncImage();
    // A coordinate ToDevicePixel refuses fails the whole line; callers then keep the current
    // position.
    if (!dx1 || !dy1 || !dx2 || !dy2) return false;
    // An empty client area has no pixels, but the line still counts as drawn so the current
    // position moves.
    if (image_.isNull()) return true;
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    // bytesPerLine counts bytes and each RGB32 pixel is four bytes, so this is the row length in
    // pixels for the callback's index.
    const qsizetype stride = image_.bytesPerLine() / 4;
    RasteriseLine(*dx1, *dy1, *dx2, *dy2, image_.width(), image_.height(), pattern_,
                  [&](int x, int y) { bits[y * stride + x] = argb; });
    return true;
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, std::uint32_t color) {
    const auto argb = Argb(color);
    // A refused colour or coordinate leaves the current position where it was.
    if (!argb || !drawLine(x1, y1, x2, y2, *argb)) return;
    current_ = QPointF(x2, y2);
    update();
}

void DrawingSurface::lineTo(double x2, double y2, std::uint32_t color) {
    // Starts where the last successful drawing call, clear or setCurrentPosition left the current
    // position.
    line(current_.x(), current_.y(), x2, y2, color);
}

void DrawingSurface::box(double x1, double y1, double x2, double y2, std::uint32_t color) {
    const auto argb = Argb(color);
    // All four corners are checked before any side is drawn, so a bad coordinate never leaves a
    // partial outline.
    if (!argb || !ToDevicePixel(x1, scale_) || !ToDevicePixel(y1, scale_) ||
        !ToDevicePixel(x2, scale_) || !ToDevicePixel(y2, scale_)) {
        return;
    }
    // Each side ends on the pixel where the next one starts, so all four corner pixels are drawn.
    drawLine(x1, y1, x2, y1, *argb);
    drawLine(x2, y1, x2, y2, *argb);
    drawLine(x2, y2, x1, y2, *argb);
    drawLine(x1, y2, x1, y1, *argb);
    current_ = QPointF(x2, y2);
    update();
}

void DrawingSurface::filledBox(double x1, double y1, double x2, double y2, std::uint32_t color) {
    const auto argb = Argb(color);
    const auto dx1 = ToDevicePixel(x1, scale_);
    const auto dy1 = ToDevicePixel(y1, scale_);
    const auto dx2 = ToDevicePixel(x2, scale_);
    const auto dy2 = ToDevicePixel(y2, scale_);
    if (!argb || !dx1 || !dy1 || !dx2 || !dy2) return;
    syncImage();
    // Corners may come in either order and are clamped to the picture, in 64-bit so large device
    // values cannot overflow. On a 100x50 picture dx1 = -10, dx2 = 20 fills columns 0 to 20, while
    // dx1 = 150, dx2 = 200 gives left 150 > right 99 and the loop never runs.
    const std::int64_t left = std::max<std::int64_t>(std::min(*dx1, *dx2), 0);
    const std::int64_t right = std::min<std::int64_t>(std::max(*dx1, *dx2), image_.width() - 1);
    const std::int64_t top = std::max<std::int64_t>(std::min(*dy1, *dy2), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(*dy1, *dy2), image_.height() - 1);
    // Wholly beside the picture: nothing to fill.
    for (std::int64_t y = top; left <= right && y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
        // The end pointer is right + 1, so both corner columns are filled.
        std::fill(row + left, row + right + 1, *argb);
    }
    current_ = QPointF(x2, y2);
    update();
}

void DrawingSurface::point(double x, double y) { point(x, y, foreColor_); }

void DrawingSurface::point(double x, double y, std::uint32_t color) {
    const auto argb = Argb(color);
    // A point is a zero-length line, so it goes through the same pattern and coordinate checks as
    // line.
    if (!argb || !drawLine(x, y, x, y, *argb)) return;
    current_ = QPointF(x, y);
    update();
}

void DrawingSurface::textOut(int x, int y, const QString& text) {
    syncImage();
    if (image_.isNull() || text.isEmpty()) return;
    // Measured once per font; changeEvent resets it when the font changes.
    if (!placement_) placement_ = MeasureTextPlacement(font());
    // Crisp glyphs in exactly the text colour, as the charts' bitwise-AND overlays expect.
    QPainter p(&image_);
    p.setPen(ToQColor(foreColor_));
    // The position is in device pixels whatever the scale; DrawCellText puts the baseline
    // placement.ascent below y.
    DrawCellText(p, QPoint(x, y), font(), *placement_, text);
    p.end();
    update();
}

bool DrawingSurface::blockCopy(const DrawingSurface& source, std::int64_t width,
                               std::int64_t height, std::uint32_t operation) {
    // Any other operation returns false before the picture is touched.
    if (operation != kSrcCopy && operation != kSrcAnd) return false;
    if (&source == this) return true;  // a picture copied or ANDed onto itself stays as it is
    syncImage();
    const QImage& from = source.image();
    // Width and height are cut to what both pictures hold.
    const int w = BlitExtent(width, from.width(), image_.width());
    const int h = BlitExtent(height, from.height(), image_.height());
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        if (operation == kSrcCopy) {
            std::copy(src, src + w, dst);
        } else {
            // AND works on whole 32-bit pixels; the opaque alpha bytes of both pictures stay 0xFF.
            for (int x = 0; x < w; ++x) dst[x] &= src[x];
        }
    }
    update();
    return true;
}

void DrawingSurface::refresh() {
    // repaint paints at once for a visible widget; a hidden one only gets an update scheduled.
    if (isVisible()) {
        repaint();
    } else {
        update();
    }
}

std::optional<FileError> DrawingSurface::saveBitmap(const std::filesystem::path& path) const {
    syncImage();
    // Rows of an RGB32 image hold exactly width*4 bytes, so width*height pixels lie in one run
    // from constBits.
    const std::string bytes =
        EncodeBmp24(image_.width(), image_.height(),
                    std::span(reinterpret_cast<const std::uint32_t*>(image_.constBits()),
                              static_cast<std::size_t>(image_.width()) *
                                  static_cast<std::size_t>(std::max(0, image_.height()))));
    // An empty encoding is reported as a write error naming the file, and nothing is written.
    if (bytes.empty())
        return FileError(kCannotWriteFile, path.string(),
                         MessageText{std::string(kEmptyPicture), {}});
    return WriteFileAtomically(path, bytes);
}

void DrawingSurface::paintEvent(QPaintEvent*) {
    syncImage();
    QPainter p(this);
    // The picture is drawn inside the border, offset by its width.
    const int o = clientOffset();
    if (border_) {
        // Sunken 3-D edge: shadow and dark shadow on the top and left, light on the other sides.
        const auto c = [](std::uint8_t index) { return ToQColor(SystemColor(index)); };
        DrawEdgeRing(p, rect(), c(kColorButtonShadow), c(kColorButtonHighlight));
        DrawEdgeRing(p, rect().adjusted(1, 1, -1, -1), c(kColor3dDarkShadow), c(kColor3dLight));
    }
    p.drawImage(o, o, image_);
    // The readout lies over the picture and never changes image_, so taking it away needs only a
    // repaint.
    if (readout_) paintReadout(p);
}

QFont DrawingSurface::readoutFont() const {
    QFont f = font();
    f.setBold(false);
    return f;
}

TextMeasure DrawingSurface::readoutMeasure() const {
    const QFontMetrics metrics(readoutFont());
    // The metrics are copied into the lambda so it stays usable after this call returns.
    return {[metrics](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text));
            },
            metrics.height()};
}

QRegion DrawingSurface::readoutRegion(const std::optional<PointerReadout>& readout) const {
    if (!readout) return {};
    const int o = clientOffset();
    // A one-pixel column for the guide down the client height, plus the box, both shifted by the
    // border offset into widget coordinates.
    QRegion region(readout->guideX + o, o, 1, clientSize().height());
    const PixelRect& b = readout->box;
    return region.united(QRect(b.left + o, b.top + o, b.width, b.height));
}

void DrawingSurface::setReadout(std::optional<PointerReadout> readout) {
    // Nothing shown and nothing to show: no repaint.
    if (!readout && !readout_) return;
    // The old area is repainted to wipe the previous guide and box, the new one to draw them.
    const QRegion changed = readoutRegion(readout_).united(readoutRegion(readout));
    readout_ = std::move(readout);
    update(changed);
}

void DrawingSurface::paintReadout(QPainter& p) const {
    const PointerReadout& r = *readout_;
    const int o = clientOffset();
    p.save();
    // Clipped to the client area so a box near the edge never paints over the border.
    p.setClipRect(QRect(QPoint(o, o), clientSize()));
    p.setPen(ToQColor(r.guideColor));
    p.drawLine(r.guideX + o, o, r.guideX + o, o + clientSize().height() - 1);
    const QRect box(r.box.left + o, r.box.top + o, r.box.width, r.box.height);
    p.fillRect(box, ToQColor(r.boxColor));
    p.setPen(ToQColor(r.borderColor));
    // A one-pixel pen's rectangle reaches one pixel past its right and bottom, so shrinking by one
    // keeps the border inside the filled box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const QFont f = readoutFont();
    p.setFont(f);
    const int ascent = QFontMetrics(f).ascent();
    // The first baseline lies the padding plus the font's ascent below the box top; each later
    // line lies lineHeight lower.
    int y = box.top() + r.padding + ascent;
    for (const ReadoutLine& line : r.lines) {
        p.setPen(ToQColor(line.color));
        p.drawText(box.left() + r.padding, y, QString::fromStdString(line.text));
        y += r.lineHeight;
    }
    // Undoes the clip, pen and font for anything painted after the readout.
    p.restore();
}

void DrawingSurface::leaveEvent(QEvent* event) {
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

// Content that still fits is kept; new area takes the background colour.
void DrawingSurface::resizeEvent(QResizeEvent*) { syncImage(); }

void DrawingSurface::changeEvent(QEvent* event) {
    // The cached placement belongs to the old font; the next textOut measures the new one.
    if (event->type() == QEvent::FontChange) placement_.reset();
    QWidget::changeEvent(event);
}

QPointF DrawingSurface::toScale(const QPointF& widgetPos) const {
    const double o = clientOffset();
    // Subtracting the border makes (0, 0) the client area's corner, so a press on the border gives
    // negative values.
    return QPointF(FromDevicePixels(widgetPos.x() - o, scale_),
                   FromDevicePixels(widgetPos.y() - o, scale_));
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    // Remembered so that a release counts as a click only after a press inside.
    if (event->button() == Qt::LeftButton) leftPressedInside_ = true;
    const QPointF at = toScale(event->position());
    emit mousePressed(event->button(), event->buttons(), at.x(), at.y());
}

void DrawingSurface::wheelEvent(QWheelEvent* event) {
    // Notches of 120 eighths of a degree; touch pads send fractions of one.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        // No vertical turn (such as a horizontal scroll) is ignored so the parent widget can take
        // the event.
        event->ignore();
        return;
    }
    const QPointF at = toScale(event->position());
    emit wheelTurned(steps, at.x(), at.y());
    event->accept();
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = toScale(event->position());
    emit mouseMoved(event->buttons(), at.x(), at.y());
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = toScale(event->position());
    emit mouseReleased(event->button(), event->buttons(), at.x(), at.y());
    if (event->button() == Qt::LeftButton) {
        // The release must lie inside the widget's rectangle too; the flag is cleared either way,
        // so the next click needs a new press.
        const bool click = leftPressedInside_ && rect().contains(event->position().toPoint());
        leftPressedInside_ = false;
        if (click) emit clicked();
    }
}

// mousePressEvent is not called here, so leftPressedInside_ stays false after the first release
// and the following release finds no press to complete.
void DrawingSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is reported as the double click alone; its release
    // comes as a release but makes no second click.
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace torqvista
