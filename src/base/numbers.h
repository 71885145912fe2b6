#pragma once
// Number rules shared by every subsystem: rounding, reading text boxes, the general text form of
// a single-precision value and range-checked narrowing. Each rule lives here and nowhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torqvista {

// Nearest whole number, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// Reads a text box's text as a number: the leading decimal number, "." as the decimal point.
// Leading blanks and tabs are skipped; an optional sign and an optional exponent (e/E) are
// taken; anything else ends the number, so "3,9" reads 3 and "abc" reads 0. A number too large
// for a double reads as +/- infinity (the callers' range checks then fail).
double ReadNumber(std::string_view text);

// The general text form of a single-precision value: at most seven significant digits, no
// trailing zeros, exponent form ("1.234568E+07", "1E-05") below 0.0001 and from 10 000 000 on, the
// given decimal separator, "-" for negatives and a leading zero below 1 ("0.5").
std::string FormatSingle(float value, char decimalSeparator = '.');

// Range-checked conversions: round half to even, then fail (nullopt) when the result does not
// fit or the value is not a number. Never wraps around.
std::optional<std::int16_t> ToInt16(double value);
std::optional<std::int32_t> ToInt32(double value);
std::optional<std::uint8_t> ToByte(double value);

}  // namespace torqvista
