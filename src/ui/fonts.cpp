/*
 * Registers classic font files from a folder with Qt, and measures and draws cell text the way the
 * grid and charts expect. MeasureTextPlacement works out, per unsmoothed font, the baseline offset
 * from the face's own tables and whether bold must be struck twice, caching the result by font key
 * for the whole process. DrawCellText then draws from a top-left corner without antialiasing,
 * using that placement.
 */
#include "ui/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QtEndian>

namespace torqvista {
namespace {

// The design ascent in pixels: the face's Windows ascent (OS/2 usWinAscent, else the horizontal
// header's ascender) scaled from font units to the pixel size. Faces without those tables keep the
// toolkit's ascent.
int DesignAscent(const QFont& font) {
    // The toolkit's ascent is returned whenever a table is missing, too short or holds no positive
    // value.
    const int fallback = QFontMetrics(font).ascent();
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return fallback;
    const QByteArray head = raw.fontTable("head");
    // Each table's size is checked before its two-byte field is read, so a short table never reads
    // past its end.
    if (head.size() < 20) return fallback;
    const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
    int ascent = 0;
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 76) ascent = qFromBigEndian<quint16>(os2.constData() + 74);
    if (ascent <= 0) {
        const QByteArray hhea = raw.fontTable("hhea");
        // The horizontal header's ascender is signed, so a negative value also falls back.
        if (hhea.size() >= 6) ascent = qFromBigEndian<qint16>(hhea.constData() + 4);
    }
    if (unitsPerEm <= 0 || ascent <= 0) return fallback;
    // E.g. ascent 1900, unitsPerEm 2048 and pixel size 13 give 1900*13/2048 ≈ 12.06, rounded to
    // 12; pixelSize is floating, so nothing is truncated before rounding.
    return qRound(ascent * raw.pixelSize() / unitsPerEm);
}

// Whether the bold form of a font looks any different from its regular one.
bool BoldShows(const QFont& font) {
    QFont regular = font;
    regular.setBold(false);
    auto render = [](const QFont& f) {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(1, 1 + QFontMetrics(f).ascent()), QStringLiteral("Hmx"));
        return image;
    };
    // Identical images of the same text mean the face has no bold cut, and bold must be struck
    // instead.
    return render(regular) != render(font);
}

QFont Unsmoothed(QFont font) {
    // Without antialiasing, glyph pixels are exactly the pen colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

QString FindClassicFontFolder() {
    // Empty when no such directory exists in the generic data locations.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("wine/fonts"),
                                  QStandardPaths::LocateDirectory);
}

int RegisterClassicFonts(const QString& folder) {
    if (folder.isEmpty()) return 0;
    // Shared across calls, so each folder (by absolute path) is registered once per process and a
    // repeat call returns 0.
    static QSet<QString> done;
    const QString key = QDir(folder).absolutePath();
    if (done.contains(key)) return 0;
    done.insert(key);
    int registered = 0;
    for (const char* name : {"ms_sans_serif.ttf", "tahoma.ttf", "tahomabd.ttf", "webdings.ttf"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(path)) continue;
        // Missing files are skipped, and a file Qt cannot add (-1) is not counted.
        if (QFontDatabase::addApplicationFont(path) >= 0) ++registered;
    }
    return registered;
}

QFont ClassicFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

TextPlacement MeasureTextPlacement(const QFont& font) {
    static QHash<QString, TextPlacement> known;
    const QFont f = Unsmoothed(font);
    const QString key = f.key();
    // Keyed by the unsmoothed font's key, so fonts differing only in antialiasing share one entry.
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    TextPlacement placement;
    placement.ascent = DesignAscent(f);
    // Only a bold font whose bold renders like its regular form is struck twice.
    placement.strikeBold = f.bold() && !BoldShows(f);
    known.insert(key, placement);
    return placement;
}

void DrawCellText(QPainter& painter, QPoint topLeft, const QFont& font,
                  const TextPlacement& placement, const QString& text) {
    const QFont f = Unsmoothed(font);
    painter.setFont(f);
    const int baseline = topLeft.y() + placement.ascent;
    if (!placement.strikeBold) {
        painter.drawText(QPoint(topLeft.x(), baseline), text);
        return;
    }
    // Glyph by glyph (a letter with its accents is one), each one pixel wider than regular.
    const QFontMetrics metrics(f);
    // Graphemes keep a base letter and its combining marks together.
    QTextBoundaryFinder glyphs(QTextBoundaryFinder::Grapheme, text);
    int x = topLeft.x();
    // toNextBoundary returns -1 after the last boundary, which ends the loop; an empty text ends
    // at once.
    for (qsizetype start = 0, end = glyphs.toNextBoundary(); end > start;
         start = end, end = glyphs.toNextBoundary()) {
        const QString glyph = text.mid(start, end - start);
        painter.drawText(QPoint(x, baseline), glyph);
        painter.drawText(QPoint(x + 1, baseline), glyph);
        // E.g. "ab" with advances 7 and 6 draws a at x and x+1, then b at x+8 and x+9.
        x += metrics.horizontalAdvance(glyph) + 1;
    }
}

}  // namespace torqvista
