#include "grid/data_txt.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace torqvista {

namespace {

// Position of the next `c` at or after `from`, or text.size().
std::size_t FindChar(std::string_view text, char c, std::size_t from) {
    if (from >= text.size()) return text.size();
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : text.size();
}

}  // namespace

void DataTxt::Source(std::string_view file) {
    text_.assign(file);
    names_.clear();
    firstIndex_.clear();
    pieces_.clear();
    recordStart_.clear();

    const std::string_view text = text_;

    // Every CR ends a line; a text without any CR has an empty header and no records.
    std::vector<std::size_t> crs;
    for (std::size_t p = FindChar(text, '\r', 0); p < text.size(); p = FindChar(text, '\r', p + 1))
        crs.push_back(p);

    const std::string_view header = crs.empty() ? std::string_view{} : text.substr(0, crs[0]);
    std::size_t start = 0;
    for (std::size_t semi = FindChar(header, ';', 0); semi < header.size();
         semi = FindChar(header, ';', start)) {
        names_.emplace_back(header.substr(start, semi - start));
        start = semi + 1;
    }
    if (names_.empty()) names_.emplace_back();  // at least one column, with an empty name
    for (std::size_t k = 0; k < names_.size(); ++k)
        firstIndex_.try_emplace(names_[k], static_cast<std::int32_t>(k + 1));

    // Line count = number of CRs (at least 1); the records are the lines after the header. A
    // count beyond 32 bits cannot come from a text that fits in memory, but stay inside anyway.
    const std::size_t lines = std::max<std::size_t>(crs.size(), 1);
    const std::size_t records =
        std::min<std::size_t>(lines - 1, std::numeric_limits<std::int32_t>::max() - 1);
    recordCount_ = static_cast<std::int32_t>(records);

    recordStart_.reserve(records + 1);
    pieces_.reserve(records * std::min<std::size_t>(names_.size(), 16));
    const std::size_t columns = names_.size();
    for (std::size_t r = 1; r <= records; ++r) {
        recordStart_.push_back(pieces_.size());
        // The line starts after the r-th CR and the one character skipped after it, and ends
        // before the next CR.
        const std::size_t end = crs[r];
        const std::size_t begin = std::min(crs[r - 1] + 2, end);
        std::size_t from = begin;
        for (std::size_t taken = 0; taken < columns; ++taken) {
            const std::size_t semi = FindChar(text.substr(0, end), ';', from);
            if (semi >= end) break;  // text after the line's last ";" is no field
            pieces_.push_back({from, semi - from});
            from = semi + 1;
        }
    }
    recordStart_.push_back(pieces_.size());
}

std::string DataTxt::ColumnName(std::int32_t k) const {
    if (k < 1 || k > ColumnCount()) return {};
    return names_[static_cast<std::size_t>(k - 1)];
}

std::string DataTxt::Column(std::string_view Col) const {
    const auto it = firstIndex_.find(Col);
    if (it == firstIndex_.end()) return {};
    // Row Cursor + 1 holds record Cursor + 1; the spare row after the last record and every
    // row at or below 0 are empty.
    if (cursor_ < 0 || cursor_ >= recordCount_) return {};
    const std::size_t record = static_cast<std::size_t>(cursor_);
    const std::size_t first = recordStart_[record];
    const std::size_t count = recordStart_[record + 1] - first;
    const std::size_t k = static_cast<std::size_t>(it->second);
    if (k > count) return {};
    const Piece& piece = pieces_[first + k - 1];
    return text_.substr(piece.begin, piece.length);
}

}  // namespace torqvista
