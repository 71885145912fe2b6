#include "ui/user_locale.h"

#include <QLocale>

namespace torqvista {

char UserDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() != 1 || point.at(0).unicode() > 0x7F) return '.';
    return static_cast<char>(point.at(0).unicode());
}

std::string UserShortDate(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat).toStdString();
}

}  // namespace torqvista
