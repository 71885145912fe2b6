#pragma once
// HTML pages laid out readably in the classic faces. The free Tahoma takes its line metrics from
// its bitmap strikes, which leave no room for the accents of capitals (Č, Ř, Ž) or the
// descenders: lines laid out by those metrics run into each other. Its bold file carries the
// regular outlines, so smoothed bold text looks regular. The help, history and report views keep
// their faces and get the room and the weight the faces do not give.

class QPaintDevice;
class QTextDocument;

namespace torqvista {

// Lays `document` out readably on `device` (the screen when null; a printer for printing):
// every paragraph gets as much extra room between its lines as the ink of its faces reaches
// beyond their metrics there, plus a pixel (faces whose metrics cover their glyphs keep their
// spacing), and bold text whose face draws it like regular gets an outline in its own colour as
// wide as a bold stroke adds. The page's markup stays as it is.
void MakeReadable(QTextDocument& document, const QPaintDevice* device = nullptr);

}  // namespace torqvista
