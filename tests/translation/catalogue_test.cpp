/*
 * Checks the shipped translation files against the program's catalogue of texts. Load decodes each
 * file from its stored Windows-1250 bytes into a map from key to value, and collects every format
 * problem it finds along the way. The parameterised tests run once for each language file. They
 * require an exact byte round trip through the code page, one entry for each translated text and
 * none for untranslated ones, that Trans's lookup returns each entry's own value, and that the
 * runtime folder holds identical copies.
 */
#include "translation/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/temp_dir.h"
#include "translation/codepage.h"
#include "translation/text_search.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

const std::filesystem::path kSource = TORQVISTA_TRANSLATIONS_SOURCE;
const std::filesystem::path kRuntime = TORQVISTA_RUNTIME_DIR;

struct ShippedFile {
    std::string bytes;                           // as stored: Windows-1250
    std::string text;                            // UTF-8
    std::map<std::string, std::string> entries;  // Czech text -> translation
    std::vector<std::string> problems;
};

// Reads a shipped file and checks its form: one entry a line, ":>" key "=" value ";" CR LF.
ShippedFile Load(const std::string& name) {
    ShippedFile f;
    const auto raw = test::ReadBytes(kSource / name);
    f.bytes.assign(raw.begin(), raw.end());
    f.text = Cp1250ToUtf8(f.bytes);
    std::size_t at = 0;
    // The cursor moves past each CR LF. A last line without one is reported, ends the parse, and
    // its entry is not counted.
    while (at < f.text.size()) {
        const std::size_t end = f.text.find("\r\n", at);
        if (end == std::string::npos) {
            f.problems.push_back("last line without CR LF");
            break;
        }
        const std::string line = f.text.substr(at, end - at);
        at = end + 2;
        const std::size_t eq = line.find('=');
        // Because the only ";" must be the last character, a value containing ";" is rejected, as
        // in ":>A=x;y;".
        if (line.rfind(":>", 0) != 0 || eq == std::string::npos || line.back() != ';' ||
            line.find(';') != line.size() - 1) {
            f.problems.push_back("malformed line: " + line);
            continue;
        }
        // For ":>Konec=Exit;" eq is 7, so the key is substr(2, 5) = "Konec" and the value is
        // substr(8, 13 - 7 - 2 = 4) = "Exit".
        const std::string key = line.substr(2, eq - 2);
        const std::string value = line.substr(eq + 1, line.size() - eq - 2);
        if (value.empty() || value.front() == ' ' || value.back() == ' ') {
            f.problems.push_back("value empty or with blanks that the lookup drops: " + line);
        }
        // emplace keeps the first value of a duplicated key, the same one the lookup would find.
        if (!f.entries.emplace(key, value).second) f.problems.push_back("key twice: " + key);
    }
    return f;
}

TEST(Catalogue, EachTextOnceAndInOneListOnly) {
    std::set<std::string> seen;
    for (const auto& t : TranslatedTexts()) {
        EXPECT_FALSE(t.text.empty());
        EXPECT_TRUE(seen.emplace(t.text).second) << t.text;
    }
    for (const auto& t : UntranslatedTexts()) {
        EXPECT_TRUE(seen.emplace(t.text).second) << t.text;
    }
}

class ShippedTranslation : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTranslation, IsWellFormedWindows1250) {
    const ShippedFile f = Load(GetParam());
    ASSERT_FALSE(f.bytes.empty());
    // The streamed message is only evaluated when the expectation fails, so front() is reached
    // only when problems is not empty.
    EXPECT_TRUE(f.problems.empty()) << f.problems.front();
    // Re-encoding must give back the stored bytes exactly, which shows that decoding lost nothing.
    EXPECT_EQ(Utf8ToCp1250(f.text), f.bytes);
    // A UTF-8 file would show its two-byte sequences as pairs like "Ä\x8C" after decoding.
    EXPECT_EQ(f.text.find("Ã"), std::string::npos);
    EXPECT_EQ(f.text.find("Ä"), std::string::npos);
}

TEST_P(ShippedTranslation, TranslatesEveryCatalogueTextAndNothingElse) {
    const ShippedFile f = Load(GetParam());
    Trans trans("");
    std::set<std::string> catalogued;
    for (const auto& t : TranslatedTexts()) {
        const std::string text(t.text);
        catalogued.insert(text);
        const auto it = f.entries.find(text);
        ASSERT_NE(it, f.entries.end()) << "no entry for \"" << text << "\" (" << t.where << ")";
        // The lookup reaches this entry and not an earlier one that differs only in case.
        EXPECT_EQ(trans.Translate(f.text, text), it->second) << text;
    }
    for (const auto& [key, value] : f.entries) {
        EXPECT_TRUE(catalogued.count(key)) << "entry for a text the program never shows: " << key;
    }
    for (const auto& t : UntranslatedTexts()) {
        // FindNoCase is used because the lookup ignores case, so an entry that differs only in
        // case would still be found.
        EXPECT_EQ(FindNoCase(f.text, ":>" + std::string(t.text) + "="), std::string::npos)
            << "entry for a text shown untranslated: " << t.text;
    }
}

TEST_P(ShippedTranslation, LiesBesideTheExecutables) {
    EXPECT_EQ(test::ReadBytes(kRuntime / GetParam()), test::ReadBytes(kSource / GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslation,
                         ::testing::Values("Trans_EN.txt", "Trans_SK.txt"));

TEST(ShippedTranslation, BlanksThatMatterSurviveTheLookup) {
    // The report glues " otáčkách" to a number and "Soubor: " to a path: their translations
    // keep a non-breaking space, which the lookup does not trim.
    for (const char* name : {"Trans_EN.txt", "Trans_SK.txt"}) {
        const ShippedFile f = Load(name);
        Trans trans("");
        EXPECT_EQ(trans.Translate(f.text, " otáčkách").rfind("\u00A0", 0), 0u) << name;
        const std::string file = trans.Translate(f.text, "Soubor: ");
        EXPECT_EQ(file.substr(file.size() - 2), "\u00A0") << name;
        EXPECT_EQ(trans.Translate(f.text, "otáčkách"), "otáčkách") << name;
    }
}

}  // namespace
}  // namespace torqvista
