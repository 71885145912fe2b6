#include "ui/open_address.h"

#include <QDesktopServices>
#include <QUrl>

namespace torqvista {

bool OpenAddress(const QString& address) {
    // "www.example" and "mailto:..." alike: a bare host name is taken as a web address.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace torqvista
