#pragma once
// A picture box with a persistent picture: every drawing goes into an image of the client area,
// which is shown again whenever the box is painted. Charts and the grid draw only through it.
// Coordinates are relative to the client area, y downwards, in the current scale (twips or
// pixels); the widget's own geometry is the outer box, border included.

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/file_error.h"
#include "base/pointer_readout.h"
#include "base/surface_geometry.h"
#include "ui/fonts.h"

namespace torqvista {

class DrawingSurface : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBorderWidth = 2;

    explicit DrawingSurface(QWidget* parent = nullptr);

    // A sunken 2-pixel border around the client area.
    void setBorder(bool border);
    bool hasBorder() const { return border_; }

    // Places the outer box at a position and size given in twips of the container.
    void setGeometryTwips(int left, int top, int width, int height);
    // Outer size in twips, border included.
    int outerWidthTwips() const { return width() * kTwipsPerPixel; }
    int outerHeightTwips() const { return height() * kTwipsPerPixel; }

    void setScaleMode(ScaleMode mode) { scale_ = mode; }
    ScaleMode scaleMode() const { return scale_; }
    // The client area in the current scale.
    double scaleWidth() const;
    double scaleHeight() const;

    // Setting the background colour clears the picture. An invalid colour value changes nothing.
    void setBackColor(std::uint32_t color);
    std::uint32_t backColor() const { return backColor_; }
    // The text colour: points and text output use it.
    void setForeColor(std::uint32_t color);
    std::uint32_t foreColor() const { return foreColor_; }
    void setLinePattern(LinePattern pattern) { pattern_ = pattern; }
    LinePattern linePattern() const { return pattern_; }
    void setFontBold(bool bold);
    bool fontBold() const { return font().bold(); }

    // Fills the picture with the background colour; the current position becomes (0, 0).
    void clear();
    // A one-pixel line in the current pattern; the end point becomes the current position.
    // Drawing calls with a colour or coordinate that is no usable value draw nothing and keep the
    // current position (a failing step).
    void line(double x1, double y1, double x2, double y2, std::uint32_t color);
    // The same from the current position.
    void lineTo(double x2, double y2, std::uint32_t color);
    // The outline of the rectangle with these corners (both included), in the line pattern.
    void box(double x1, double y1, double x2, double y2, std::uint32_t color);
    // The rectangle with these corners outlined and filled in one colour.
    void filledBox(double x1, double y1, double x2, double y2, std::uint32_t color);
    // A dot in the text colour, or in the given one; it becomes the current position.
    void point(double x, double y);
    void point(double x, double y, std::uint32_t color);

    QPointF currentPosition() const { return current_; }
    void setCurrentPosition(double x, double y) { current_ = QPointF(x, y); }

    // Text whose top-left corner lies at the device pixel (x, y) whatever the scale, in the box's
    // font and text colour, without a background. The baseline lies the face's design ascent
    // below y; bold shows even in a face without a bold cut.
    void textOut(int x, int y, const QString& text);

    // Copies `source`'s picture onto this one from the top-left corners: kSrcCopy replaces,
    // kSrcAnd combines by bitwise AND. The size is cut to both pictures, so oversize arguments
    // copy the whole picture. Returns false for an unknown operation (nothing changes).
    bool blockCopy(const DrawingSurface& source, std::int64_t width, std::int64_t height,
                   std::uint32_t operation);

    // Shows the picture at once.
    void refresh();

    // Writes the picture to `path` as a Windows bitmap through a temporary file; returns an error
    // message naming the file, or nullopt on success.
    std::optional<FileError> saveBitmap(const std::filesystem::path& path) const;

    // The guide and values at the pointer, painted over the picture without changing it; nullopt
    // takes them away. Only the parts that change are painted again.
    void setReadout(std::optional<PointerReadout> readout);
    const std::optional<PointerReadout>& readout() const { return readout_; }
    // How the readout's texts measure in the font it is painted with.
    TextMeasure readoutMeasure() const;

    // The persistent picture of the client area.
    const QImage& image() const {
        syncImage();
        return image_;
    }
    // The client area's offset inside the widget (the border width, or 0).
    int clientOffset() const { return border_ ? kBorderWidth : 0; }

  signals:
    // Mouse events in the current scale, relative to the client area.
    void mousePressed(Qt::MouseButton button, Qt::MouseButtons buttons, double x, double y);
    void mouseMoved(Qt::MouseButtons buttons, double x, double y);
    void mouseReleased(Qt::MouseButton button, Qt::MouseButtons buttons, double x, double y);
    // A press and release of the left button inside the box.
    void clicked();
    // The second press of a left double click, which raises no mousePressed and no clicked.
    void doubleClicked();
    // The mouse wheel turned over the box: `steps` notches (positive away from the user), at x
    // and y in the current scale.
    void wheelTurned(double steps, double x, double y);
    // The pointer left the box.
    void pointerLeft();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QSize clientSize() const;
    // Fits the picture to the client area; a hidden widget gets its resize event only when shown.
    void syncImage() const;
    // False when a coordinate is no usable number: nothing is drawn.
    bool drawLine(double x1, double y1, double x2, double y2, std::uint32_t argb);
    QPointF toScale(const QPointF& widgetPos) const;
    // The readout's font: the box's face, never bold (the charts leave it bold at times).
    QFont readoutFont() const;
    // What the readout covers, in widget coordinates.
    QRegion readoutRegion(const std::optional<PointerReadout>& readout) const;
    void paintReadout(QPainter& p) const;

    mutable QImage image_;
    bool border_ = false;
    ScaleMode scale_ = ScaleMode::Twips;
    LinePattern pattern_ = LinePattern::Solid;
    std::uint32_t backColor_;
    std::uint32_t foreColor_;
    QPointF current_;
    // The current font's text placement, measured at its first text output.
    std::optional<TextPlacement> placement_;
    bool leftPressedInside_ = false;
    std::optional<PointerReadout> readout_;
};

}  // namespace torqvista
