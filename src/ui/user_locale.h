#pragma once
// The user's regional settings as the outputs need them: the decimal separator and today's date
// in the short date form, both from the system locale. The window and the command-line tool
// take them from here so that their files agree.

#include <QDate>
#include <string>

namespace torqvista {

// The system locale's decimal separator; "." when it is not a single byte character.
char UserDecimalSeparator();

// A date in the system locale's short date form (UTF-8).
std::string UserShortDate(const QDate& date = QDate::currentDate());

}  // namespace torqvista
