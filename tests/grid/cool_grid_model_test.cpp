/*
 * Checks CoolGridModel, the grid model, by driving it the way a host window would. Each test goes
 * through the fixture, which gives the grid a RecordingCanvas, an in-memory settings store and
 * event handlers that record messages, selections, order texts and paint counts. The expected draw
 * operations, positions and colours are then read back from the canvas. A layout text must be
 * assigned before a data source, because data assigned first is rejected with a message. Paints
 * happen on data and selection changes but not on a layout assignment, and DisablePaint or
 * re-entry from a handler suppresses them.
 */
#include "grid/cool_grid_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings_store.h"

namespace torqvista {
namespace {

// Layout text with one entry per column: a field name, an ampersand, a caption, a colon and a
// width, ended by a caret, so here there are four columns of width 75.
const char* const kMainLayout = "cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^";
// The settings section for a saved layout: the fixture's FormName and Name joined by an
// underscore.
const char* const kSection = "frm_main_CoolGrid11";

// Keeps what the paint procedure drew, in order.
class RecordingCanvas : public GridCanvas {
  public:
    // One recorded call. Coordinates that a call lacks are 0, and a text op keeps only its anchor
    // in x1 and y1.
    struct Op {
        std::string kind;
        GridSurface surface;
        int x1, y1, x2, y2;
        std::uint32_t colour;  // fill, text or frame colour
        std::uint32_t outline;
        std::string text;
        bool bold;
    };
    // Each override appends one Op, so the order of ops is the order in which the grid drew.
    void Box(GridSurface s, int x1, int y1, int x2, int y2, std::uint32_t fill,
             std::uint32_t outline) override {
        ops.push_back({"box", s, x1, y1, x2, y2, fill, outline, "", false});
    }
    void Frame(GridSurface s, int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        ops.push_back({"frame", s, x1, y1, x2, y2, colour, 0, "", false});
    }
    void Text(GridSurface s, int x, int y, std::string_view text, std::uint32_t colour,
              bool bold) override {
        ops.push_back({"text", s, x, y, 0, 0, colour, 0, std::string(text), bold});
    }
    // A marker always lands on the side bar, spanning its row slot from rowTop to rowTop +
    // rowHeight, so tests can check which slot it marks.
    void Marker(int x, int rowTop, int rowHeight, std::uint32_t colour) override {
        ops.push_back({"marker", GridSurface::SideBar, x, rowTop, x, rowTop + rowHeight, colour, 0,
                       "", false});
    }
    // Shows are only counted; they add no op.
    void Show(GridSurface) override { ++shows; }

    // Returns the ops of one kind on one surface, keeping their draw order so that tests can index
    // them by row and column.
    std::vector<Op> Find(const std::string& kind, GridSurface s) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind && op.surface == s) out.push_back(op);
        return out;
    }
    std::vector<Op> ops;
    int shows = 0;
};

// Builds record text in the form the grid reads: a header with the four layout field names, then
// count lines ending in CRLF whose values carry the record number, e.g. record 2 gives
// t2;r2;p2;m2;.
std::string Records(int count) {
    std::string text = "cas;otacky;vykon;kroutak;\r\n";
    for (int r = 1; r <= count; ++r) {
        const std::string n = std::to_string(r);
        text += "t" + n + ";r" + n + ";p" + n + ";m" + n + ";\r\n";
    }
    return text;
}

// The host wiring shared by the tests. The canvas and store are fields here, so they outlive every
// call the grid makes to them.
struct GridFixture : testing::Test {
    void SetUp() override {
        grid.FormName = "frm_main";
        grid.Name = "CoolGrid11";
        grid.SetCanvas(&canvas);
        grid.SetSettingsStore(&store, "Torqvista");
        // Message boxes from the grid are kept as "title: text" so the tests can compare them as
        // whole strings.
        grid.showMessage = [this](const std::string& text, const std::string& title) {
            messages.push_back(title + ": " + text);
        };
        grid.events.AfterPaint = [this] { ++afterPaints; };
        grid.events.ChangeSelection = [this](std::int16_t& y) { selections.push_back(y); };
        grid.events.Order = [this](std::string& name) { orders.push_back(name); };
    }
    // Column numbers are 1-based, from 1 to ColumnCount().
    std::vector<std::string> ColumnNames() const {
        std::vector<std::string> names;
        for (int j = 1; j <= grid.ColumnCount(); ++j) names.push_back(grid.Column(j).FieldName);
        return names;
    }

    CoolGridModel grid;
    RecordingCanvas canvas;
    MemorySettingsStore store;
    std::vector<std::string> messages;
    std::vector<std::string> orders;
    std::vector<int> selections;
    int afterPaints = 0;
};

// Without a layout the data is refused on each assignment: the message appears twice, no records
// are taken and nothing is drawn or reported.
TEST_F(GridFixture, DataSourceBeforeInitStringShowsTheMessageEachTime) {
    grid.SetDataSource(Records(3));
    grid.SetDataSource(Records(3));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "CoolGrid11: InitString of CoolGrid was not filled correctly !");
    EXPECT_EQ(grid.RecordCount(), 0);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(afterPaints, 0);
}

// A layout assignment sets the columns, keeps the text as the default and sets the horizontal
// scroll maximum to the column count. Rebuilding gives the same text back.
TEST_F(GridFixture, InitStringSetsColumnsAndScrollRangeWithoutPainting) {
    grid.SetInitString(kMainLayout);
    EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"cas", "otacky", "vykon", "kroutak"}));
    EXPECT_EQ(grid.DefaultInitString(), kMainLayout);
    EXPECT_EQ(grid.HScroll().Max, 4);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(grid.BuildInitString(), kMainLayout);

    std::string many;
    // 300 entries are given, but only the first 254 become columns.
    for (int k = 0; k < 300; ++k) many += "f&F:20^";
    grid.SetInitString(many);
    EXPECT_EQ(grid.ColumnCount(), 254);
    EXPECT_EQ(grid.HScroll().Max, 254);
}

// MenuSave writes the current layout under IniString in the section. The default stays the
// assigned text.
TEST_F(GridFixture, SavedLayoutTakesPrecedenceUntilRestored) {
    grid.SetInitString(kMainLayout);
    grid.SetDataSource(Records(2));
    // Widen "vykon" to 120 and move it to the front, then save.
    grid.Column(3).Width = 120;
    // Rotates columns 1 to 3 in place so that the third column comes first and the other two shift
    // right.
    std::rotate(&grid.Column(1), &grid.Column(3), &grid.Column(3) + 1);
    grid.MenuSave();
    const std::string saved = "vykon&Výkon:120^cas&Čas:75^otacky&Otáčky:75^kroutak&Moment:75^";
    EXPECT_EQ(grid.InitString(), saved);
    EXPECT_EQ(grid.DefaultInitString(), kMainLayout);
    EXPECT_EQ(store.ReadSection("Torqvista", kSection)->at(0),
              (std::pair<std::string, std::string>{"IniString", saved}));

    // The next start: the host assigns its layout text, the saved one stays in force.
    CoolGridModel next;
    // A second grid with the same form and grid names reads the same section, so the host's layout
    // assignment yields to the saved layout.
    next.FormName = "frm_main";
    next.Name = "CoolGrid11";
    next.SetSettingsStore(&store, "Torqvista");
    next.SetInitString(kMainLayout);
    EXPECT_EQ(next.InitString(), saved);
    EXPECT_EQ(next.Column(1).FieldName, "vykon");
    EXPECT_EQ(next.Column(1).Width, 120);

    canvas.ops.clear();
    // MenuDefault deletes the section, goes back to the default layout and repaints.
    grid.MenuDefault();
    EXPECT_TRUE(store.ReadSection("Torqvista", kSection)->empty());
    EXPECT_EQ(grid.InitString(), kMainLayout);
    EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"cas", "otacky", "vykon", "kroutak"}));
    EXPECT_FALSE(canvas.ops.empty());  // restoring repaints
}

// Store failures are not reported to the user. Each step falls back to whatever layout is then in
// force.
TEST_F(GridFixture, FailingStoreIsIgnored) {
    store.SaveValue("Torqvista", kSection, "IniString", "x&X:30^");
    // The saved one-column layout cannot be read, so the assigned four-column layout is used.
    store.failReads = true;
    grid.SetInitString(kMainLayout);
    EXPECT_EQ(grid.ColumnCount(), 4);

    store.failReads = false;
    // The delete fails, so the saved entry remains and is read again when the default is applied.
    store.failDeletes = true;
    grid.MenuDefault();  // the delete fails, so the saved layout is read again
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(grid.Column(1).FieldName, "x");

    // The write fails and the layout in force is kept unchanged.
    store.failWrites = true;
    grid.MenuSave();
    EXPECT_EQ(grid.InitString(), "x&X:30^");
    // Without any store the layout is the assigned one.
    CoolGridModel bare;
    // A grid with no store calls save and default without effect, and the assigned layout stays.
    bare.SetInitString(kMainLayout);
    bare.MenuSave();
    bare.MenuDefault();
    EXPECT_EQ(bare.ColumnCount(), 4);
}

// An empty application name falls back to the executable's file name without its directory and
// extension, for both backslash and slash paths.
TEST_F(GridFixture, SettingsApplicationFallsBackToTheExecutableName) {
    EXPECT_EQ(GridSettingsApplication("Torqvista", "/usr/bin/torqvista"), "Torqvista");
    EXPECT_EQ(GridSettingsApplication("", "C:\\Programs\\dyno.exe"), "dyno");
    EXPECT_EQ(GridSettingsApplication("", "/opt/torqvista"), "torqvista");
}

// Rows are 14 high by default. The expected positions follow from that and from the 75-wide
// columns.
TEST_F(GridFixture, DataSourceResetsTheSelectionOnlyWhenItFallsOutside) {
    grid.SetInitString(kMainLayout);
    grid.SetDataSource(Records(10));
    EXPECT_EQ(grid.VScroll().Max, 10);
    // y 70 / 14 = slot 5, which is record 6. x 80 is past the first column's 75, so it falls in
    // column 2.
    grid.SelectAt(80, 14 * 5);  // record 6, column 2
    ASSERT_EQ(grid.SelectedY(), 6);
    ASSERT_EQ(grid.SelectedX(), 2);

    grid.SetDataSource(Records(20));  // longer: kept
    EXPECT_EQ(grid.SelectedY(), 6);
    EXPECT_EQ(grid.SelectedX(), 2);

    grid.SetDataSource(Records(3));  // shorter: record 1, column 1
    EXPECT_EQ(grid.SelectedY(), 1);
    EXPECT_EQ(grid.SelectedX(), 1);

    grid.SetDataSource(Records(0));  // none: 0, 0, and the scroll bar's maximum stays 1
    EXPECT_EQ(grid.SelectedY(), 0);
    EXPECT_EQ(grid.SelectedX(), 0);
    EXPECT_EQ(grid.RecordCount(), 0);
    EXPECT_EQ(grid.VScroll().Max, 1);
}

// 40000 records cannot be counted in a signed 16-bit value, whose maximum is 32767, so the grid
// keeps its earlier count of 5 and its scroll range.
TEST_F(GridFixture, RecordCountBeyond16BitsKeepsTheOldCount) {
    grid.SetInitString("a&A:20^");
    grid.SetDataSource(Records(5));
    std::string big = "a;\r\n";
    for (int r = 0; r < 40000; ++r) big += "1;\r\n";
    grid.SetDataSource(big);
    EXPECT_EQ(grid.RecordCount(), 5);
    EXPECT_EQ(grid.VScroll().Max, 5);
}

// Assigning an order text marks the named column, raises Order with the lowered text stripped of
// "order by", and draws nothing.
TEST_F(GridFixture, OrderByAssignmentMarksAndRaisesOrder) {
    grid.SetInitString(kMainLayout);
    canvas.ops.clear();
    // The stored text gets a trailing blank, which lets a name at the end match, as the next check
    // shows with desc.
    grid.SetOrderBy("order by cas desc");
    EXPECT_EQ(grid.OrderBy(), "order by cas desc ");
    EXPECT_EQ(grid.Column(1).SortState, 2);
    // No blank stands before cas here, so no name matches and column 1 keeps state 2. Order is
    // still raised.
    grid.SetOrderBy("cas desc");
    EXPECT_EQ(grid.Column(1).SortState, 2);  // not named: kept
    EXPECT_EQ(orders, (std::vector<std::string>{" cas desc ", "cas desc "}));
    EXPECT_TRUE(canvas.ops.empty());
    // A later layout assignment applies the order in force.
    grid.SetOrderBy("order by vykon ");
    // Assigning a layout again applies the order text in force to the new columns: vykon gets
    // state 1 and cas drops back to 0.
    grid.SetInitString(kMainLayout);
    EXPECT_EQ(grid.Column(3).SortState, 1);
    EXPECT_EQ(grid.Column(1).SortState, 0);
}

// The default row height is 14. Zero is refused through the setter and through stored properties
// alike.
TEST_F(GridFixture, RowHeightZeroIsRefused) {
    EXPECT_FALSE(grid.SetRowHeight(0));
    EXPECT_EQ(grid.RowHeight(), 14);
    EXPECT_TRUE(grid.SetRowHeight(20));
    EXPECT_EQ(grid.RowHeight(), 20);
    // A stored RowHeight of 0 gives the default height of 14 rather than keeping 20.
    GridPropertyBag bag{{"RowHeight", "0"}};
    grid.ReadProperties(bag);
    EXPECT_EQ(grid.RowHeight(), 14);
}

// Empty properties give the defaults. Stored values are read as text and unknown keys are ignored.
TEST_F(GridFixture, StoredPropertiesDefaultsAndRoundTrip) {
    grid.ReadProperties({});
    EXPECT_EQ(grid.RowHeight(), 14);
    EXPECT_EQ(grid.ColorCell, 0xFFFFFFu);
    EXPECT_EQ(grid.ColorSideBar, 0x8000000Bu);
    EXPECT_EQ(grid.ColorSelected, 0xA00000u);
    EXPECT_EQ(grid.ColorTextSelected, 0xFFFFFFu);
    EXPECT_FALSE(grid.DisableSort);
    EXPECT_EQ(grid.FontCell().Name, "MS Sans Serif");

    // The main window's stored grid (colours may be stored as signed 32-bit values).
    grid.ReadProperties({{"ColorCell", "-2147483633"},
                         {"DisableSort", "True"},
                         {"FontCell", "MS Sans Serif,8.25"},
                         {"SelectY", "3"},
                         {"SelectX", "99999"},
                         {"Author", "someone@else"}});
    // The signed text -2147483633 read as an unsigned 32-bit value is 0x8000000F.
    EXPECT_EQ(grid.ColorCell, 0x8000000Fu);
    EXPECT_TRUE(grid.DisableSort);
    EXPECT_EQ(grid.SelectedY(), 3);
    EXPECT_EQ(grid.SelectedX(), 0);  // does not fit 16 bits: default
    EXPECT_EQ(grid.Author(), CoolGridModel::kAuthor);

    // WriteProperties stores the layout text as InitString and leaves the selection out.
    grid.SetInitString(kMainLayout);
    grid.SetRowHeight(17);
    const GridPropertyBag bag = grid.WriteProperties();
    EXPECT_EQ(bag.at("InitString"), kMainLayout);
    // The selection is run-time state, so it is not written back.
    EXPECT_FALSE(bag.contains("SelectY"));
    CoolGridModel loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.RowHeight(), 17);
    EXPECT_EQ(loaded.ColorCell, 0x8000000Fu);
    EXPECT_TRUE(loaded.DisableSort);
    EXPECT_EQ(loaded.FontCell().Name, "MS Sans Serif");
    // The stored layout text is not applied at load: the host assigns its own at run time.
    EXPECT_FALSE(loaded.HasColumns());
    GridPropertyBag reloaded = loaded.WriteProperties();
    reloaded["InitString"] = kMainLayout;
    EXPECT_EQ(reloaded, bag);
}

// Name, size and italic are copied from the assigned font. Weight and charset keep the grid's own
// values, and the header font is unchanged.
TEST_F(GridFixture, FontAssignmentCopiesAllButWeightAndCharset) {
    GridFont font;
    font.Name = "Courier";
    font.Size = 12;
    font.Italic = font.Bold = true;
    font.Weight = 900;
    font.Charset = 0;
    grid.SetFontCell(font);
    EXPECT_EQ(grid.FontCell().Name, "Courier");
    EXPECT_EQ(grid.FontCell().Size, 12);
    EXPECT_TRUE(grid.FontCell().Italic);
    EXPECT_EQ(grid.FontCell().Weight, 400);
    EXPECT_EQ(grid.FontCell().Charset, 238);
    EXPECT_EQ(grid.FontHeader().Name, "MS Sans Serif");
}

// The first paint comes from the data assignment. Header and cell handlers may change colour and
// text per call, and a throwing handler costs only its own cell.
TEST_F(GridFixture, PaintDrawsHeadersSideBarAndCellsWithHostChanges) {
    grid.SetInitString(kMainLayout);
    grid.events.PaintHeader = [](std::uint32_t& colour, std::int16_t&, std::int16_t& x,
                                 std::string& value, std::string&) {
        if (x == 2) {
            value = "Speed";
            colour = 0x0000FF;
        }
    };
    grid.events.PaintCell = [](std::uint32_t&, std::int16_t& y, std::int16_t& x, std::string& value,
                               std::string& name) {
        if (y == 2 && x == 4) throw std::runtime_error("host failure");  // skips this cell
        if (name == "vykon" && !value.empty()) value += " kW";
    };
    grid.SetDataSource(Records(2));  // the first paint after a selection change
    ASSERT_EQ(grid.SelectedY(), 0);

    const auto headers = canvas.Find("text", GridSurface::Headers);
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[1].text, "Speed");
    // The second header's text starts at x 78, just past the 75-wide first column.
    EXPECT_EQ(headers[1].x1, 78);
    const auto headerBoxes = canvas.Find("box", GridSurface::Headers);
    ASSERT_EQ(headerBoxes.size(), 5u);  // four columns and the filler
    EXPECT_EQ(headerBoxes[1].colour, 0x0000FFu);
    EXPECT_EQ(headerBoxes[1].y1, -1);
    EXPECT_EQ(headerBoxes[1].y2, 13);
    // After four 75-wide columns the filler box starts at x 300 and reaches 316 further, to x 616.
    EXPECT_EQ(headerBoxes[4].x1, 300);
    EXPECT_EQ(headerBoxes[4].x2, 300 + 316);

    std::vector<std::string> cells;
    for (const auto& op : canvas.Find("text", GridSurface::Cells)) cells.push_back(op.text);
    // The cell whose handler failed is not drawn.
    EXPECT_EQ(cells, (std::vector<std::string>{"t1", "r1", "p1 kW", "m1", "t2", "r2", "p2 kW"}));
    // Rows past the last record are empty cells down to the bottom of the cell area.
    const auto cellBoxes = canvas.Find("box", GridSurface::Cells);
    // The cell area is 173 high. 173 / 14 = 12 full slots, so the last empty row starts at y 168,
    // and no marker is drawn while nothing is selected.
    EXPECT_EQ(cellBoxes.back().y1, 14 * (173 / 14));
    EXPECT_TRUE(canvas.Find("marker", GridSurface::SideBar).empty());
    EXPECT_EQ(afterPaints, 1);
    EXPECT_TRUE(selections.empty());
}

// SelectAt reports the new record once through ChangeSelection. Focus repaints the marker in
// either case, but only with focus is the selected row drawn in ColorSelected.
TEST_F(GridFixture, SelectedRowHighlightNeedsFocusButTheMarkerDoesNot) {
    grid.SetInitString(kMainLayout);
    grid.SetDataSource(Records(3));
    std::vector<std::pair<int, int>> sides;
    grid.events.PaintSide = [&](std::uint32_t&, std::int16_t& y, std::int16_t& x) {
        sides.emplace_back(y, x);
    };
    grid.SelectAt(80, 14 + 3);  // record 2, column 2
    EXPECT_EQ(selections, std::vector<int>{2});
    // One side-bar cell a row slot, with the record number and the selected column.
    ASSERT_EQ(sides.size(), 173u / 14 + 1);
    EXPECT_EQ(sides[0], std::make_pair(1, 2));
    EXPECT_EQ(sides[4], std::make_pair(5, 2));
    grid.events.PaintSide = nullptr;
    canvas.ops.clear();
    grid.FocusIn();
    auto markers = canvas.Find("marker", GridSurface::SideBar);
    ASSERT_EQ(markers.size(), 1u);
    // The marker belongs to the row slot of record 2.
    EXPECT_EQ(markers[0].x1, 1);
    // Slot 1 spans y 14 to 28 at a row height of 14.
    EXPECT_EQ(markers[0].y1, 14);
    EXPECT_EQ(markers[0].y2, 28);
    EXPECT_EQ(markers[0].colour, 0xFFFFFFu);
    const auto boxes = canvas.Find("box", GridSurface::Cells);
    EXPECT_EQ(boxes[5].colour, 0xA00000u);  // record 2, column 1
    EXPECT_EQ(boxes[9].colour, 0xA00000u);  // the filler of the row too

    canvas.ops.clear();
    grid.FocusOut();
    markers = canvas.Find("marker", GridSurface::SideBar);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].colour, 0u);
    EXPECT_EQ(canvas.Find("box", GridSurface::Cells)[5].colour, 0xFFFFFFu);
    EXPECT_EQ(selections, std::vector<int>{2});  // reported once
    EXPECT_EQ(grid.RecordIndex(), 1);
}

// The paint under way finishes once, with one PaintSide call per slot. A RePaint from inside a
// handler is dropped.
TEST_F(GridFixture, ReentryAndDisablePaintDropPaints) {
    grid.SetInitString(kMainLayout);
    int inner = 0;
    grid.events.PaintSide = [&](std::uint32_t&, std::int16_t&, std::int16_t&) {
        ++inner;
        grid.RePaint();  // dropped while painting
    };
    grid.SetDataSource(Records(2));
    EXPECT_EQ(afterPaints, 1);
    EXPECT_EQ(inner, 173 / 14 + 1);

    grid.DisablePaint = true;
    canvas.ops.clear();
    // y 20 / 14 = slot 1, which is record 2. Under DisablePaint the selection and scroll value
    // still change, but nothing is drawn or reported.
    grid.SelectAt(10, 20);
    grid.SetVScrollValue(2);
    grid.RePaint();
    EXPECT_EQ(grid.SelectedY(), 2);
    EXPECT_EQ(grid.VScroll().Value, 2);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(afterPaints, 1);
    EXPECT_TRUE(selections.empty());
}

// An empty layout still paints its header filler. Absurd widths must neither crash nor stop
// AfterPaint from firing.
TEST_F(GridFixture, RowHeightAndEmptyLayoutStillPaint) {
    grid.SetInitString("");  // no entries: only the filler
    grid.SetDataSource(Records(1));
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_EQ(canvas.Find("box", GridSurface::Headers).size(), 1u);
    // 1e300 is a valid but huge width and -50 is negative. Both reach drawing and must be clamped
    // there.
    grid.SetInitString("a&A:1e300^b&B:-50^");  // absurd widths: no crash, drawing clamped
    grid.RePaint();
    EXPECT_EQ(afterPaints, 2);
}

// Clicking a header raises Order with the column's name, even under DisablePaint. The host's
// DisablePaint value is left as it was, and nothing is painted.
TEST_F(GridFixture, HeaderClickKeepsTheHostsDisablePaint) {
    grid.SetInitString(kMainLayout);
    grid.SetDataSource(Records(2));
    grid.DisablePaint = true;
    // x 30 lies inside the first, 75-wide column, so the name is cas.
    grid.HeaderRelease(30);
    EXPECT_EQ(orders, std::vector<std::string>{"cas"});
    EXPECT_TRUE(grid.DisablePaint);
    EXPECT_EQ(afterPaints, 1);
}

// With rows 20 high, y 59 / 20 = slot 2, which is record 3. A click above the cells leaves the
// selection as it is.
TEST_F(GridFixture, RowHeightSetsTheRowSlots) {
    grid.SetInitString(kMainLayout);
    grid.SetRowHeight(20);
    grid.SetDataSource(Records(9));
    // Each row draws five cell boxes, four columns and the filler, so box 5 is the first cell of
    // row 2, spanning y 20 to 40.
    grid.SelectAt(10, 59);  // slot 2
    EXPECT_EQ(grid.SelectedY(), 3);
    const auto boxes = canvas.Find("box", GridSurface::Cells);
    EXPECT_EQ(boxes[5].y1, 20);
    EXPECT_EQ(boxes[5].y2, 40);
    grid.SelectAt(10, -1);  // above the cells: no record
    EXPECT_EQ(grid.SelectedY(), 3);
}

// Handlers that replace the layout or the data in the middle of a paint must not break that paint.
// The paint still ends with one AfterPaint.
TEST_F(GridFixture, HandlerAssigningANewLayoutWhilePaintingIsSafe) {
    grid.SetInitString(kMainLayout);
    int calls = 0;
    grid.events.PaintHeader = [&](std::uint32_t&, std::int16_t&, std::int16_t&, std::string&,
                                  std::string&) {
        // Only the first header call replaces the layout. Doing it every time would repeat the
        // replacement on each header drawn.
        if (++calls == 1) grid.SetInitString("a&A:10^");
    };
    grid.events.PaintCell = [&](std::uint32_t&, std::int16_t&, std::int16_t&, std::string&,
                                std::string&) { grid.SetDataSource("a;\r\n"); };
    grid.SetDataSource(Records(3));
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(afterPaints, 1);
    // Dragging a header draws a floating header through PaintHeader too, so it meets the same
    // handler.
    grid.HeaderMove(40, true);  // a drag whose floating header meets the same handler
    grid.HeaderRelease(40);
    EXPECT_EQ(grid.ColumnCount(), 1);
}

}  // namespace
}  // namespace torqvista
