/*
 * Chooses the folder of translation files. It takes the executable's folder if that folder holds
 * any Trans_*.txt, otherwise kInstalledDataFolder resolved against it if that one does, and
 * otherwise falls back to the executable's folder. The result is absolute, in native separators,
 * with a trailing separator.
 */
#include "app/resource_folder.h"

#include <QDir>

namespace torqvista {
namespace {

bool HasTranslations(const QDir& dir) {
    if (!dir.exists()) return false;
    // NoSort, because only whether the list is empty matters.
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
