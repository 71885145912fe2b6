#pragma once
// Numbers for the JSON output: a single-precision value printed with the fewest digits that read
// back to the same float (at most 9 significant), a double with at most 17.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace torqvista::cli {

inline nlohmann::ordered_json JsonFloat(float value) {
    if (!std::isfinite(value)) return nullptr;
    // Whole values (counts, ceilings, most speeds of a scale) print as integers.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15f) {
        return static_cast<std::int64_t>(value);
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double asDouble = 0;
    std::from_chars(text, end, asDouble);  // its shortest double form is the float's text
    return asDouble;
}

inline nlohmann::ordered_json JsonDouble(double value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

}  // namespace torqvista::cli
