/*
 * Tests the free functions behind the grid's layout and ordering: parsing and building layout
 * text, marking sort states from an order text, building the Order event text, and reading and
 * writing widths with a given decimal separator. A parse takes what each entry has and never
 * fails. A build reproduces the text it was parsed from.
 */
#include "grid/grid_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torqvista {

// Lets gtest print a column as name|caption|width|sort state in failure messages instead of raw
// bytes.
void PrintTo(const GridColumn& c, std::ostream* os) {
    *os << "{" << c.FieldName << "|" << c.Caption << "|" << c.Width << "|" << int(c.SortState)
        << "}";
}

namespace {

// The same four-column layout the grid model tests assign.
const char* const kMainLayout = "cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^";

// One parse case: the layout text, the decimal separator used for widths, and the columns expected
// back.
struct EntryCase {
    const char* name;
    const char* text;
    char separator;
    std::vector<GridColumn> columns;
};

class LayoutParse : public testing::TestWithParam<EntryCase> {};

// Columns are compared whole, so field name, caption, width and sort state must all match.
TEST_P(LayoutParse, TakesWhatItCan) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(ParseLayoutText(c.text, c.separator), c.columns);
}

// Only caret-ended entries count. A missing ampersand leaves the name empty, a missing colon
// leaves the caption empty, and a width that is not wholly a number under the given separator
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, LayoutParse,
    testing::Values(
        EntryCase{"MainWindow",
                  kMainLayout,
                  '.',
                  {{"cas", "Čas", 75, 0},
                   {"otacky", "Otáčky", 75, 0},
                   {"vykon", "Výkon", 75, 0},
                   {"kroutak", "Moment", 75, 0}}},
        EntryCase{"LastEntryWithoutCaretIsLost", "a&A:10^b&B:20", '.', {{"a", "A", 10, 0}}},
        EntryCase{"NoCaretNoColumns", "a&A:10", '.', {}},
        EntryCase{"NoAmpersand", "Caption:30^", '.', {{"", "Caption", 30, 0}}},
        EntryCase{"NoColonNotNumber", "a&A^", '.', {{"a", "", 0, 0}}},
        EntryCase{"NoColonWholeNumber", "42^", '.', {{"", "", 42, 0}}},
        EntryCase{
            "WidthNotANumber", "a&A:wide^b&B:12px^", '.', {{"a", "A", 0, 0}, {"b", "B", 0, 0}}},
        EntryCase{"ColonBeforeAmpersand", "a:5&B^", '.', {{"a:5", "", 0, 0}}},
        EntryCase{"DecimalComma", "a&A:75,5^", ',', {{"a", "A", 75.5, 0}}},
        EntryCase{"PointIsNoDecimalCommaLocale", "a&A:75.5^", ',', {{"a", "A", 0, 0}}},
        EntryCase{"HugeWidthIsNoNumber", "a&A:1e999^", '.', {{"a", "A", 0, 0}}},
        EntryCase{"EmptyEntry", "^", '.', {{"", "", 0, 0}}}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// 300 entries yield 254 columns, the last being f253, so the surplus entries are dropped from the
// end.
TEST(LayoutText, AtMost254Columns) {
    std::string text;
    for (int k = 0; k < 300; ++k) text += "f" + std::to_string(k) + "&C:20^";
    const auto columns = ParseLayoutText(text, '.');
    ASSERT_EQ(columns.size(), 254u);
    EXPECT_EQ(columns.back().FieldName, "f253");
}

// Widths are written with the given separator, and whole widths have no fraction part. The sort
// state is not written.
TEST(LayoutText, BuildsWhatItParses) {
    EXPECT_EQ(BuildLayoutText(ParseLayoutText(kMainLayout, '.'), '.'), kMainLayout);
    const std::vector<GridColumn> columns{{"cas", "Čas", 120, 0}, {"vykon", "Výkon", 80.5, 2}};
    EXPECT_EQ(BuildLayoutText(columns, ','), "cas&Čas:120^vykon&Výkon:80,5^");
    EXPECT_EQ(BuildLayoutText(columns, '.'), "cas&Čas:120^vykon&Výkon:80.5^");
    EXPECT_EQ(BuildLayoutText({}, '.'), "");
}

// A name marks its column only with a blank before and after it. desc after the name gives state
// 2, otherwise 1.
TEST(OrderBy, MarksNamedColumnsOnly) {
    struct Case {
        const char* orderBy;
        std::vector<int> states;  // cas, otacky, vykon
    };
    // Each case lists the expected states of cas, otacky and vykon in that order.
    const std::vector<Case> cases{
        {"order by cas desc ", {2, 0, 0}},
        {"order by cas ", {1, 0, 0}},
        {"ORDER BY vykon DESC ", {0, 0, 2}},
        {"order by cas, otacky desc ", {0, 2, 0}},  // "cas," is no name with blanks around it
        {"cas desc ", {0, 0, 0}},                   // no blank before the name
        {"order by Cas ", {0, 0, 0}},               // case-sensitive
        {"", {0, 0, 0}},
    };
    // Fresh columns for each case, so one case's states cannot leak into the next.
    for (const Case& c : cases) {
        std::vector<GridColumn> columns{
            {"cas", "", 1, 0}, {"otacky", "", 1, 0}, {"vykon", "", 1, 0}};
        ApplyOrderBy(columns, c.orderBy);
        std::vector<int> states;
        for (const auto& column : columns) states.push_back(column.SortState);
        EXPECT_EQ(states, c.states) << c.orderBy;
    }
    // Columns not named keep their state.
    std::vector<GridColumn> columns{{"cas", "", 1, 2}, {"vykon", "", 1, 0}};
    ApplyOrderBy(columns, "order by vykon ");
    EXPECT_EQ(columns[0].SortState, 2);
    EXPECT_EQ(columns[1].SortState, 1);
}

// "order by" is removed in any case, wherever and however often it occurs, and the rest is
// lowered, Czech and Slovak capitals included.
TEST(OrderBy, EventTextDropsOrderByAndLowers) {
    EXPECT_EQ(OrderEventText("order by cas desc "), " cas desc ");
    EXPECT_EQ(OrderEventText("ORDER BY Vykon "), " vykon ");
    EXPECT_EQ(OrderEventText("cas desc "), "cas desc ");
    EXPECT_EQ(OrderEventText("ORDER BY ČAS, ŘAD, ŽÁK, ŇÚ, ĽÝ DESC"), " čas, řad, žák, ňú, ľý desc");
    // Both occurrences go and their blanks remain, which leaves two blanks between a and b.
    EXPECT_EQ(OrderEventText("order by a order by b"), " a  b");
}

// Surrounding blanks are allowed, but the rest must parse as one number with the given separator,
// exponents included. An empty or partial text gives no value.
TEST(LocaleNumber, WholeTextMustBeANumber) {
    EXPECT_EQ(ParseLocaleNumber(" 75 ", '.'), 75.0);
    EXPECT_EQ(ParseLocaleNumber("-3,25", ','), -3.25);
    EXPECT_EQ(ParseLocaleNumber("1e2", '.'), 100.0);
    EXPECT_FALSE(ParseLocaleNumber("", '.'));
    EXPECT_FALSE(ParseLocaleNumber("7 5", '.'));
    EXPECT_FALSE(ParseLocaleNumber(",", ','));
    EXPECT_FALSE(ParseLocaleNumber("1e", '.'));
    // Widths print without a fraction when whole, and -0.0 prints as 0.
    EXPECT_EQ(FormatWidth(75, ','), "75");
    EXPECT_EQ(FormatWidth(-0.0, '.'), "0");
    EXPECT_EQ(FormatWidth(0.1, ','), "0,1");
}

}  // namespace
}  // namespace torqvista
