#include "base/file_error.h"

#include <gtest/gtest.h>

#include <map>

namespace torqvista {
namespace {

// A translation table as the translation files give it: Czech text to translation.
TextTranslator Table(std::map<std::string, std::string> entries,
                     std::vector<std::string>* asked = nullptr) {
    return [entries = std::move(entries), asked](std::string_view czech) {
        if (asked != nullptr) asked->emplace_back(czech);
        const auto it = entries.find(std::string(czech));
        return it == entries.end() ? std::string(czech) : it->second;
    };
}

// Only the Czech texts are looked up; the file and the system's reason are filled in after the
// translation, as they are, whatever they hold.
TEST(FileError, TranslatesTheMessageAndTheProgramsReasonButNeverTheFileOrTheSystemsReason) {
    std::vector<std::string> asked;
    const TextTranslator english =
        Table({{std::string(kCannotWriteFile), "Cannot write the file \"%1\": %2"},
               {std::string(kFileIsReadOnly), "the file is read-only"},
               {"řada má %1 položek", "the series holds %1 entries"},
               {"Permission denied", "wrong"},
               {"/tmp/a %2 b.dat", "wrong"}},
              &asked);
    struct Case {
        FileError error;
        std::string czech;
        std::string english;
    };
    const std::vector<Case> cases = {
        {FileError(kCannotWriteFile, "/tmp/a %2 b.dat", "Permission denied"),
         "Soubor \"/tmp/a %2 b.dat\" nelze zapsat: Permission denied",
         "Cannot write the file \"/tmp/a %2 b.dat\": Permission denied"},
        {FileError(kCannotWriteFile, "x.dat", MessageText{std::string(kFileIsReadOnly), {}}),
         "Soubor \"x.dat\" nelze zapsat: soubor je jen pro čtení",
         "Cannot write the file \"x.dat\": the file is read-only"},
        {FileError(kCannotWriteFile, "x.dig", MessageText{"řada má %1 položek", {"%1"}}),
         "Soubor \"x.dig\" nelze zapsat: řada má %1 položek",
         "Cannot write the file \"x.dig\": the series holds %1 entries"},
        // No entry: the Czech message with the English system reason.
        {FileError(kCannotOpenFile, "y.wav", "No such file or directory"),
         "Soubor \"y.wav\" nelze otevřít: No such file or directory",
         "Soubor \"y.wav\" nelze otevřít: No such file or directory"},
        // A text of its own (the loader's rejection) stands as it is.
        {FileError(std::string("Nahrávka musí být 8bitů")), "Nahrávka musí být 8bitů",
         "Nahrávka musí být 8bitů"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.czech);
        EXPECT_EQ(static_cast<const std::string&>(c.error), c.czech);
        EXPECT_EQ(c.error.Text({}), c.czech);
        EXPECT_EQ(c.error.Text(english), c.english);
    }
    for (const std::string& text : asked) {
        EXPECT_NE(text, "Permission denied");
        EXPECT_EQ(text.find("b.dat"), std::string::npos);
    }
}

TEST(FileError, PlaceholdersAreFilledInOnePass) {
    EXPECT_EQ(FillPlaceholders("%1 and %2", {"%2", "b"}), "%2 and b");
    EXPECT_EQ(FillPlaceholders("%1 %3 100%", {"a"}), "a %3 100%");
    EXPECT_EQ(FillPlaceholders("", {"a"}), "");
}

}  // namespace
}  // namespace torqvista
