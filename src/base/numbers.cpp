/*
 * Implements the shared number rules: half-even rounding, a reader for text-box numbers that
 * ignores the locale, a seven-significant-digit text form for floats, and narrowing conversions
 * that refuse results that do not fit. ReadNumber first copies the part of the text it accepts
 * into a plain string and only then hands it to from_chars. FormatSingle formats once in
 * scientific form to learn the rounded exponent, then picks the final form. The three narrowing
 * functions share one template that rounds before it checks the range.
 */
#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace torqvista {

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    return std::nearbyint(value);
}

double ReadNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;

    // Only accepted characters go into number, and a '+' is dropped, so from_chars sees a clean
    // span; e.g. "  -12.5e3x" collects "-12.5e3" and returns -12500.
    std::string number;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        number.push_back(text[i++]);
        digits = true;
    }
    if (i < n && text[i] == '.') {
        number.push_back('.');
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            number.push_back(text[i++]);
            digits = true;
        }
    }
    // A sign or point with no digit, as "-" or ".", reads 0.
    if (!digits) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
        bool expDigits = false;
        while (j < n && text[j] >= '0' && text[j] <= '9') {
            exponent.push_back(text[j++]);
            expDigits = true;
        }
        // An exponent with no digits is left out, so "3e" and "3e+" both read 3.
        if (expDigits) number += exponent;
    }
    // strtod would follow the C locale's decimal point; from_chars always uses ".".
    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    if (*first == '-') ++first;  // from_chars takes no leading '-' for the magnitude we re-sign
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Either an overflow or an underflow: tell them apart by the exponent's sign.
        const bool tiny = number.find("e-") != std::string::npos;
        // The sign is put back at the end, so "-1e400" reads minus infinity and "1e-400" reads 0.
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    (void)ptr;
    return number[0] == '-' ? -value : value;
}

std::string FormatSingle(float value, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0.0f) return "0";  // also turns -0 into 0

    char buffer[64];
    const double v = value;
    // The exponent of the value once rounded to seven significant digits decides the form.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 6);
    (void)ec;
    std::string sci(buffer, end);
    const auto ePos = sci.find('e');
    // The exponent is read from the already rounded digits, so the form follows the value as it
    // will be shown.
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    std::string out;
    // For example 12345678 gives "1.234568e+07", exponent 7, and prints "1.234568E+07"; 0.5 has
    // exponent -1 and takes the fixed branch.
    if (exponent < -4 || exponent >= 7) {
        std::string mantissa = sci.substr(0, ePos);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
        }
        char expText[16];
        const int absExp = exponent < 0 ? -exponent : exponent;
        // At least two exponent digits, so 1e-05 prints "E-05".
        std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', absExp);
        out = mantissa + expText;
    } else {
        // Here the exponent lies between -4 and 6, so decimals runs from 10 down to 0; at 0 there
        // is no point, and the check below keeps "1000000" from losing its zeros.
        const int decimals = 6 - exponent;  // seven significant digits in all
        auto [fend, fec] =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
        (void)fec;
        out.assign(buffer, fend);
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0') out.pop_back();
            if (out.back() == '.') out.pop_back();
        }
    }
    for (char& c : out) {
        if (c == '.') c = decimalSeparator;
    }
    return out;
}

namespace {
template <typename T>
std::optional<T> CheckedRound(double value, double lo, double hi) {
    if (std::isnan(value)) return std::nullopt;
    const double r = RoundHalfEven(value);
    // Rounding comes first, so ToByte(254.5) gives 254, ToByte(255.5) fails and ToByte(-0.5)
    // rounds to minus zero and passes as 0; infinities fail here because they lie outside every
    // range.
    if (r < lo || r > hi) return std::nullopt;
    return static_cast<T>(r);
}
}  // namespace

std::optional<std::int16_t> ToInt16(double value) {
    return CheckedRound<std::int16_t>(value, -32768.0, 32767.0);
}

std::optional<std::int32_t> ToInt32(double value) {
    return CheckedRound<std::int32_t>(value, -2147483648.0, 2147483647.0);
}

std::optional<std::uint8_t> ToByte(double value) {
    return CheckedRound<std::uint8_t>(value, 0.0, 255.0);
}

}  // namespace torqvista
