#include "base/system_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace torqvista {

char SystemDecimalSeparator() {
    // A locale object of its own: the process's locale (setlocale) stays as it is.
    const locale_t numbers = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numbers == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = ::nl_langinfo_l(RADIXCHAR, numbers);
    char separator = '.';
    if (radix != nullptr && std::strlen(radix) == 1 && static_cast<unsigned char>(radix[0]) < 128)
        separator = radix[0];
    ::freelocale(numbers);
    return separator;
}

}  // namespace torqvista
