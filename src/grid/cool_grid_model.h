#pragma once
// The grid control's whole behaviour without a window: columns and layout text, sort order,
// record text, selection, scrolling, painting through a GridCanvas, mouse and key handling and
// the saved layout. The widget forwards its input here, mirrors the scroll bars and pointer
// shape, and implements the canvas.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"
#include "grid/data_txt.h"
#include "grid/grid_canvas.h"
#include "grid/grid_column.h"

namespace torqvista {

// A font object of the control: what is stored and copied between fonts.
struct GridFont {
    std::string Name = "MS Sans Serif";
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Weight = 400;
    int Charset = 238;
};

// The control's events; every argument is passed by reference. In the three paint events the
// handler may change Color and Value; changes to y, x and Name are not taken.
struct CoolGridEvents {
    std::function<void()> EnterFocus;
    std::function<void()> ExitFocus;
    std::function<void(std::string& Name)> Order;
    std::function<void(std::int16_t& y, std::int16_t& x, std::string& Value, std::string& Name)>
        Click;
    std::function<void(std::int16_t& y, std::int16_t& x, std::string& Value, std::string& Name)>
        DblClick;
    std::function<void(std::uint32_t& Color, std::int16_t& y, std::int16_t& x, std::string& Value,
                       std::string& Name)>
        PaintCell;
    std::function<void(std::uint32_t& Color, std::int16_t& y, std::int16_t& x)> PaintSide;
    std::function<void(std::uint32_t& Color, std::int16_t& y, std::int16_t& x, std::string& Value,
                       std::string& Name)>
        PaintHeader;
    std::function<void()> AfterPaint;
    std::function<void(std::int16_t& lSelecty)> ChangeSelection;
};

struct GridScrollBar {
    std::int16_t Min = 1;
    std::int16_t Max = 1;
    std::int16_t Value = 1;
};

// Places of the child parts in the control's pixels (Resize).
struct GridRect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct GridGeometry {
    GridRect headers, sidebar, grid, hscroll, vscroll, outset;
    // The part of `grid` not covered by the vertical scroll bar.
    int gridVisibleWidth = 0;
};
GridGeometry ComputeGridGeometry(int width, int height);

enum class GridKey { Up, Down, Left, Right, Other };
enum class HeaderPointer { Arrow, SizeWE };

// The stored properties of a form, key -> text.
using GridPropertyBag = std::map<std::string, std::string>;

class CoolGridModel {
  public:
    static constexpr std::uint32_t kSystemInactiveBorder = 0x8000000B;
    static constexpr std::uint32_t kSystemActiveBorder = 0x8000000A;
    static constexpr const char* kAuthor = "grid@torqvista.invalid";
    static constexpr const char* kNoInitStringMessage =
        "InitString of CoolGrid was not filled correctly !";

    CoolGridModel();

    // --- wiring (set by the widget and the host) ---
    CoolGridEvents events;
    // Raised when the model moved a scroll bar or changed its range, so the widget can mirror it.
    std::function<void()> scrollBarsChanged;
    // Shows a critical message box titled `title` (the grid's own, untranslated message).
    std::function<void(const std::string& text, const std::string& title)> showMessage;
    void SetCanvas(GridCanvas* canvas) { canvas_ = canvas; }
    // The settings store and the application name under which the layout is kept; the section is
    // FormName + "_" + Name.
    void SetSettingsStore(SettingsStore* store, std::string application);
    std::string FormName;
    std::string Name = "CoolGrid1";
    char decimalSeparator = '.';

    // --- properties and method ---
    const std::string& InitString() const { return initString_; }
    void SetInitString(std::string_view text);
    const std::string& DefaultInitString() const { return defaultInitString_; }
    void SetDataSource(std::string_view pdata);
    const std::string& OrderBy() const { return orderBy_; }
    void SetOrderBy(std::string_view text);
    std::string Value(std::string_view which) const { return source_.Column(which); }
    bool Eof() const { return source_.Eof(); }
    std::int16_t RecordCount() const { return recordCount_; }
    std::int16_t RecordIndex() const { return recordIndex_; }
    std::int16_t SelectedY() const { return selectedY_; }
    void SetSelectedY(std::int16_t value);
    std::int16_t SelectedX() const { return selectedX_; }
    std::int16_t OffsetX() const { return offsetX_; }
    std::int16_t Offsety() const { return offsetY_; }
    std::uint8_t RowHeight() const { return rowHeight_; }
    // 0 would stop the row loop from advancing: refused (returns false, nothing changes).
    bool SetRowHeight(std::uint8_t value);
    bool DisablePaint = false;
    bool DisableSort = false;
    std::uint32_t ColorCell = 0xFFFFFF;
    std::uint32_t ColorSideBar = kSystemInactiveBorder;
    std::uint32_t ColorHeader = kSystemInactiveBorder;
    std::uint32_t ColorSelected = 0xA00000;
    std::uint32_t ColorText = 0;
    std::uint32_t ColorTextSelected = 0xFFFFFF;
    std::uint32_t ColorTextHeader = 0;
    std::uint32_t ColorGrid = kSystemInactiveBorder;
    // The two font objects; the cell and header surfaces draw with them.
    const GridFont& FontCell() const { return fontCell_; }
    const GridFont& FontHeader() const { return fontHeader_; }
    void SetFontCell(const GridFont& font) { CopyFont(font, fontCell_); }
    void SetFontHeader(const GridFont& font) { CopyFont(font, fontHeader_); }
    std::string Author() const { return kAuthor; }
    void RePaint() { PaintGrid(); }

    // --- columns ---
    bool HasColumns() const { return columns_.has_value(); }
    int ColumnCount() const { return columns_ ? static_cast<int>(columns_->size()) : 0; }
    // 1-based; j must lie in 1..ColumnCount().
    const GridColumn& Column(int j) const { return (*columns_)[static_cast<std::size_t>(j - 1)]; }
    GridColumn& Column(int j) { return (*columns_)[static_cast<std::size_t>(j - 1)]; }
    void ParseInitString();
    std::string BuildInitString() const;
    void ApplyOrderBy();

    // --- popup menu ---
    void MenuSave();     // "Ulož nastavení"
    void MenuDefault();  // "Obnov nastavení"

    // --- input forwarded by the widget (coordinates of the part concerned) ---
    void PaintGrid();
    void SetVScrollValue(int value);
    void SetHScrollValue(int value);
    const GridScrollBar& VScroll() const { return vscroll_; }
    const GridScrollBar& HScroll() const { return hscroll_; }
    void SelectAt(int x, int y);
    void CellsReleased(bool rightButton);  // raises Click unless it was the right button
    void CellsDoubleClicked();
    void HeaderMove(int x, bool leftHeld);
    void HeaderRelease(int x);
    void KeyDown(GridKey key);
    void FocusIn();
    void FocusOut();
    void Resize(int width, int height);
    const GridGeometry& Geometry() const { return geometry_; }
    HeaderPointer Pointer() const { return pointer_; }
    // The column under x of the cell area (0 when x lies right of the last column).
    int ColumnAt(double x) const;

    // --- interaction state ---
    bool Painting() const { return painting_; }
    bool HasFocus() const { return hasFocus_; }
    bool HeaderDragging() const { return headerDragging_; }
    std::uint8_t GrabbedColumn() const { return grabbedColumn_; }
    std::uint8_t DropColumn() const { return dropColumn_; }
    std::int16_t LastReportedRow() const { return lastReportedRow_; }

    // --- stored properties of the form ---
    void ReadProperties(const GridPropertyBag& bag);
    GridPropertyBag WriteProperties() const;

  private:
    static void CopyFont(const GridFont& from, GridFont& to);
    std::string Section() const { return FormName + "_" + Name; }
    void RaiseClick(bool doubleClick);
    void DrawHeader(int j, double left, double right);
    void DrawFloatingHeader(int x);
    void DrawSide(double top, std::int32_t n);
    void DrawCell(std::int32_t n, int j, double left, double right, double top);
    void SetScroll(GridScrollBar& bar, int value);
    void NotifyScroll() {
        if (scrollBarsChanged) scrollBarsChanged();
    }

    DataTxt source_;
    std::optional<std::vector<GridColumn>> columns_;
    std::string initString_;
    std::string defaultInitString_;
    std::string orderBy_;
    std::int16_t recordCount_ = 0;
    std::int16_t selectedY_ = 0, selectedX_ = 0;
    std::int16_t offsetY_ = 0, offsetX_ = 0;
    std::int16_t recordIndex_ = 0;
    std::uint8_t rowHeight_ = 14;
    GridFont fontCell_;
    GridFont fontHeader_;
    GridScrollBar vscroll_, hscroll_;
    GridGeometry geometry_;

    bool painting_ = false;
    bool hasFocus_ = false;
    bool headerDragging_ = false;
    std::uint8_t grabbedColumn_ = 0;
    std::uint8_t dropColumn_ = 0;
    std::int16_t lastReportedRow_ = 0;
    HeaderPointer pointer_ = HeaderPointer::Arrow;

    GridCanvas* canvas_ = nullptr;
    SettingsStore* store_ = nullptr;
    std::string application_ = "Torqvista";
};

// The application name for the settings store: the product name, or the executable's file name
// without its extension when the product name is empty.
std::string GridSettingsApplication(std::string_view productName, std::string_view executablePath);

}  // namespace torqvista
