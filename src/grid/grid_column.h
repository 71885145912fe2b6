#pragma once
// One column of the grid and the texts that describe a whole layout: the layout text
// ("field&Caption:width^" per column) and the sort order text ("order by field desc").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torqvista {

struct GridColumn {
    std::string FieldName;  // the record-source field whose values the column shows
    std::string Caption;
    double Width = 0;            // pixels
    std::uint8_t SortState = 0;  // 0 not sorted, 1 ascending, 2 descending

    bool operator==(const GridColumn&) const = default;
};

// Column indices travel in 8-bit fields while a header is dragged and one past the last column
// must still fit, so a grid has at most this many columns.
inline constexpr int kMaxGridColumns = 254;

// Splits a layout text into columns (at most kMaxGridColumns; further entries are dropped). Text
// after the last "^" is no entry. A part that cannot be taken stays empty (width 0).
std::vector<GridColumn> ParseLayoutText(std::string_view text, char decimalSeparator);

// The layout text of the columns, widths in the user's number format.
std::string BuildLayoutText(const std::vector<GridColumn>& columns, char decimalSeparator);

// A whole text read as a number with the given decimal separator (blanks around it allowed);
// nullopt when it is not one.
std::optional<double> ParseLocaleNumber(std::string_view text, char decimalSeparator);

// A width as text: whole pixels without a decimal part, otherwise up to 15 significant digits.
std::string FormatWidth(double width, char decimalSeparator);

// Marks every column whose field name stands in `orderBy` with one blank on each side:
// descending when the trimmed, lower-cased text ends in "desc", else ascending. Columns not
// named keep their state.
void ApplyOrderBy(std::vector<GridColumn>& columns, std::string_view orderBy);

// The text of the Order event for an assigned sort order: lower-cased, every "order by" removed.
std::string OrderEventText(std::string_view orderBy);

}  // namespace torqvista
