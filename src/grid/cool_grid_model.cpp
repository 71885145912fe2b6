/*
 * Implements a data grid's model: column layout, scrolling, selection, sorting and column drag,
 * with painting sent to an optional canvas and to host event handlers. The layout comes from an
 * init string, which a saved value in the settings store can override; it is parsed into columns_,
 * and the scroll bars follow the column and record counts. PaintGrid walks the record source from
 * the first visible row, calling DrawHeader, DrawSide and DrawCell for each visible slot.
 * Afterwards it puts the source back on the selected record, which RaiseClick and SetSelectedY
 * rely on too. Mouse, key and focus handlers change the state and then repaint; painting_ blocks a
 * repaint from starting inside another one.
 */
#include "grid/cool_grid_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace torqvista {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A drawing coordinate from a computed position; widths come from layout texts and may be huge.
int Px(double value) {
    // Clamping to ±1e7 before the cast keeps a huge width from overflowing int; half-even rounding
    // turns 2.5 into 2.
    const double rounded = RoundHalfEven(value);
    return static_cast<int>(std::clamp(rounded, -1.0e7, 1.0e7));
}

// Record numbers and column indices travel in 16-bit event arguments.
std::int16_t Narrow16(std::int64_t value) {
    // Saturates instead of wrapping: 40000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// A host handler that throws only loses the step it belongs to.
template <typename Handler, typename... Args>
bool Raise(const Handler& handler, Args&... args) {
    // The arguments are passed as lvalues, so a handler that takes them by reference can change
    // the colour or text that the caller then draws. A false return tells the caller to skip
    // drawing that item.
    if (!handler) return true;
    try {
        handler(args...);
        return true;
    } catch (...) {
        return false;
    }
}

// Only sort states 1 and 2 add a marker: "Name" in state 1 becomes "Name> ", and state 0 leaves
// the text as it is.
std::string SortMarked(std::string text, std::uint8_t sortState, bool disableSort) {
    if (disableSort) return text;
    if (sortState == 1) text += "> ";
    if (sortState == 2) text += "< ";
    return text;
}

std::optional<std::int64_t> ReadWhole(const std::string& text) {
    const double value = ReadNumber(text);
    // Accepts only finite whole numbers whose magnitude is at most 9e15, which a double holds
    // exactly; "2.5" gives nullopt.
    if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
    if (std::fabs(value) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace

// With the default 332 by 203 size: grid {14,14,316,173}, headers {14,1,301,14}, vertical bar
// {316,1,16,187}, horizontal bar {1,187,316,16}, and a visible width of 302. Negative sizes count
// as zero.
GridGeometry ComputeGridGeometry(int width, int height) {
    constexpr int kScrollThickness = 16;
    constexpr int kHeadersHeight = 14;
    constexpr int kSidebarWidth = 15;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    GridGeometry g;
    g.grid = {14, 14, std::max(w - kScrollThickness, 0),
              std::max(h - kScrollThickness - kHeadersHeight, 0)};
    g.headers = {14, 1, std::max(w - kScrollThickness - kSidebarWidth, 0), kHeadersHeight};
    g.vscroll = {w - kScrollThickness, 1, kScrollThickness, g.grid.height + kHeadersHeight};
    g.hscroll = {1, h - kScrollThickness, g.grid.width, kScrollThickness};
    g.outset = {0, 0, w, h};
    g.sidebar = {0, 14, kSidebarWidth, g.grid.height};
    g.gridVisibleWidth = std::max(g.vscroll.x - g.grid.x, 0);
    return g;
}

// A product name wins. Otherwise the executable's file name is used without its last extension, so
// "C:\x\viewer.exe" gives "viewer"; a name that starts with its only dot, such as ".tool", is kept
// whole.
std::string GridSettingsApplication(std::string_view productName, std::string_view executablePath) {
    if (!productName.empty()) return std::string(productName);
    const std::size_t slash = executablePath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// The initial geometry matches the default control size until Resize is called.
CoolGridModel::CoolGridModel() {
    fontCell_.Name = "Tahoma";
    geometry_ = ComputeGridGeometry(332, 203);
}

void CoolGridModel::SetSettingsStore(SettingsStore* store, std::string application) {
    store_ = store;
    application_ = std::move(application);
}

void CoolGridModel::CopyFont(const GridFont& from, GridFont& to) {
    to.Name = from.Name;
    to.Size = from.Size;
    to.Bold = from.Bold;
    to.Italic = from.Italic;
    to.Underline = from.Underline;
    to.Strikethrough = from.Strikethrough;
}

// A zero height is refused; PaintGrid and the draw methods also use at least 1, so the row
// arithmetic never divides by zero.
bool CoolGridModel::SetRowHeight(std::uint8_t value) {
    if (value == 0) return false;
    rowHeight_ = value;
    return true;
}

// Also kept as the default, which MenuDefault restores after deleting a saved layout.
void CoolGridModel::SetInitString(std::string_view text) {
    initString_ = text;
    defaultInitString_ = text;
    ParseInitString();
}

void CoolGridModel::ParseInitString() {
    // Starts from an empty column list, so an earlier layout does not carry over.
    columns_.emplace();
    if (store_) {
        // A saved layout takes precedence; a missing section or a failing store is ignored.
        if (const auto pairs = store_->ReadSection(application_, Section())) {
            for (const auto& [key, value] : *pairs) {
                if (key == "IniString") {
                    initString_ = value;
                    break;
                }
            }
        }
    }
    *columns_ = ParseLayoutText(initString_, decimalSeparator);
    ApplyOrderBy();
    // One horizontal scroll step per column; the current value is pulled back inside the new
    // range.
    hscroll_.Max = static_cast<std::int16_t>(columns_->size());
    if (hscroll_.Max >= hscroll_.Min) hscroll_.Value = std::min(hscroll_.Value, hscroll_.Max);
    NotifyScroll();
}

std::string CoolGridModel::BuildInitString() const {
    return columns_ ? BuildLayoutText(*columns_, decimalSeparator) : std::string();
}

void CoolGridModel::ApplyOrderBy() {
    if (columns_) torqvista::ApplyOrderBy(*columns_, orderBy_);
}

void CoolGridModel::SetOrderBy(std::string_view text) {
    orderBy_ = std::string(text) + " ";
    ApplyOrderBy();
    std::string name = OrderEventText(orderBy_);
    Raise(events.Order, name);
}

void CoolGridModel::SetDataSource(std::string_view pdata) {
    if (!columns_) {
        // No layout yet: the host is told through showMessage, and nothing is bound.
        if (showMessage) showMessage(kNoInitStringMessage, Name);
        return;
    }
    source_.Source(pdata);
    // More records than a 16-bit count holds: the count keeps its old value.
    if (source_.RecordCount() <= std::numeric_limits<std::int16_t>::max())
        recordCount_ = static_cast<std::int16_t>(source_.RecordCount());
    // A selection beyond the new records is reset to row and column 1, or to 0 when there are no
    // records, and the grid scrolls back to the top.
    if (recordCount_ < selectedY_) {
        selectedX_ = selectedY_ = recordCount_ > 0 ? 1 : 0;
        offsetX_ = offsetY_ = 0;
    }
    // Kept at least 1, so an empty source still gives a valid scroll range.
    vscroll_.Max = recordCount_ > 0 ? recordCount_ : std::int16_t{1};
    vscroll_.Value = std::clamp(vscroll_.Value, vscroll_.Min, vscroll_.Max);
    NotifyScroll();
    PaintGrid();
}

void CoolGridModel::SetSelectedY(std::int16_t value) {
    selectedY_ = value;
    // Moves from the first record by selectedY_-1 steps, so the source's current record is the
    // selected one.
    source_.MoveFirst();
    source_.Move(selectedY_ - 1);
    PaintGrid();
}

void CoolGridModel::MenuSave() {
    // The text is rebuilt from the current columns, so widths, order and sort state changed by
    // mouse are saved.
    initString_ = BuildInitString();
    if (store_) store_->SaveValue(application_, Section(), "IniString", initString_);
}

void CoolGridModel::MenuDefault() {
    if (store_) store_->DeleteKey(application_, Section(), "IniString");
    initString_ = defaultInitString_;
    ParseInitString();
    PaintGrid();
}

void CoolGridModel::SetScroll(GridScrollBar& bar, int value) {
    // When Max is below Min the value falls back to Min; an unchanged value skips the notification
    // and the repaint.
    const int clamped = bar.Max >= bar.Min ? std::clamp<int>(value, bar.Min, bar.Max) : bar.Min;
    if (clamped == bar.Value) return;
    bar.Value = static_cast<std::int16_t>(clamped);
    NotifyScroll();
    if (!painting_) PaintGrid();
}

void CoolGridModel::SetVScrollValue(int value) { SetScroll(vscroll_, value); }
void CoolGridModel::SetHScrollValue(int value) { SetScroll(hscroll_, value); }

// Adds up widths from the first visible column and returns the first column whose right edge
// passes x. With widths 50 and 80 and offsetX_ 1, x=60 gives 2, and x=130 gives 0, which means no
// column.
int CoolGridModel::ColumnAt(double x) const {
    double edge = 0;
    for (int j = std::max<int>(offsetX_, 1); j <= ColumnCount(); ++j) {
        edge += Column(j).Width;
        if (edge > x) return j;
    }
    return 0;
}

void CoolGridModel::PaintGrid() {
    // painting_ stops re-entry when a handler scrolls or selects during a paint.
    if (DisablePaint || painting_) return;
    painting_ = true;
    source_.MoveFirst();
    offsetY_ = vscroll_.Value;
    offsetX_ = hscroll_.Value;
    source_.Move(offsetY_ - 1);

    const int rowHeight = std::max<int>(rowHeight_, 1);
    // During a header drag only the header row (top 0) is drawn.
    const int bottom = headerDragging_ ? 0 : geometry_.grid.height;
    // Inclusive of the bottom edge, so a partly visible last row is drawn: height 173 with rows of
    // 14 gives tops 0 to 168, which is 13 rows.
    for (int top = 0; top <= bottom; top += rowHeight) {
        const std::int32_t n = offsetY_ + top / rowHeight;
        double left = 0;
        // The count is read afresh: a host's paint handler may assign a new layout meanwhile.
        for (int j = 1; j <= ColumnCount() + 1; ++j) {
            const bool filler = j == ColumnCount() + 1;
            // The selected row's bookmark is taken while the source stands on it; it is saturated
            // to 16 bits.
            if (n == selectedY_) recordIndex_ = Narrow16(source_.Bookmark());
            // Columns left of the scroll position are skipped before their width is added, so the
            // first visible column starts at left 0.
            if (j < offsetX_) continue;
            const double width = filler ? 0.0 : Column(j).Width;
            if (left < geometry_.gridVisibleWidth) {
                // The filler column after the last real one spans a full grid width, to paint the
                // empty area on the right.
                const double right = filler ? left + geometry_.grid.width : left + width;
                if (top == 0) DrawHeader(j, left, right);
                if (!headerDragging_) {
                    // Side boxes are drawn once per row, with the first visible column.
                    if (j == offsetX_) DrawSide(top, n);
                    DrawCell(n, j, left, right, top);
                }
            }
            left += width;
        }
        // One record per row slot; the cells read the source's current record.
        source_.MoveNext();
    }

    // The source is put back on the selected record, which click handlers and callers expect.
    source_.MoveFirst();
    source_.Move(selectedY_ - 1);
    painting_ = false;
    if (canvas_) {
        canvas_->Show(GridSurface::Headers);
        canvas_->Show(GridSurface::SideBar);
        canvas_->Show(GridSurface::Cells);
    }
    Raise(events.AfterPaint);
    // ChangeSelection fires only when the selected row differs from the one last reported, not on
    // every paint.
    if (selectedY_ != lastReportedRow_) {
        lastReportedRow_ = selectedY_;
        std::int16_t lSelecty = selectedY_;
        Raise(events.ChangeSelection, lSelecty);
    }
}

void CoolGridModel::DrawHeader(int j, double left, double right) {
    const bool filler = j > ColumnCount();
    std::uint32_t colour = ColorHeader;
    std::string text;
    if (!filler) {
        text = Column(j).Caption;
        std::int16_t y = 1;
        std::int16_t x = Narrow16(j);
        std::string name = Column(j).FieldName;
        // A throwing handler leaves the header undrawn.
        if (!Raise(events.PaintHeader, colour, y, x, text, name)) return;
        if (j > ColumnCount()) return;  // the handler replaced the layout
    }
    if (!canvas_) return;
    // The box runs from -1 to 13 so that its top border falls outside the 14-pixel header strip.
    canvas_->Box(GridSurface::Headers, Px(left), -1, Px(right), 13, colour, kBlack);
    if (filler) return;
    const GridColumn& column = Column(j);
    // Bold marks the sorted column, unless sorting is disabled.
    const bool bold = !DisableSort && column.SortState != 0;
    canvas_->Text(GridSurface::Headers, Px(left + 3), 0,
                  SortMarked(text, column.SortState, DisableSort), ColorTextHeader, bold);
}

void CoolGridModel::DrawSide(double top, std::int32_t n) {
    std::uint32_t colour = ColorSideBar;
    std::int16_t y = Narrow16(n);
    std::int16_t x = selectedX_;
    if (!Raise(events.PaintSide, colour, y, x)) return;
    if (!canvas_) return;
    const bool highlighted = n == selectedY_ && hasFocus_;
    const int rowHeight = std::max<int>(rowHeight_, 1);
    // The side box is rowHeight pixels on each side, so it is square.
    canvas_->Box(GridSurface::SideBar, 0, Px(top), rowHeight, Px(top) + rowHeight,
                 highlighted ? ColorSelected : colour, kBlack);
    // Placed by its row slot: the symbol face's glyph cell does not put the triangle in the
    // row's middle by itself.
    if (n == selectedY_)
        canvas_->Marker(1, Px(top), rowHeight, highlighted ? ColorTextSelected : ColorText);
}

void CoolGridModel::DrawCell(std::int32_t n, int j, double left, double right, double top) {
    const bool filler = j > ColumnCount();
    std::uint32_t colour = ColorCell;
    std::string text;
    if (!filler) {
        // Read from the record the source stands on, which PaintGrid has moved to row n.
        text = source_.Column(Column(j).FieldName);
        std::int16_t y = Narrow16(n);
        std::int16_t x = Narrow16(j);
        std::string name = Column(j).FieldName;
        if (!Raise(events.PaintCell, colour, y, x, text, name)) return;
    }
    if (!canvas_) return;
    const bool highlighted = n == selectedY_ && hasFocus_;
    const int rowHeight = std::max<int>(rowHeight_, 1);
    canvas_->Box(GridSurface::Cells, Px(left), Px(top), Px(right), Px(top) + rowHeight,
                 highlighted ? ColorSelected : colour, ColorGrid);
    // Empty text draws only the box.
    if (!text.empty())
        canvas_->Text(GridSurface::Cells, Px(left + 3), Px(top) + 1, text,
                      highlighted ? ColorTextSelected : ColorText, false);
}

void CoolGridModel::DrawFloatingHeader(int x) {
    const int grabbed = grabbedColumn_;
    // A drag begun right of the columns has a grabbed index past the last column; then nothing
    // floats.
    if (grabbed < 1 || grabbed > ColumnCount()) return;  // a drag begun right of the columns
    std::uint32_t colour = kSystemActiveBorder;
    std::string text = Column(grabbed).Caption;
    std::int16_t y = 1;
    std::int16_t xArg = Narrow16(grabbed);
    std::string name = Column(grabbed).FieldName;
    if (!Raise(events.PaintHeader, colour, y, xArg, text, name)) return;
    // The count is checked again because the handler may have replaced the layout.
    if (!canvas_ || grabbed > ColumnCount()) return;
    const GridColumn& column = Column(grabbed);
    const double half = column.Width / 2;
    // Centred on the pointer: a column 60 wide at x=100 spans 70 to 130.
    canvas_->Box(GridSurface::Headers, Px(x - half), -1, Px(x + half), 13, colour, kBlack);
    canvas_->Frame(GridSurface::Headers, Px(x - half + 1), 0, Px(x + half - 1), 12, kWhite);
    const bool bold = !DisableSort && column.SortState != 0;
    canvas_->Text(GridSurface::Headers, Px(x - half + 3), 0,
                  SortMarked(text, column.SortState, DisableSort), ColorTextHeader, bold);
    // Shown at once, since this is drawn after PaintGrid has already shown the surfaces.
    canvas_->Show(GridSurface::Headers);
}

void CoolGridModel::SelectAt(int x, int y) {
    const int j = ColumnAt(x);
    if (j > 0) selectedX_ = static_cast<std::int16_t>(j);
    const int rowHeight = std::max<int>(rowHeight_, 1);
    // Row slot from y: with offsetY_ 5, rows 14 high and y=30, the row is 5+2=7. Values outside
    // 1..recordCount_ keep the old selection.
    const std::int64_t n =
        offsetY_ + static_cast<std::int64_t>(std::floor(static_cast<double>(y) / rowHeight));
    if (n >= 1 && n <= recordCount_) selectedY_ = static_cast<std::int16_t>(n);
    PaintGrid();
}

void CoolGridModel::RaiseClick(bool doubleClick) {
    // The handler gets the selected record as the source's current one, and that record's value in
    // the selected column.
    source_.MoveFirst();
    source_.Move(selectedY_ - 1);
    std::int16_t y = selectedY_;
    std::int16_t x = selectedX_;
    std::string name;
    std::string value;
    // Outside the columns, name and value stay empty.
    if (selectedX_ >= 1 && selectedX_ <= ColumnCount()) {
        name = Column(selectedX_).FieldName;
        value = source_.Column(name);
    }
    Raise(doubleClick ? events.DblClick : events.Click, y, x, value, name);
}

void CoolGridModel::CellsReleased(bool rightButton) {
    // A right-button release raises no click.
    if (!rightButton) RaiseClick(false);
}

void CoolGridModel::CellsDoubleClicked() { RaiseClick(true); }

void CoolGridModel::HeaderMove(int x, bool leftHeld) {
    const int count = ColumnCount();
    if (!headerDragging_) {
        double edge = 0;
        for (int j = std::max<int>(offsetX_, 1); j <= count; ++j) {
            GridColumn& column = Column(j);
            edge += column.Width;
            // The pointer counts as on a border within 4 pixels either side of a column's right
            // edge; once a column is grabbed, only that column is resized.
            if ((grabbedColumn_ == 0 && edge - 4 < x && x < edge + 4) || j == grabbedColumn_) {
                pointer_ = HeaderPointer::SizeWE;
                if (!leftHeld) return;
                grabbedColumn_ = static_cast<std::uint8_t>(j);
                // The width follows the pointer past the edge: width 60 with its edge at 60 and
                // x=70 gives 70; anything under 20 is refused.
                const double width = column.Width + (x - edge);
                if (width < 20 || width == column.Width) return;
                column.Width = width;
                PaintGrid();
                return;
            }
            // Stays Arrow only when no visible column's border matched.
            pointer_ = HeaderPointer::Arrow;
        }
    }
    // Dragging a header needs the button held and no border under the pointer.
    if (!leftHeld || pointer_ != HeaderPointer::Arrow) return;

    const int under = ColumnAt(x);
    // Past the last column, the drop target is count+1; the first move of a drag also fixes the
    // grabbed column.
    dropColumn_ = static_cast<std::uint8_t>(under > 0 ? under : count + 1);
    if (grabbedColumn_ == 0) grabbedColumn_ = dropColumn_;
    headerDragging_ = true;
    PaintGrid();
    DrawFloatingHeader(x);
}

void CoolGridModel::HeaderRelease(int x) {
    if (headerDragging_) {
        const int count = ColumnCount();
        // A drop past the end means the last position.
        if (dropColumn_ > count) dropColumn_ = static_cast<std::uint8_t>(count);
        const int from = grabbedColumn_;
        const int to = dropColumn_;
        if (from != to && from >= 1 && from <= count && to >= 1) {
            auto& columns = *columns_;
            const auto fromIt = columns.begin() + (from - 1);
            const auto toIt = columns.begin() + (to - 1);
            // Rotation moves one column and shifts the rest: in A,B,C,D moving 2 to 4 gives
            // A,C,D,B, and moving 4 to 2 gives A,D,B,C.
            if (from < to)
                std::rotate(fromIt, fromIt + 1, toIt + 1);
            else
                std::rotate(toIt, fromIt, fromIt + 1);
        }
        headerDragging_ = false;
        grabbedColumn_ = 0;
    } else {
        grabbedColumn_ = 0;
        // A release that ends a resize is no click.
        if (DisableSort || pointer_ == HeaderPointer::SizeWE) return;
        const int j = ColumnAt(x);
        for (int k = 1; k <= ColumnCount(); ++k) {
            GridColumn& column = Column(k);
            if (k == j) {
                // The clicked column cycles 1, 2, 1 (ascending and descending by the marker), and
                // every other column loses its sort state.
                column.SortState = static_cast<std::uint8_t>(column.SortState + 1);
                if (column.SortState >= 3) column.SortState = 1;
            } else {
                column.SortState = 0;
            }
        }
        std::string name;
        if (j > 0) {
            const GridColumn& column = Column(j);
            const bool descending = column.SortState == 2;
            // The ascending form ends in a space, like the text SetOrderBy stores; the event name
            // gets " desc" only when descending.
            orderBy_ = "order by " + column.FieldName + (descending ? " desc" : " ");
            name = column.FieldName + (descending ? " desc" : "");
        } else {
            // A click outside the columns clears the order and raises Order with an empty name.
            orderBy_.clear();
        }
        // The host answers Order by assigning the records in the new order; its paint waits for
        // ours. The host's own DisablePaint setting survives the event.
        const bool hostDisablePaint = DisablePaint;
        DisablePaint = true;
        Raise(events.Order, name);
        DisablePaint = hostDisablePaint;
    }
    // Repaints after both a drop and a sort click, after the host has answered Order.
    PaintGrid();
}

void CoolGridModel::KeyDown(GridKey key) {
    switch (key) {
        case GridKey::Up:
            if (selectedY_ > 1) {
                --selectedY_;
                // Scrolls so that the selected row becomes the top visible row.
                SetVScrollValue(selectedY_);
            }
            break;
        case GridKey::Down:
            if (selectedY_ < recordCount_) {
                ++selectedY_;
                SetVScrollValue(selectedY_);
            }
            break;
        case GridKey::Left:
            if (selectedX_ > 1) {
                --selectedX_;
                SetHScrollValue(selectedX_);
            }
            break;
        case GridKey::Right:
            // Bounded by the column count, so the selection cannot pass the last column.
            if (selectedX_ < ColumnCount()) {
                ++selectedX_;
                SetHScrollValue(selectedX_);
            }
            break;
        case GridKey::Other:
            break;
    }
    // Repaints on every key, including Other.
    PaintGrid();
}

void CoolGridModel::FocusIn() {
    // The focus changes the selected row's colours, so the grid is repainted before the handler is
    // told.
    hasFocus_ = true;
    PaintGrid();
    Raise(events.EnterFocus);
}

void CoolGridModel::FocusOut() {
    hasFocus_ = false;
    PaintGrid();
    Raise(events.ExitFocus);
}

void CoolGridModel::Resize(int width, int height) {
    // Only the geometry changes; the next paint uses it.
    geometry_ = ComputeGridGeometry(width, height);
}

void CoolGridModel::ReadProperties(const GridPropertyBag& bag) {
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = bag.find(key);
        if (it == bag.end()) return std::nullopt;
        return it->second;
    };
    auto int16 = [&](const char* key) -> std::int16_t {
        const auto value = text(key);
        if (!value) return 0;
        const auto whole = ReadWhole(*value);
        // A missing, non-whole or out-of-range value reads as 0.
        if (!whole || *whole < INT16_MIN || *whole > INT16_MAX) return 0;
        return static_cast<std::int16_t>(*whole);
    };
    auto colour = [&](const char* key, std::uint32_t fallback) -> std::uint32_t {
        const auto value = text(key);
        if (!value) return fallback;
        const auto whole = ReadWhole(*value);
        // Stored as the signed 32-bit value or as the unsigned code.
        if (!whole || *whole < INT32_MIN || *whole > static_cast<std::int64_t>(UINT32_MAX))
            return fallback;
        return static_cast<std::uint32_t>(*whole);
    };
    auto flag = [&](const char* key) {
        const auto value = text(key);
        // Accepts "True", "true", "-1" and "1"; anything else, or no key, is false.
        return value && (*value == "True" || *value == "true" || *value == "-1" || *value == "1");
    };
    auto face = [&](const char* key) -> std::string {
        const auto value = text(key);
        if (!value || value->empty()) return "MS Sans Serif";
        // Only the face name before the first comma is read, so a stored "Arial,8.25" gives
        // "Arial".
        return value->substr(0, value->find(','));
    };

    offsetX_ = int16("OffsetX");
    offsetY_ = int16("OffsetY");
    selectedX_ = int16("SelectX");
    selectedY_ = int16("SelectY");
    // 14 unless a whole value from 1 to 255 is stored, which fits the 8-bit field.
    rowHeight_ = 14;
    if (const auto value = text("RowHeight")) {
        const auto whole = ReadWhole(*value);
        if (whole && *whole >= 1 && *whole <= 255) rowHeight_ = static_cast<std::uint8_t>(*whole);
    }
    ColorCell = colour("ColorCell", 0xFFFFFF);
    ColorSideBar = colour("ColorSideBar", kSystemInactiveBorder);
    ColorHeader = colour("ColorHeader", kSystemInactiveBorder);
    ColorSelected = colour("ColorSelected", 0xA00000);
    ColorText = colour("ColorText", 0);
    ColorTextSelected = colour("ColorTextSelected", 0xFFFFFF);
    ColorTextHeader = colour("ColorTextHeader", 0);
    ColorGrid = colour("ColorGrid", kSystemInactiveBorder);
    DisablePaint = flag("DisablePaint");
    DisableSort = flag("DisableSort");
    fontCell_.Name = face("FontCell");
    fontHeader_.Name = face("FontHeader");
}

GridPropertyBag CoolGridModel::WriteProperties() const {
    // Written as "name,size", which ReadProperties splits at the comma; FormatWidth is given '.'
    // as the decimal separator.
    auto font = [](const GridFont& f) { return f.Name + "," + FormatWidth(f.Size, '.'); };
    GridPropertyBag bag;
    bag["InitString"] = initString_;
    bag["RowHeight"] = std::to_string(rowHeight_);
    // Colours are written as unsigned decimals, which the colour reader accepts back.
    bag["ColorCell"] = std::to_string(ColorCell);
    bag["ColorSideBar"] = std::to_string(ColorSideBar);
    bag["ColorHeader"] = std::to_string(ColorHeader);
    bag["ColorSelected"] = std::to_string(ColorSelected);
    bag["ColorText"] = std::to_string(ColorText);
    bag["ColorTextSelected"] = std::to_string(ColorTextSelected);
    bag["ColorTextHeader"] = std::to_string(ColorTextHeader);
    bag["ColorGrid"] = std::to_string(ColorGrid);
    bag["DisablePaint"] = DisablePaint ? "True" : "False";
    bag["DisableSort"] = DisableSort ? "True" : "False";
    bag["FontCell"] = font(fontCell_);
    bag["FontHeader"] = font(fontHeader_);
    bag["Author"] = kAuthor;
    return bag;
}

}  // namespace torqvista
