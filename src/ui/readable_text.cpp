#include "ui/readable_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <vector>

namespace torqvista {
namespace {

// The letters whose ink reaches highest and lowest in the program's three languages.
QString Tallest() { return QStringLiteral("ŘČŽŠĚŤĎŇÁÍÚŮÓÉĽĹŔÔÄ"); }
QString Deepest() { return QStringLiteral("gjpqy"); }

// How much wider than regular a bold stroke is, as a share of the font's size.
constexpr double kBoldStroke = 0.045;

// Device pixels the ink of `font` reaches beyond its ascent and descent, plus one so that the
// accents of a line stay clear of the descenders above; 0 for a face whose metrics cover its
// glyphs.
double ExtraLineSpace(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF m(font, device);
    const double above = -m.tightBoundingRect(Tallest()).top();
    const double below = m.tightBoundingRect(Deepest()).bottom();
    const double beyond = std::max(0.0, above - m.ascent()) + std::max(0.0, below - m.descent());
    return beyond > 0 ? std::ceil(beyond) + 1 : 0;
}

// How dark `text` draws in `font`, smoothed as the views draw it.
double Ink(const QFont& font, const QString& text) {
    const QFontMetrics m(font);
    QImage image(m.horizontalAdvance(text) + 8, m.height() + 8, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(4, 4 + m.ascent()), text);
    }
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) ink += 255 - row[x];
    }
    return ink;
}

// Whether bold asked of `font` draws no heavier than regular: a bold file whose outlines are the
// regular ones. Measured once per font.
bool BoldDrawsAsRegular(const QFont& font) {
    static QHash<QString, bool> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    QFont regular = font;
    regular.setBold(false);
    const QString sample = QStringLiteral("Hmxo");
    const bool same = Ink(font, sample) < 1.15 * Ink(regular, sample);
    known.insert(key, same);
    return same;
}

// The device's resolution, and the screen's, in dots per inch.
double Dpi(const QPaintDevice* device) {
    if (device != nullptr) return device->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96;
}

// The font's size in device pixels.
double EmSize(const QFont& font, double dpi) {
    return font.pixelSize() > 0 ? font.pixelSize() * dpi / 96 : font.pointSizeF() * dpi / 72;
}

}  // namespace

void MakeReadable(QTextDocument& document, const QPaintDevice* device) {
    const QColor text = QGuiApplication::palette().color(QPalette::Text);
    const double dpi = Dpi(device);
    struct Outline {
        int from, to;
        QPen pen;
    };
    struct Spacing {
        int block;
        double extra;
    };
    // Gathered first: changing a fragment's format while its block is walked would split it.
    std::vector<Outline> outlines;
    std::vector<Spacing> spacings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        double extra = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) continue;
            // A document's formats carry their whole font, the page's sizes applied.
            const QFont font = format.font();
            extra = std::max(extra, ExtraLineSpace(font, device));
            if (!font.bold() || !BoldDrawsAsRegular(font)) continue;
            const QColor color =
                format.foreground().style() == Qt::NoBrush ? text : format.foreground().color();
            outlines.push_back({fragment.position(), fragment.position() + fragment.length(),
                                QPen(color, kBoldStroke * EmSize(font, dpi), Qt::SolidLine,
                                     Qt::RoundCap, Qt::RoundJoin)});
        }
        spacings.push_back({block.position(), extra});
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Outline& o : outlines) {
        cursor.setPosition(o.from);
        cursor.setPosition(o.to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setTextOutline(o.pen);
        cursor.mergeCharFormat(format);
    }
    for (const Spacing& s : spacings) {
        cursor.setPosition(s.block);
        QTextBlockFormat format;
        // The layout takes the distance in pixels of the standard 96 dpi and scales it to the
        // device; a page laid out for the screen and then printed gets the printer's spacing.
        if (s.extra > 0) {
            format.setLineHeight(s.extra * 96 / dpi, QTextBlockFormat::LineDistanceHeight);
        } else {
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        }
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
}

}  // namespace torqvista
