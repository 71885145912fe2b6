#include "grid/data_txt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torqvista {
namespace {

// Every value of the table, record by record, in header order; the record source read the way
// the grid reads it.
std::vector<std::vector<std::string>> Table(DataTxt& source) {
    std::vector<std::vector<std::string>> rows;
    source.MoveFirst();
    for (int r = 1; r <= source.RecordCount(); ++r) {
        std::vector<std::string> row;
        for (int k = 1; k <= source.ColumnCount(); ++k)
            row.push_back(source.Column(source.ColumnName(k)));
        rows.push_back(row);
        source.MoveNext();
    }
    return rows;
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> records;
};

class DataTxtParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DataTxtParse, GivesTheNamesAndValues) {
    const ParseCase& c = GetParam();
    DataTxt source;
    source.Source(c.text);
    std::vector<std::string> names;
    for (int k = 1; k <= source.ColumnCount(); ++k) names.push_back(source.ColumnName(k));
    EXPECT_EQ(names, c.columns);
    EXPECT_EQ(source.RecordCount(), static_cast<int>(c.records.size()));
    EXPECT_EQ(Table(source), c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DataTxtParse,
    testing::Values(
        ParseCase{"InitialHostText",
                  "cas;otacky;vykon;kroutak;\r\n;;;;\r\n",
                  {"cas", "otacky", "vykon", "kroutak"},
                  {{"", "", "", ""}}},
        ParseCase{"HeaderAlone", "cas;otacky;\r\n", {"cas", "otacky"}, {}},
        ParseCase{"EmptyText", "", {""}, {}},
        ParseCase{"LfOnlyHasNoLines", "a;b;\nx;y;\n", {""}, {}},
        ParseCase{"LastLineWithoutCrIsNoRecord", "a;b;\r\n1;2;\r\n3;4;", {"a", "b"}, {{"1", "2"}}},
        // One character after each CR is skipped, whatever it is.
        ParseCase{"CrOnlyLosesFirstCharacter",
                  "a;b;\r12;34;\r56;78;\r",
                  {"a", "b"},
                  {{"2", "34"}, {"6", "78"}}},
        ParseCase{
            "OnlyFirstNameFollowedBySemicolon", "first;second\r\nx;y;\r\n", {"first"}, {{"x"}}},
        ParseCase{"MissingExtraAndEmptyPieces",
                  "a;b;c;\r\n1;;3;\r\n1;2;3;4;\r\n1;\r\n",
                  {"a", "b", "c"},
                  {{"1", "", "3"}, {"1", "2", "3"}, {"1", "", ""}}},
        ParseCase{"TextAfterLastSemicolonIsNoField", "a;b;\r\n1;tail\r\n", {"a", "b"}, {{"1", ""}}},
        ParseCase{"HeaderWithoutSemicolon", "abc\r\nx;y;\r\n", {""}, {{"x"}}},
        // Records begin after the header's CR whatever stands before it.
        ParseCase{"HeaderTailIgnored", "a;junk\r\n1;\r\n", {"a"}, {{"1"}}},
        // A CR as the skipped character: the next line starts after it, an empty line.
        ParseCase{"CrCrLf", "a;\r\r\nb;\r\n", {"a"}, {{""}, {"b"}}},
        ParseCase{"Utf8ValuesKeptAsText", "čas;\r\nÚterý;\r\n", {"čas"}, {{"Úterý"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(DataTxt, NamesAreExactAndTheFirstOfEqualNamesWins) {
    DataTxt source;
    source.Source("cas;cas;Otacky;\r\n1;2;3;\r\n");
    source.MoveFirst();
    EXPECT_EQ(source.Column("cas"), "1");
    EXPECT_EQ(source.Column("Cas"), "");
    EXPECT_EQ(source.Column("otacky"), "");
    EXPECT_EQ(source.Column("Otacky"), "3");
    EXPECT_EQ(source.Column(""), "");
}

TEST(DataTxt, CursorMovesAndBounds) {
    DataTxt source;
    source.Source("a;\r\n1;\r\n2;\r\n3;\r\n");
    ASSERT_EQ(source.RecordCount(), 3);
    source.MoveFirst();
    EXPECT_EQ(source.Bookmark(), 0);
    EXPECT_EQ(source.Column("a"), "1");
    source.Move(2);
    EXPECT_EQ(source.Column("a"), "3");
    // The spare row just past the last record reads empty.
    source.Move(3);
    EXPECT_EQ(source.Bookmark(), 3);
    EXPECT_EQ(source.Column("a"), "");
    // Beyond RecordCount: the cursor stays.
    source.Move(4);
    EXPECT_EQ(source.Bookmark(), 3);
    // MoveNext has no bound; reading past the records gives empty text.
    source.MoveNext();
    source.MoveNext();
    EXPECT_EQ(source.Bookmark(), 5);
    EXPECT_EQ(source.Column("a"), "");
    source.Move(-2);
    EXPECT_EQ(source.Bookmark(), -2);
    EXPECT_EQ(source.Column("a"), "");
    EXPECT_FALSE(source.Eof());
}

TEST(DataTxt, SourceKeepsTheCursorAndReplacesTheTable) {
    DataTxt source;
    EXPECT_FALSE(source.Eof());
    EXPECT_EQ(source.RecordCount(), 0);
    source.Source("a;\r\n1;\r\n2;\r\n");
    source.Move(1);
    source.Source("b;\r\nx;\r\ny;\r\n");
    EXPECT_EQ(source.Bookmark(), 1);
    EXPECT_EQ(source.Column("b"), "y");
    EXPECT_EQ(source.Column("a"), "");
    // A shorter table: the cursor now stands past its records.
    source.Source("b;\r\n");
    EXPECT_EQ(source.Bookmark(), 1);
    EXPECT_EQ(source.Column("b"), "");
}

TEST(DataTxt, ThousandsOfFieldsAndLines) {
    std::string header, line;
    for (int k = 0; k < 5000; ++k) {
        header += "f" + std::to_string(k) + ";";
        line += std::to_string(k) + ";";
    }
    std::string text = header + "\r\n";
    for (int r = 0; r < 200; ++r) text += line + "\r\n";
    DataTxt source;
    source.Source(text);
    EXPECT_EQ(source.ColumnCount(), 5000);
    EXPECT_EQ(source.RecordCount(), 200);
    source.Move(199);
    EXPECT_EQ(source.Column("f4999"), "4999");
    // A header of one field under lines of thousands of values keeps one value a line.
    source.Source("only;\r\n" + line + "\r\n");
    source.MoveFirst();
    EXPECT_EQ(source.Column("only"), "0");
}

}  // namespace
}  // namespace torqvista
