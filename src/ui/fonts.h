#pragma once
// The faces the windows were designed for. Debian's Wine fonts ship metric-compatible free
// versions of MS Sans Serif, Tahoma (regular and bold) and the Webdings symbol font; registering
// them makes texts fit their cells and buttons as laid out. Where a file is missing, a font asked
// for by name falls back to the system's substitute.

#include <QFont>
#include <QString>

namespace torqvista {

// Folder of the Wine font files.
inline constexpr const char* kClassicFontFolder = "/usr/share/wine/fonts";

// Registers the classic faces found in `folder` with the application's font database, once per
// folder in a process. Needs a QGuiApplication. Returns the number of files registered now.
int RegisterClassicFonts(const QString& folder = QString::fromLatin1(kClassicFontFolder));

// A font by face name and size in points (8.25 as designed), bold or not.
QFont ClassicFont(const QString& family, double points, bool bold = false);

}  // namespace torqvista
