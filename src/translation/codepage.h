#pragma once
// Windows-1250 (the Central European ANSI code page) to and from UTF-8. The translation files
// and the report are Windows-1250; everything inside the program is UTF-8.

#include <string>
#include <string_view>

namespace torqvista {

// Every byte maps to one character; the five bytes the code page leaves undefined map to the
// control characters of the same number, so any byte string survives a round trip.
std::string Cp1250ToUtf8(std::string_view bytes);

// Characters the code page cannot hold, and malformed UTF-8, become "?".
std::string Utf8ToCp1250(std::string_view utf8);

}  // namespace torqvista
