#include "ui/user_locale.h"

#include <QLocale>

namespace torqvista {

std::string UserShortDate(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat).toStdString();
}

char UserDecimalSeparator() {
    // Qt reads the locale's name from the environment and has its own data, so a locale the C
    // library lacks still gives its separator, as it gives its date form.
    const QString sep = QLocale::system().decimalPoint();
    return sep.size() == 1 && sep.at(0).unicode() < 128 ? static_cast<char>(sep.at(0).unicode())
                                                        : '.';
}

}  // namespace torqvista
