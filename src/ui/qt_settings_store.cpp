/*
 * Reads, writes and deletes per-user settings through QSettings. Each call first refuses unusable
 * names, then opens a new QSettings object named after the application and checks its status
 * before and after the work. Writes and deletes call sync at once, so their result reflects
 * whether the store could be written.
 */
#include "ui/qt_settings_store.h"

#include <QSettings>
#include <QString>
#include <QStringList>

namespace torqvista {
namespace {

// A slash or backslash would make QSettings read the name as nested groups, so "a/b" is refused
// rather than stored under a group "a".
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Joins with "/", the group separator of QSettings: section "Main" and key "Volume" give
// "Main/Volume".
QString Path(const std::string& section, const std::string& key) {
    return Q(section) + QLatin1Char('/') + Q(key);
}

}  // namespace

std::optional<SettingsStore::Pairs> QtSettingsStore::ReadSection(const std::string& application,
                                                                 const std::string& section) {
    if (!IsPlainName(application) || !IsPlainName(section)) return std::nullopt;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Q(application),
                       Q(application));
    // A store that cannot be read or parsed gives nullopt rather than an empty list.
    if (settings.status() != QSettings::NoError) return std::nullopt;
    settings.beginGroup(Q(section));
    Pairs pairs;
    // Only keys directly in the section are listed, not its subgroups; a missing section gives an
    // empty list.
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        // Each value is read back as text, whatever type it was stored as.
        pairs.emplace_back(key.toStdString(), settings.value(key).toString().toStdString());
    }
    settings.endGroup();
    if (settings.status() != QSettings::NoError) return std::nullopt;
    return pairs;
}

bool QtSettingsStore::SaveValue(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& value) {
    if (!IsPlainName(application) || !IsPlainName(section) || !IsPlainName(key)) return false;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Q(application),
                       Q(application));
    if (settings.status() != QSettings::NoError) return false;
    settings.setValue(Path(section, key), Q(value));
    // sync writes the change now, so a failed write shows in the status checked next.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool QtSettingsStore::DeleteKey(const std::string& application, const std::string& section,
                                const std::string& key) {
    if (!IsPlainName(application) || !IsPlainName(section) || !IsPlainName(key)) return false;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Q(application),
                       Q(application));
    if (settings.status() != QSettings::NoError) return false;
    // Removing a key that does not exist changes nothing, so the result depends only on the
    // store's status.
    settings.remove(Path(section, key));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace torqvista
