/*
 * Turns a locale name from the environment into a decimal separator. It splits the name into a
 * language, an optional four-letter script and an optional territory, and sets their case as Qt's
 * names have it. It then looks the combinations up by binary search in a table sorted by name. A
 * name it cannot split that way gives '.'.
 */
#include "cli/user_decimal_separator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace torqvista::cli {
namespace {

struct LocaleSeparator {
    std::string_view name;
    char separator;
};

// Find's lower_bound needs these entries sorted by name in the byte order that string_view's <
// uses.
constexpr LocaleSeparator kSeparators[] = {
#include "decimal_separators.inc"
};

bool IsLetters(std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](unsigned char c) { return std::isalpha(c) != 0; });
}

std::string WithCase(std::string_view part, bool upperFirst, bool upperRest) {
    std::string text(part);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>((i == 0 ? upperFirst : upperRest) ? std::toupper(c)
                                                                      : std::tolower(c));
    }
    return text;
}

const LocaleSeparator* Find(const std::string& name) {
    const auto it = std::lower_bound(
        std::begin(kSeparators), std::end(kSeparators), name,
        [](const LocaleSeparator& entry, const std::string& key) { return entry.name < key; });
    return it != std::end(kSeparators) && it->name == name ? &*it : nullptr;
}

}  // namespace

char LocaleDecimalSeparator(std::string_view name) {
    // The codeset and the modifier say nothing of the separator.
    name = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (!name.empty()) {
        const auto end = name.find_first_of("_-");
        parts.push_back(name.substr(0, end));
        name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
    }
    // An empty name, a name of more than three parts, or a first part with a non-letter gives '.'
    // at once.
    if (parts.empty() || parts.size() > 3 || !IsLetters(parts[0])) return '.';
    const std::string language = WithCase(parts[0], false, false);
    std::string script;
    std::string territory;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A four-letter part is the script only when it comes first after the language. For
        // example, sr_Latn_RS.UTF-8 gives "sr", "Latn" and "RS". A part after the territory gives
        // '.'.
        if (parts[i].size() == 4 && IsLetters(parts[i]) && script.empty() && territory.empty()) {
            script = WithCase(parts[i], true, false);
        } else if (territory.empty()) {
            territory = WithCase(parts[i], true, true);
        } else {
            return '.';
        }
    }
    // As Qt searches: the name as given, then without the territory, without the script, and
    // the language alone.
    const std::string sep = "_";
    std::vector<std::string> tries;
    // For sr_Latn_RS the keys tried are sr_Latn_RS, sr_Latn, sr_RS and sr, in that order, and the
    // first one found wins.
    if (!script.empty() && !territory.empty())
        tries.push_back(language + sep + script + sep + territory);
    if (!script.empty()) tries.push_back(language + sep + script);
    if (!territory.empty()) tries.push_back(language + sep + territory);
    tries.push_back(language);
    for (const std::string& key : tries) {
        if (const LocaleSeparator* found = Find(key)) return found->separator;
    }
    return '.';
}

char UserDecimalSeparator() {
    // The first non-empty variable decides even when its name is unknown: LC_ALL=xx_YY gives '.'
    // without looking at LANG.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LocaleDecimalSeparator(value);
    }
    return '.';
}

}  // namespace torqvista::cli
