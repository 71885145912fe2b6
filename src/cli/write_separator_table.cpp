// Build step: writes the decimal separator of every locale name Qt knows, as QLocale gives it,
// into a table the command-line tool looks names up in. The tool thus writes numbers as the
// window does, from the same data, without loading Qt.

#include <QLocale>
#include <QSaveFile>
#include <map>
#include <string>

namespace {

// The separator the window uses: "." unless Qt's is one ASCII character.
char Separator(const QLocale& locale) {
    const QString sep = locale.decimalPoint();
    return sep.size() == 1 && sep.at(0).unicode() < 128 ? static_cast<char>(sep.at(0).unicode())
                                                        : '.';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::map<std::string, char> table;
    const auto add = [&table](const QString& name) {
        table.emplace(name.toStdString(), Separator(QLocale(name)));
    };
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        if (locale.language() == QLocale::C) continue;
        const QString language = QLocale::languageToCode(locale.language());
        const QString script = QLocale::scriptToCode(locale.script());
        const QString territory = QLocale::territoryToCode(locale.territory());
        const QString sep = QStringLiteral("_");
        add(language);
        if (!script.isEmpty()) add(language + sep + script);
        if (!territory.isEmpty()) add(language + sep + territory);
        if (!script.isEmpty() && !territory.isEmpty())
            add(language + sep + script + sep + territory);
    }
    std::string text = "// Written by write_separator_table from Qt " QT_VERSION_STR
                       "'s locale data, sorted by name: the\n// separator's character code.\n";
    for (const auto& [name, separator] : table) {
        text += "{\"" + name + "\", " + std::to_string(static_cast<int>(separator)) + "},\n";
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit() ? 0 : 1;
}
