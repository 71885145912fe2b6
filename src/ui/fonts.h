#pragma once
// The faces the windows' positions and sizes are measured in. Debian's Wine fonts ship
// metric-compatible free versions of MS Sans Serif, Tahoma (regular and bold) and the Webdings
// symbol font; registering them makes texts fit their cells and buttons as laid out. Where a file
// is missing, a font asked for by name falls back to the system's substitute.

#include <QFont>
#include <QPoint>
#include <QString>

class QPainter;

namespace torqvista {

// The folder of the Wine font files, looked for at run time in the system's shared data folders
// (XDG_DATA_DIRS, /usr/share by default) as "wine/fonts"; empty when there is none.
QString FindClassicFontFolder();

// Registers the classic faces found in `folder` with the application's font database, once per
// folder in a process. Needs a QGuiApplication. Returns the number of files registered now.
int RegisterClassicFonts(const QString& folder = FindClassicFontFolder());

// A font by face name and size in points (8.25 for most of the windows' texts), bold or not.
QFont ClassicFont(const QString& family, double points, bool bold = false);

// How a font's text is placed on a picture. Positions in the windows name the top-left corner of
// the text cell; the baseline lies the face's design ascent below it. The free Tahoma carries
// bitmap strikes whose own ascent is 2 pixels short of that (9 instead of 11 at 11 pixels), so the
// toolkit's ascent would lift the text and cut the accents of capitals.
struct TextPlacement {
    // Pixels from the cell's top to the baseline.
    int ascent = 0;
    // Bold is asked for but the face draws it exactly like regular (a face without a bold cut
    // that cannot be emboldened, such as MS Sans Serif): each glyph is then struck twice one
    // pixel apart and the following glyphs move along by one, as the system emboldens such faces.
    bool strikeBold = false;
};

// The placement of `font`'s text (needs a QGuiApplication); measured once per font.
TextPlacement MeasureTextPlacement(const QFont& font);

// Draws `text` in `font` and the painter's pen, unsmoothed, with its cell's top-left corner at
// `topLeft`, without a background.
void DrawCellText(QPainter& painter, QPoint topLeft, const QFont& font,
                  const TextPlacement& placement, const QString& text);

}  // namespace torqvista
