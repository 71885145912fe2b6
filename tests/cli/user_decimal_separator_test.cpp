// The tool's decimal separator against the window's: QLocale::system() in a fresh process for
// each environment (Qt reads the environment once), whether or not the C library has the locale.

#include "cli/user_decimal_separator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace torqvista::cli {
namespace {

struct Environment {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
};

// What Qt and the tool say in a child process started with that environment: Qt's separator as
// the window turns it into one character, then the tool's.
std::string SeparatorsIn(const Environment& env) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", env.lcAll}, {"LC_NUMERIC", env.lcNumeric}, {"LANG", env.lang}};
        for (const auto& [name, value] : variables) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        const QString qt = QLocale::system().decimalPoint();
        const char window = qt.size() == 1 && qt.at(0).unicode() < 128
                                ? static_cast<char>(qt.at(0).unicode())
                                : '.';
        const char both[2] = {window, UserDecimalSeparator()};
        const bool written = ::write(pipeEnds[1], both, 2) == 2;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    char both[2] = {0, 0};
    const bool read = child > 0 && ::read(pipeEnds[0], both, 2) == 2;
    ::close(pipeEnds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return read ? std::string(both, 2) : std::string();
}

TEST(UserDecimalSeparatorTest, AgreesWithQtForEachEnvironment) {
    const Environment cases[] = {
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, "C"},
        {nullptr, nullptr, "C.UTF-8"},
        {nullptr, nullptr, "POSIX"},
        {nullptr, nullptr, "cs_CZ.UTF-8"},
        {nullptr, nullptr, "sk_SK.UTF-8"},
        {nullptr, nullptr, "de_DE"},
        {nullptr, nullptr, "de_DE.UTF-8@euro"},
        {nullptr, nullptr, "de_CH.UTF-8"},
        {nullptr, nullptr, "de_US.UTF-8"},  // a territory German has no data for
        {nullptr, nullptr, "de"},
        {nullptr, nullptr, "en_US.UTF-8"},
        {nullptr, nullptr, "en_ZA.UTF-8"},
        {nullptr, nullptr, "fr_FR.ISO-8859-1"},
        {nullptr, nullptr, "fr_CA"},
        {nullptr, nullptr, "pt_BR.UTF-8"},
        {nullptr, nullptr, "ru_RU.KOI8-R"},
        {nullptr, nullptr, "sr_RS@latin"},
        {nullptr, nullptr, "ar_EG.UTF-8"},  // not an ASCII separator
        {nullptr, nullptr, "es_419"},
        {nullptr, nullptr, "xx_YY.UTF-8"},
        {nullptr, nullptr, "not a locale"},
        // LC_ALL before LC_NUMERIC before LANG, an empty one not counting.
        {nullptr, "C.UTF-8", "de_DE.UTF-8"},
        {nullptr, "de_DE.UTF-8", "C.UTF-8"},
        {"de_DE.UTF-8", "C", "C"},
        {"C", "cs_CZ.UTF-8", "cs_CZ.UTF-8"},
        {"", "", "cs_CZ.UTF-8"},
        {"", "cs_CZ.UTF-8", ""},
    };
    for (const Environment& env : cases) {
        const std::string both = SeparatorsIn(env);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[1], both[0]) << "LC_ALL=" << (env.lcAll ? env.lcAll : "(unset)")
                                    << " LC_NUMERIC=" << (env.lcNumeric ? env.lcNumeric : "(unset)")
                                    << " LANG=" << (env.lang ? env.lang : "(unset)");
    }
    // The table is not all dots: Czech writes a comma.
    EXPECT_EQ(LocaleDecimalSeparator("cs_CZ.UTF-8"), ',');
}

// Every locale Qt knows, by the names a system gives it: language_TERRITORY, with a codeset, and
// the language alone.
TEST(UserDecimalSeparatorTest, AgreesWithQtForEveryLocaleName) {
    int commas = 0;
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        for (const QString& name : {locale.name(), locale.name() + QStringLiteral(".UTF-8"),
                                    QLocale::languageToCode(locale.language())}) {
            const QString qt = QLocale(name).decimalPoint();
            const char expected = qt.size() == 1 && qt.at(0).unicode() < 128
                                      ? static_cast<char>(qt.at(0).unicode())
                                      : '.';
            EXPECT_EQ(LocaleDecimalSeparator(name.toStdString()), expected) << name.toStdString();
            commas += expected == ',' ? 1 : 0;
        }
    }
    EXPECT_GT(commas, 100);
}

}  // namespace
}  // namespace torqvista::cli
