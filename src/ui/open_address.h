#pragma once
// Hands a web or mail address to the desktop, which opens it with the user's default program
// (browser, mail client) in a normal window. True when the desktop accepted it.

#include <QString>
#include <functional>

namespace torqvista {

bool OpenAddress(const QString& address);

// The way a window opens an address; tests record the calls instead.
using AddressOpener = std::function<bool(const QString&)>;

}  // namespace torqvista
