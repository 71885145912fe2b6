#include "translation/text_search.h"

namespace torqvista {
namespace {

// Lower-case form of a code point from the two-byte UTF-8 range; other code points unchanged.
char32_t FoldTwoByte(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x130 || c == 0x131) return c;  // dotted/dotless i: their pairs change length
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return c;
}

// Reads one comparison unit at s[i]: a valid two-byte UTF-8 sequence, or a single byte. Sets
// `folded` to its lower-case code point (single non-ASCII bytes are tagged above the Unicode
// range so that they never equal a decoded character) and returns its length in bytes.
std::size_t ReadUnit(std::string_view s, std::size_t i, char32_t& folded) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        folded = (b0 >= 'A' && b0 <= 'Z') ? b0 + 32 : b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size()) {
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if ((b1 & 0xC0) == 0x80) {
            folded = FoldTwoByte(static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F)));
            return 2;
        }
    }
    folded = 0x110000 + b0;
    return 1;
}

bool MatchesAt(std::string_view haystack, std::size_t at, std::string_view needle) {
    std::size_t h = at;
    std::size_t n = 0;
    while (n < needle.size()) {
        if (h >= haystack.size()) return false;
        char32_t hc = 0;
        char32_t nc = 0;
        const std::size_t hl = ReadUnit(haystack, h, hc);
        const std::size_t nl = ReadUnit(needle, n, nc);
        if (hc != nc) return false;
        h += hl;
        n += nl;
    }
    return true;
}

}  // namespace

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (from > haystack.size()) return std::string_view::npos;
    if (needle.empty()) return from < haystack.size() ? from : std::string_view::npos;
    if (needle.size() > haystack.size()) return std::string_view::npos;
    // Quick filter on the first byte: an ASCII letter may appear in either case; any other first
    // byte (including a UTF-8 lead byte, whose case partner may differ) is checked in full.
    const auto first = static_cast<unsigned char>(needle[0]);
    const bool asciiFirst = first < 0x80;
    const unsigned char lower = (first >= 'A' && first <= 'Z') ? first + 32 : first;
    const unsigned char upper = (lower >= 'a' && lower <= 'z') ? lower - 32 : lower;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (asciiFirst) {
            const auto b = static_cast<unsigned char>(haystack[i]);
            if (b != lower && b != upper) continue;
        }
        if (MatchesAt(haystack, i, needle)) return i;
    }
    return std::string_view::npos;
}

}  // namespace torqvista
