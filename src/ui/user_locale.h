#pragma once
// Today's date in the user's short date form, from the system locale. The window and the
// command-line tool take it from here so that their reports agree.

#include <QDate>
#include <string>

namespace torqvista {

// A date in the system locale's short date form (UTF-8).
std::string UserShortDate(const QDate& date = QDate::currentDate());

}  // namespace torqvista
