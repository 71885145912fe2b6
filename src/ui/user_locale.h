#pragma once
// Today's date in the user's short date form and the decimal separator, from the system locale.
// The window and the command-line tool take both from here so that their files agree.

#include <QDate>
#include <string>

namespace torqvista {

// A date in the system locale's short date form (UTF-8).
std::string UserShortDate(const QDate& date = QDate::currentDate());

// The system locale's decimal separator, "." when it is not one ASCII character.
char UserDecimalSeparator();

}  // namespace torqvista
