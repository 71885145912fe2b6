#include "ui/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

namespace torqvista {

int RegisterClassicFonts(const QString& folder) {
    static QSet<QString> done;
    const QString key = QDir(folder).absolutePath();
    if (done.contains(key)) return 0;
    done.insert(key);
    int registered = 0;
    for (const char* name : {"ms_sans_serif.ttf", "tahoma.ttf", "tahomabd.ttf", "webdings.ttf"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(path)) continue;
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

}  // namespace torqvista
