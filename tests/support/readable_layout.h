#pragma once
// What makes a laid-out HTML page hard to read, for the tests of the windows that show pages:
// two lines of a paragraph whose ink runs into each other (the accents of one line into the
// descenders above it), a first line whose accents stick out above the page, and bold text that
// draws no darker than regular. Needs the application object.

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <algorithm>
#include <string>
#include <vector>

namespace torqvista::test {

// How dark `text` draws in `format`.
inline double InkOf(const QString& text, QTextCharFormat format) {
    // A document's formats carry their whole font, the page's sizes applied.
    const QFont font = format.font();
    format.setFont(font);
    QTextLayout layout(text, font);
    layout.setFormats({QTextLayout::FormatRange{0, static_cast<int>(text.size()), format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QImage image(static_cast<int>(line.naturalTextWidth()) + 8, static_cast<int>(line.height()) + 8,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        layout.draw(&p, QPointF(4, 4));
    }
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

inline std::vector<std::string> ReadabilityFaults(QTextDocument& document) {
    std::vector<std::string> faults;
    document.size();  // lays the page out
    const QString tallest = QStringLiteral("ŘČŽŠĚŤĎŇÁÍÚŮÓÉ");
    const QString deepest = QStringLiteral("gjpqy");
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        double above = 0, below = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) continue;
            const QFont font = format.font();
            const QFontMetricsF m(font);
            above = std::max(above, -m.tightBoundingRect(tallest).top());
            below = std::max(below, m.tightBoundingRect(deepest).bottom());
            if (!font.bold()) continue;
            QTextCharFormat regular = format;
            regular.setFontWeight(QFont::Normal);
            regular.clearProperty(QTextFormat::TextOutline);
            const QString text = it.fragment().text();
            if (InkOf(text, format) < 1.15 * InkOf(text, regular))
                faults.push_back("bold draws like regular: " + text.toStdString());
        }
        const QTextLayout* layout = block.layout();
        if (layout == nullptr) continue;
        const QString text = block.text().left(20);
        if (block == document.begin() && layout->lineCount() > 0) {
            const QTextLine first = layout->lineAt(0);
            const double top = document.documentLayout()->blockBoundingRect(block).top();
            if (top + first.y() + first.ascent() - above < 0)
                faults.push_back("accents above the page: " + text.toStdString());
        }
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine upper = layout->lineAt(i);
            const QTextLine lower = layout->lineAt(i + 1);
            if (lower.y() + lower.ascent() - above < upper.y() + upper.ascent() + below)
                faults.push_back("lines run into each other: " + text.toStdString());
        }
    }
    return faults;
}

}  // namespace torqvista::test
