/*
 * Reads and writes the layout text and the sort-order text of grid columns. ParseLayoutText cuts
 * the text at each "^" and passes every entry to ParseEntry, which takes field, caption and width;
 * widths go through ParseLocaleNumber. BuildLayoutText writes entries in the same
 * "field&Caption:width^" shape, with widths from FormatWidth. ApplyOrderBy and OrderEventText both
 * read an order text, lower-cased through Lower.
 */
#include "grid/grid_column.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace torqvista {

namespace {

// Lower case for the Latin letters the program's texts use (ASCII, Latin-1 and Latin
// Extended-A, so Czech and Slovak capitals too), in UTF-8; other characters stay as they are.
std::string Lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
            continue;
        }
        if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            if ((d & 0xC0) == 0x80) {
                // Decodes the two-byte sequence to its code point. For example "Č" (C4 8C) is
                // 0x10C, which is even inside 0x100..0x137, so setting bit 0 gives 0x10D, written
                // back as C4 8D, "č".
                char32_t code = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
                // Latin-1 capitals lie 0x20 below their small letters; 0xD7 in that range is the
                // multiplication sign, which has no case.
                if (code >= 0xC0 && code <= 0xDE && code != 0xD7) {
                    code += 0x20;
                } else if ((code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177)) {
                    code |= 1u;  // pairs: even capital, odd small
                } else if (((code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E)) &&
                           (code & 1u)) {
                    code += 1;  // pairs: odd capital, even small
                } else if (code == 0x178) {
                    // Ÿ is the one capital whose small letter, ÿ, lies back in Latin-1.
                    code = 0xFF;
                }
                if (code < 0x800) {
                    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
                    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    ++i;
                    continue;
                }
            }
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

GridColumn ParseEntry(std::string_view entry, char decimalSeparator) {
    GridColumn column;
    // Only the first "&" and the first ":" count. "name&Name:80" gives field "name", caption
    // "Name", width 80. "a:b&c" gives field "a", no caption, and width read from "b&c", which
    // fails, so 0.
    const std::size_t amp = entry.find('&');
    const std::size_t colon = entry.find(':');
    if (amp != std::string_view::npos) column.FieldName = entry.substr(0, amp);
    // The caption runs from after the "&" (or the entry's start without one) to the first ":";
    // a ":" before the "&" leaves no caption.
    const std::size_t captionStart = amp == std::string_view::npos ? 0 : amp + 1;
    if (colon != std::string_view::npos && colon >= captionStart)
        column.Caption = entry.substr(captionStart, colon - captionStart);
    // Without ":" the width is read from the whole entry.
    const std::string_view widthText =
        colon == std::string_view::npos ? entry : entry.substr(colon + 1);
    column.Width = ParseLocaleNumber(widthText, decimalSeparator).value_or(0.0);
    return column;
}

}  // namespace

std::optional<double> ParseLocaleNumber(std::string_view text, char decimalSeparator) {
    text = TrimBlanks(text);
    std::string plain;
    std::size_t i = 0;
    // Copies sign, digits, the separator turned into "." and the exponent into `plain`, so
    // from_chars reads it whatever the user's separator is. With ',' the text " -12,5 " becomes
    // "-12.5" and gives -12.5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) {
        plain.push_back(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == decimalSeparator) {
        plain.push_back('.');
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            plain.push_back(text[i++]);
            digits = true;
        }
    }
    // A lone sign or separator, such as "-" or ",", has no digits and is refused.
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain.push_back(text[i++]);
        bool expDigits = false;
        while (i < text.size() && IsDigit(text[i])) {
            plain.push_back(text[i++]);
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // For example "1e400" gives nullopt, while "1e-400" gives 0.
    if (ec == std::errc::result_out_of_range) {
        // An underflow is a tiny number; an overflow is no usable width.
        if (plain.find("e-") == std::string::npos) return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatWidth(double width, char decimalSeparator) {
    if (!std::isfinite(width)) return "0";
    // Whole widths print without exponent or separator: 80.0 gives "80", and -0 is written as "0".
    // With ',' a width of 12.5 takes the other branch and gives "12,5".
    if (width == std::trunc(width) && std::fabs(width) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", width == 0 ? 0.0 : width);
        return buffer;
    }
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, width, std::chars_format::general, 15);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return text;
}

std::vector<GridColumn> ParseLayoutText(std::string_view text, char decimalSeparator) {
    std::vector<GridColumn> columns;
    std::size_t start = 0;
    for (std::size_t caret = text.find('^'); caret != std::string_view::npos;
         caret = text.find('^', start)) {
        // Entries past the limit are dropped, not merged into the last column.
        if (columns.size() == static_cast<std::size_t>(kMaxGridColumns)) break;
        columns.push_back(ParseEntry(text.substr(start, caret - start), decimalSeparator));
        start = caret + 1;
    }
    return columns;
}

std::string BuildLayoutText(const std::vector<GridColumn>& columns, char decimalSeparator) {
    std::string text;
    for (const GridColumn& column : columns) {
        text += column.FieldName;
        text += '&';
        text += column.Caption;
        text += ':';
        text += FormatWidth(column.Width, decimalSeparator);
        text += '^';
    }
    return text;
}

void ApplyOrderBy(std::vector<GridColumn>& columns, std::string_view orderBy) {
    const std::string lowered = Lower(TrimBlanks(orderBy));
    // Only the end of the text decides direction: "order by name DESC " trims and lowers to
    // "...desc", so every named column becomes 2.
    const bool descending = lowered.ends_with("desc");
    for (GridColumn& column : columns) {
        // The match runs on the untrimmed, case-kept text and needs a blank on each side, so in
        // "order by name" the last field has no blank after it and stays unmarked, while "order by
        // name " marks it.
        const std::string named = " " + column.FieldName + " ";
        if (orderBy.find(named) != std::string_view::npos) column.SortState = descending ? 2 : 1;
    }
}

std::string OrderEventText(std::string_view orderBy) {
    std::string text = Lower(orderBy);
    // The search restarts at the erase point, so text joined by an erase is searched again. "ORDER
    // BY Name" lowers to "order by name" and yields " name", its leading blank kept.
    for (std::size_t at = text.find("order by"); at != std::string::npos;
         at = text.find("order by", at))
        text.erase(at, 8);
    return text;
}

}  // namespace torqvista
