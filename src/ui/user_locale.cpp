#include "ui/user_locale.h"

#include <QLocale>

namespace torqvista {

std::string UserShortDate(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat).toStdString();
}

}  // namespace torqvista
