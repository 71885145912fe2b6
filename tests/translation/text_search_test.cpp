#include "translation/text_search.h"

#include <gtest/gtest.h>

#include <string>

namespace torqvista {
namespace {

constexpr auto npos = std::string_view::npos;

TEST(FindNoCase, CzechAndSlovakLettersMatchInEitherCase) {
    const std::string upper = "ÁÄČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽ";
    const std::string lower = "áäčďéěíĺľňóôŕřšťúůýž";
    EXPECT_EQ(FindNoCase("xx" + lower, upper), 2u);
    EXPECT_EQ(FindNoCase("xx" + upper, lower), 2u);
    // Polish, Hungarian and Romanian letters of the same code page as well.
    EXPECT_EQ(FindNoCase("ąćęłńśźżőűăşţ", "ĄĆĘŁŃŚŹŻŐŰĂŞŢ"), 0u);
}

TEST(FindNoCase, Cases) {
    struct Case {
        std::string haystack, needle;
        std::size_t from, expected;
    };
    const Case cases[] = {
        {"Konec programu", "KONEC", 0, 0},
        {"a:>Konec=", ":>konec=", 0, 1},
        {"abcabc", "ABC", 1, 3},         // search starts at `from`
        {"abc", "abcd", 0, npos},        // needle longer than the text
        {"abc", "", 0, 0},               // empty needle found where the search starts
        {"", "", 0, npos},               // ...but not in an empty text
        {"abc", "c", 4, npos},           // start beyond the end
        {"c×d", "C÷D", 0, npos},         // × and ÷ are not a case pair
        {"straße", "STRASSE", 0, npos},  // no length-changing folds
        {"İi", "ı", 0, npos},            // dotted/dotless i stay apart
        {"x\xC4\x8C", "\xC4", 0, npos},  // a lone lead byte does not match half a letter
        {"x\xC4", "\xC4", 0, 1},         // ...only itself
        {"\xFF\xFEČas", "čAS", 0, 2},    // invalid bytes before the match do no harm
        {"a\xC4", "\xC4\x8C", 0, npos},  // a sequence cut at the end is not a letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindNoCase(c.haystack, c.needle, c.from), c.expected)
            << c.haystack << " / " << c.needle;
    }
}

}  // namespace
}  // namespace torqvista
