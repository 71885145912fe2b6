// Fuzzes the translation lookup: the input is a table text and a key, split at the first NUL.
// The table is taken both as read from a file (Windows-1250) and as it stands (any bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "translation/codepage.h"
#include "translation/text_search.h"
#include "translation/trans.h"

namespace {

using torqvista::FindNoCase;
using torqvista::Trans;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

void Exercise(Trans& trans, std::string_view table, std::string_view key) {
    const std::size_t at = FindNoCase(table, key);
    if (at != std::string_view::npos) Check(at + key.size() <= table.size());
    if (IsAscii(table) && IsAscii(key)) {
        // For ASCII text the search must agree with a plain lower-case search.
        const std::size_t expected =
            table.empty() ? std::string_view::npos : Lower(table).find(Lower(key));
        Check(at == expected);
    }

    const std::string translated = trans.Translate(table, key);
    Check(key.empty() ? translated.empty() : !translated.empty());
    const std::string value = trans.ReturnParameter(table, key, "");
    Check(value.empty() || (value.front() != ' ' && value.back() != ' '));
    Check(value.size() <= table.size());
    Check(Trans::RightPart(table, key).size() <= table.size());
    Check(Trans::LeftPart(table, key).size() <= table.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view table = input.substr(0, split);
    const std::string_view key =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    Trans trans("");
    Exercise(trans, table, key);
    const std::string decoded = torqvista::Cp1250ToUtf8(table);
    Exercise(trans, decoded, torqvista::Cp1250ToUtf8(key));
    return 0;
}
