#pragma once
// Case-insensitive search in UTF-8 text, as the translation lookup needs it.
//
// Case is ignored for the ASCII letters and for every letter of Latin-1 Supplement and Latin
// Extended-A, which together hold all letters of Windows-1250 (the Czech and Slovak ones
// included: "Č" finds "č", "Ľ" finds "ľ"). Upper- and lower-case forms of these letters have the
// same UTF-8 length, so a match is always as many bytes long as the text searched for. Other
// characters, and bytes that are not valid UTF-8, must match exactly.

#include <cstddef>
#include <string_view>

namespace torqvista {

// Byte offset of the first occurrence of `needle` in `haystack` at or after `from`, ignoring
// case; std::string_view::npos when there is none. An empty needle is found at `from` when
// `from` lies inside the haystack.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

}  // namespace torqvista
