#include "ui/resource_folder.h"

#include <QDir>

namespace torqvista {
namespace {

// The data folder relative to the executable's folder in an installed program
// ("../share/torqvista" with the usual folders), from the build.
constexpr const char* kInstalledDataFolder = TORQVISTA_DATA_FROM_BIN;

bool HasTranslations(const QDir& dir) {
    if (!dir.exists()) return false;
    return !dir.entryList({QStringLiteral("Trans_*.txt")}, QDir::Files, QDir::NoSort).isEmpty();
}

std::string WithSeparator(const QDir& dir) {
    return QDir::toNativeSeparators(dir.absolutePath() + QDir::separator()).toStdString();
}

}  // namespace

std::string TranslationFolder(const QString& executableFolder) {
    const QDir beside(executableFolder);
    if (HasTranslations(beside)) return WithSeparator(beside);
    const QDir installed(
        QDir::cleanPath(beside.absoluteFilePath(QString::fromLatin1(kInstalledDataFolder))));
    if (HasTranslations(installed)) return WithSeparator(installed);
    return WithSeparator(beside);
}

}  // namespace torqvista
