#pragma once
// DataTxt: a read-only table of texts parsed from one record text (a header line of field names
// and one line per record, every value followed by ";", lines ended by CR and one more
// character), with a cursor that the grid moves while it paints.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torqvista {

class DataTxt {
  public:
    // Parses the text (the text itself, not a path) and replaces the whole table. Never fails:
    // what does not fit the format leaves names or cells empty. The cursor stays where it was.
    void Source(std::string_view file);

    void MoveFirst() { cursor_ = 0; }
    // One step on, without any bound (saturating only where a 32-bit value would overflow).
    void MoveNext() {
        if (cursor_ < INT32_MAX) ++cursor_;
    }
    // Ignored when pos > RecordCount; negative positions are taken as they are.
    void Move(std::int32_t pos) {
        if (pos <= recordCount_) cursor_ = pos;
    }
    // The source has no end-of-data state: callers bound their loops with RecordCount. (EOF
    // itself is a macro of the C library, hence the spelling.)
    bool Eof() const { return false; }
    std::int32_t RecordCount() const { return recordCount_; }
    std::int32_t Bookmark() const { return cursor_; }
    std::int32_t ColumnCount() const { return static_cast<std::int32_t>(names_.size()); }
    // 1-based, as in the header; empty text outside 1..ColumnCount.
    std::string ColumnName(std::int32_t k) const;

    // Value of the field named `Col` (exact, case-sensitive, first of equal names) in the
    // current record; empty text for an unknown name or a cursor outside the records.
    std::string Column(std::string_view Col) const;

  private:
    struct Piece {
        std::size_t begin = 0;
        std::size_t length = 0;
    };

    std::string text_;
    std::vector<std::string> names_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // name -> 1-based column of its first occurrence
    std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>> firstIndex_;
    // Record r (1-based) owns pieces_[recordStart_[r - 1] .. recordStart_[r]); a record with
    // fewer pieces than columns leaves the rest empty. Memory grows with the text, never with
    // records x columns.
    std::vector<Piece> pieces_;
    std::vector<std::size_t> recordStart_;
    std::int32_t recordCount_ = 0;
    std::int32_t cursor_ = 0;
};

}  // namespace torqvista
