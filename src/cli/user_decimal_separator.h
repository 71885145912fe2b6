#pragma once
// The decimal separator of the user's locale as the window takes it from Qt (QLocale::system()),
// found without Qt: the locale's name from the environment, looked up in a table written from
// Qt's own locale data when the tool is built. A locale the C library has no data for (not
// generated on the machine) therefore still gives its separator.

#include <string_view>

namespace torqvista::cli {

// The separator of the locale named `name` (as in LANG: language[_Script][_TERRITORY]
// [.codeset][@modifier]); "." for C, POSIX, a name Qt does not know, and a locale whose
// separator is not one ASCII character.
char LocaleDecimalSeparator(std::string_view name);

// The separator of the locale the environment names for numbers: LC_ALL, else LC_NUMERIC, else
// LANG, the first that is set and not empty.
char UserDecimalSeparator();

}  // namespace torqvista::cli
