#include "ui/cool_grid1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings_store.h"

namespace torqvista {
namespace {

const char* const kMainLayout = "cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^";
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kButtonGrey = qRgb(212, 208, 200);  // the inactive and active border colours
const QRgb kDarkBlue = qRgb(0, 0, 0xA0);       // ColorSelected 0xA00000

QString Records(int count) {
    QString text = QStringLiteral("cas;otacky;vykon;kroutak;\r\n");
    for (int r = 1; r <= count; ++r) text += QStringLiteral("t%1;r%1;p%1;m%1;\r\n").arg(r);
    return text;
}

// Pixels of `colour` inside a rectangle of an image.
int Count(const QImage& image, const QRect& rect, QRgb colour) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) == colour) ++n;
    return n;
}

// Runs of adjacent columns holding black pixels: the letters of a line of text.
int LetterCount(const QImage& image) {
    int runs = 0;
    bool previous = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool ink = Count(image, QRect(x, 0, 1, image.height()), kBlack) > 0;
        runs += ink && !previous;
        previous = ink;
    }
    return runs;
}

class CoolGrid1Test : public testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setObjectName("frm_main");
        auto* layout = new QVBoxLayout(window.get());
        grid = new CoolGrid1(window.get());
        grid->setObjectName("CoolGrid11");
        grid->setFixedSize(332, 203);
        other = new QLineEdit(window.get());
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setSettingsStore(&store, "frm_main");
        CoolGridEvents& e = grid->events();
        e.AfterPaint = [this] { ++afterPaints; };
        e.ChangeSelection = [this](std::int16_t& y) { selections.push_back(y); };
        e.Order = [this](std::string& name) { orders.push_back(name); };
        e.Click = [this](std::int16_t& y, std::int16_t& x, std::string& value, std::string& name) {
            clicks.push_back(std::to_string(y) + "," + std::to_string(x) + "," + value + "," +
                             name);
        };
        e.DblClick = [this](std::int16_t&, std::int16_t&, std::string& value, std::string&) {
            clicks.push_back("double " + value);
        };
        grid->setInitString(kMainLayout);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
    }
    void TearDown() override {
        // Handlers may capture a test's locals; the window's destruction moves the focus.
        grid->events() = {};
        window.reset();
    }

    CoolGridModel& model() { return grid->model(); }
    QImage Cells() const { return grid->grid()->image(); }
    QImage Headers() const { return grid->headers()->image(); }
    QImage Side() const { return grid->sidebar()->image(); }
    std::vector<std::string> FieldOrder() {
        std::vector<std::string> names;
        for (int j = 1; j <= model().ColumnCount(); ++j)
            names.push_back(model().Column(j).FieldName);
        return names;
    }
    void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(w, button, {}, at);
    }
    // A press and its release: every test leaves the mouse buttons up.
    void Tap(QWidget* w, QPoint at) {
        Press(w, at);
        Release(w, at);
    }
    void Move(QWidget* w, QPoint at) { QTest::mouseMove(w, at); }
    void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(w, button, {}, at);
    }
    void ClickHeader(int x) {
        Move(grid->headers(), {x, 6});
        Press(grid->headers(), {x, 6});
        Release(grid->headers(), {x, 6});
    }

    std::unique_ptr<QWidget> window;
    CoolGrid1* grid = nullptr;
    QLineEdit* other = nullptr;
    MemorySettingsStore store;
    int afterPaints = 0;
    std::vector<int> selections;
    std::vector<std::string> orders;
    std::vector<std::string> clicks;
};

TEST_F(CoolGrid1Test, ChildPartsFollowTheControlSizeWithoutRepainting) {
    EXPECT_EQ(grid->headers()->geometry(), QRect(14, 1, 301, 14));
    EXPECT_EQ(grid->sidebar()->geometry(), QRect(0, 14, 15, 173));
    EXPECT_EQ(grid->grid()->geometry(), QRect(14, 14, 316, 173));
    EXPECT_EQ(grid->hscroll()->geometry(), QRect(1, 187, 316, 16));
    EXPECT_EQ(grid->vscroll()->geometry(), QRect(316, 1, 16, 187));
    EXPECT_EQ(grid->findChild<QFrame*>("outset")->geometry(), QRect(0, 0, 332, 203));
    grid->setDataSource(Records(3));
    const int paints = afterPaints;
    grid->setFixedSize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(grid->grid()->geometry(), QRect(14, 14, 384, 270));
    EXPECT_EQ(grid->headers()->geometry(), QRect(14, 1, 369, 14));
    EXPECT_EQ(grid->vscroll()->geometry(), QRect(384, 1, 16, 284));
    EXPECT_EQ(grid->hscroll()->geometry(), QRect(1, 284, 384, 16));
    EXPECT_EQ(afterPaints, paints);
}

TEST_F(CoolGrid1Test, PaintsHeadersCellsGridLinesAndFiller) {
    grid->setDataSource(Records(3));
    const QImage headers = Headers();
    EXPECT_EQ(headers.pixel(40, 12), kButtonGrey);  // header fill (inactive border colour)
    EXPECT_EQ(headers.pixel(75, 5), kBlack);        // shared outline between headers 1 and 2
    EXPECT_EQ(headers.pixel(300, 0), kBlack);       // filler box starts at the last column's edge
    EXPECT_GT(Count(headers, QRect(3, 0, 40, 12), kBlack), 10);  // the caption's ink
    const QImage cells = Cells();
    EXPECT_EQ(cells.pixel(60, 8), kWhite);       // cell fill
    EXPECT_EQ(cells.pixel(75, 8), kButtonGrey);  // grid line (ColorGrid)
    EXPECT_EQ(cells.pixel(60, 14), kButtonGrey);
    EXPECT_GT(Count(cells, QRect(3, 1, 20, 12), kBlack), 5);           // "t1"
    EXPECT_EQ(Count(cells, QRect(3, 14 * 3 + 1, 20, 12), kBlack), 0);  // past the last record
    EXPECT_EQ(cells.pixel(310, 8), kWhite);  // the filler continues the cells
    // Nothing selected yet: no marker, no highlight.
    EXPECT_EQ(model().SelectedY(), 0);
    EXPECT_EQ(Count(Side(), QRect(2, 2, 10, 10), kBlack), 0);
}

TEST_F(CoolGrid1Test, SelectingShowsTheMarkerAndTheHighlightOnlyWithFocus) {
    grid->setDataSource(Records(5));
    Tap(grid->grid(), {100, 14 + 5});  // record 2, column 2
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(model().SelectedY(), 2);
    EXPECT_EQ(model().SelectedX(), 2);
    EXPECT_EQ(clicks, std::vector<std::string>{"2,2,r2,otacky"});
    EXPECT_EQ(Cells().pixel(60, 14 + 8), kDarkBlue);
    EXPECT_EQ(Cells().pixel(310, 14 + 8), kDarkBlue);  // the filler too
    EXPECT_EQ(Side().pixel(13, 14 + 2), kDarkBlue);
    const int markerInk = Count(Side(), QRect(1, 14, 12, 13), kWhite);
    EXPECT_GT(markerInk, 8);

    int enter = 0, exit = 0;
    grid->events().EnterFocus = [&] { ++enter; };
    grid->events().ExitFocus = [&] { ++exit; };
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->hasFocus());
    EXPECT_EQ(exit, 1);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(Cells().pixel(60, 14 + 8), kWhite);
    EXPECT_EQ(Side().pixel(13, 14 + 2), kButtonGrey);
    // The triangle stays, now in the text colour, pointing right: wider at its left.
    const QImage side = Side();
    const int ink = Count(side, QRect(1, 15, 12, 12), kBlack);
    EXPECT_GE(ink, markerInk - 2);
    int firstColumn = 15, lastColumn = 0;
    for (int x = 1; x < 14; ++x) {
        if (Count(side, QRect(x, 15, 1, 12), kBlack) > 0) {
            firstColumn = std::min(firstColumn, x);
            lastColumn = std::max(lastColumn, x);
        }
    }
    EXPECT_GT(Count(side, QRect(firstColumn, 15, 1, 12), kBlack),
              Count(side, QRect(lastColumn, 15, 1, 12), kBlack));
    EXPECT_EQ(selections, std::vector<int>{2});
}

TEST_F(CoolGrid1Test, DrawnMarkerMatchesTheSymbolFontGlyph) {
    grid->setDataSource(Records(3));
    grid->setSelectedY(2);
    const QRect slot(0, 14, 15, 14);
    const QImage drawnBy = Side().copy(slot);
    EXPECT_GT(Count(drawnBy, drawnBy.rect(), kBlack), 14 + 14);  // more than the outline
    if (!grid->markerFromSymbolFont()) GTEST_SKIP() << "no symbol font to compare with";
    grid->setMarkerFromSymbolFont(false);
    grid->RePaint();
    EXPECT_EQ(Side().copy(slot), drawnBy);
}

TEST_F(CoolGrid1Test, PressBelowTheLastRecordKeepsTheRecordButTakesTheColumn) {
    grid->setDataSource(Records(2));
    Tap(grid->grid(), {10, 5});
    Tap(grid->grid(), {240, 14 * 6});
    EXPECT_EQ(model().SelectedY(), 1);
    EXPECT_EQ(model().SelectedX(), 4);
    // The side bar selects with its own coordinates.
    Tap(grid->sidebar(), {5, 14 + 3});
    EXPECT_EQ(model().SelectedY(), 2);
}

TEST_F(CoolGrid1Test, DraggingAHeaderEdgeResizesButNotBelow20Pixels) {
    grid->setDataSource(Records(2));
    Move(grid->headers(), {75, 6});
    EXPECT_EQ(grid->headers()->cursor().shape(), Qt::SizeHorCursor);
    Press(grid->headers(), {75, 6});
    // A hand on the mouse moves a few pixels per event: the first move decides whether the
    // press was on an edge.
    for (int x = 77; x <= 85; x += 2) Move(grid->headers(), {x, 6});
    Release(grid->headers(), {85, 6});
    EXPECT_EQ(model().Column(1).Width, 85);
    EXPECT_EQ(model().Column(2).Width, 75);
    EXPECT_EQ(model().ColumnAt(86), 2);
    EXPECT_EQ(Headers().pixel(85, 5), kBlack);  // the edge moved with the column
    EXPECT_EQ(Cells().pixel(85, 5), kButtonGrey);
    EXPECT_TRUE(orders.empty());  // the release that ends a resize is no click

    Move(grid->headers(), {85, 6});
    Press(grid->headers(), {85, 6});
    Move(grid->headers(), {84, 6});
    Move(grid->headers(), {19, 6});
    EXPECT_EQ(model().Column(1).Width, 84);
    Move(grid->headers(), {20, 6});
    Release(grid->headers(), {20, 6});
    EXPECT_EQ(model().Column(1).Width, 20);
    EXPECT_EQ(model().Column(1).SortState, 0);
}

TEST_F(CoolGrid1Test, DraggingAHeaderMovesTheColumn) {
    grid->setDataSource(Records(2));
    Move(grid->headers(), {187, 6});
    Press(grid->headers(), {187, 6});
    Move(grid->headers(), {180, 6});
    Move(grid->headers(), {40, 6});
    EXPECT_TRUE(model().HeaderDragging());
    EXPECT_EQ(model().GrabbedColumn(), 3);
    EXPECT_EQ(model().DropColumn(), 1);
    // The floating header, centred on the pointer: its fill and white inner outline.
    const QImage floating = Headers();
    // Half of 75 pixels is 37.5: edges at 2.5 and 77.5, drawn at the even neighbours 2 and 78.
    EXPECT_EQ(floating.pixel(2, 0), kBlack);
    EXPECT_EQ(floating.pixel(78, 6), kBlack);
    EXPECT_EQ(floating.pixel(4, 6), kWhite);
    EXPECT_EQ(floating.pixel(76, 6), kWhite);
    EXPECT_EQ(floating.pixel(60, 10), kButtonGrey);
    Release(grid->headers(), {40, 6});
    EXPECT_EQ(FieldOrder(), (std::vector<std::string>{"vykon", "cas", "otacky", "kroutak"}));
    EXPECT_FALSE(model().HeaderDragging());
    EXPECT_EQ(model().GrabbedColumn(), 0);
    EXPECT_TRUE(orders.empty());

    // Released right of the last column: moved to the end.
    Move(grid->headers(), {37, 6});
    Press(grid->headers(), {37, 6});
    Move(grid->headers(), {45, 6});
    Move(grid->headers(), {290, 6});
    Release(grid->headers(), {290, 6});
    EXPECT_EQ(FieldOrder(), (std::vector<std::string>{"cas", "otacky", "kroutak", "vykon"}));
    EXPECT_GT(Count(Cells(), QRect(228, 1, 40, 12), kBlack), 5);  // cells follow their column
}

TEST_F(CoolGrid1Test, HeaderClicksCycleTheSortOrder) {
    grid->setDataSource(Records(2));
    const QRect caption(3, 0, 60, 12);
    const QImage plain = Headers().copy(caption);
    ClickHeader(30);
    EXPECT_EQ(model().Column(1).SortState, 1);
    EXPECT_EQ(model().OrderBy(), "order by cas ");
    const QImage ascending = Headers().copy(caption);
    ClickHeader(30);
    EXPECT_EQ(model().Column(1).SortState, 2);
    EXPECT_EQ(model().OrderBy(), "order by cas desc");
    const QImage descending = Headers().copy(caption);
    ClickHeader(30);
    EXPECT_EQ(model().Column(1).SortState, 1);
    EXPECT_EQ(orders, (std::vector<std::string>{"cas", "cas desc", "cas"}));
    // Bold with a marker after the caption: more ink than the plain caption, and the two
    // markers differ.
    EXPECT_GT(Count(ascending, ascending.rect(), kBlack), Count(plain, plain.rect(), kBlack) + 5);
    EXPECT_NE(ascending, descending);
    EXPECT_EQ(Headers().copy(caption), ascending);

    ClickHeader(160);  // another column: the first loses its marker
    EXPECT_EQ(model().Column(1).SortState, 0);
    EXPECT_EQ(model().Column(3).SortState, 1);
    EXPECT_EQ(Headers().copy(caption), plain);

    ClickHeader(305);  // right of the last column
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(model().Column(j).SortState, 0);
    EXPECT_EQ(model().OrderBy(), "");
    EXPECT_EQ(orders.back(), "");
}

TEST_F(CoolGrid1Test, OrderHandlerReloadsWithoutNestedPaints) {
    grid->setDataSource(Records(2));
    int paintsInEvent = -1;
    grid->events().Order = [&](std::string& name) {
        const int before = afterPaints;
        grid->setDataSource(QStringLiteral("cas;otacky;vykon;kroutak;\r\nZ;;;;\r\n"));
        paintsInEvent = afterPaints - before;
        orders.push_back(name);
    };
    const int before = afterPaints;
    ClickHeader(30);
    EXPECT_EQ(paintsInEvent, 0);
    EXPECT_EQ(afterPaints, before + 1);
    EXPECT_FALSE(model().DisablePaint);
    EXPECT_EQ(grid->value("cas"), "");  // nothing selected in the new records
    EXPECT_GT(Count(Cells(), QRect(3, 1, 12, 12), kBlack), 3);  // "Z"
}

TEST_F(CoolGrid1Test, DisableSortIgnoresHeaderClicksWithoutRepainting) {
    grid->setDataSource(Records(2));
    model().DisableSort = true;
    const int before = afterPaints;
    ClickHeader(30);
    EXPECT_EQ(model().Column(1).SortState, 0);
    EXPECT_EQ(afterPaints, before);
    EXPECT_TRUE(orders.empty());
}

TEST_F(CoolGrid1Test, ArrowKeysMoveTheSelectionAndScroll) {
    grid->setDataSource(Records(8));
    grid->setFocus();
    Tap(grid->grid(), {10, 14 * 4 + 2});  // record 5
    ASSERT_EQ(model().SelectedY(), 5);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(model().SelectedY(), 4);
    EXPECT_EQ(grid->vscroll()->value(), 4);
    EXPECT_EQ(model().Offsety(), 4);
    EXPECT_GT(Count(Cells(), QRect(3, 1, 20, 12), kWhite), 5);  // "t4" highlighted in row 0

    Tap(grid->grid(), {10, 14 * 4 + 2});  // record 8, the last
    ASSERT_EQ(model().SelectedY(), 8);
    const int before = afterPaints;
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(model().SelectedY(), 8);
    EXPECT_EQ(afterPaints, before + 1);  // only the repaint

    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(model().SelectedX(), 2);
    EXPECT_EQ(grid->hscroll()->value(), 2);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(model().SelectedX(), 1);
    EXPECT_EQ(grid->hscroll()->value(), 1);
}

TEST_F(CoolGrid1Test, ScrollBarArrowScrollsTheRows) {
    grid->setDataSource(Records(30));
    EXPECT_EQ(grid->vscroll()->maximum(), 30);
    QScrollBar* bar = grid->vscroll();
    Tap(bar, {bar->width() / 2, bar->height() - 4});  // the down arrow
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(model().Offsety(), 2);
    EXPECT_EQ(model().SelectedY(), 0);  // scrolling does not select
    // The first row now holds record 2.
    Tap(grid->grid(), {10, 3});
    EXPECT_EQ(model().SelectedY(), 2);
    EXPECT_EQ(grid->value("cas"), "t2");
}

TEST_F(CoolGrid1Test, EventsCarryTheColumnIndexWhenScrolled) {
    grid->setDataSource(Records(3));
    std::vector<int> headerX, cellX;
    grid->events().PaintHeader = [&](std::uint32_t&, std::int16_t&, std::int16_t& x,
                                     std::string& value, std::string&) {
        headerX.push_back(x);
        value = "X";
    };
    grid->events().PaintCell = [&](std::uint32_t& colour, std::int16_t& y, std::int16_t& x,
                                   std::string&, std::string&) {
        if (y == 1) cellX.push_back(x);
        colour = 0x00FF00;
    };
    grid->hscroll()->setValue(3);
    EXPECT_EQ(model().OffsetX(), 3);
    EXPECT_EQ(headerX, (std::vector<int>{3, 4}));
    EXPECT_EQ(cellX, (std::vector<int>{3, 4}));
    EXPECT_EQ(Cells().pixel(60, 8), qRgb(0, 255, 0));  // the host's colour, column 3 at left 0
    // Scrolling drops the first columns from the header, so column 3 starts at x 0.
    EXPECT_EQ(Headers().pixel(75, 5), kBlack);
}

TEST_F(CoolGrid1Test, DisablePaintChangesStateButDrawsNothing) {
    grid->setDataSource(Records(20));
    const QImage cells = Cells();
    const int before = afterPaints;
    model().DisablePaint = true;
    Tap(grid->grid(), {100, 14 * 2 + 3});
    grid->vscroll()->setValue(5);
    grid->RePaint();
    EXPECT_EQ(model().SelectedY(), 3);
    EXPECT_EQ(model().VScroll().Value, 5);
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(afterPaints, before);
    EXPECT_TRUE(selections.empty());

    model().DisablePaint = false;
    grid->RePaint();
    EXPECT_EQ(model().Offsety(), 5);
    EXPECT_EQ(selections, std::vector<int>{3});  // once, at the first paint
    grid->RePaint();
    EXPECT_EQ(selections, std::vector<int>{3});
    EXPECT_EQ(afterPaints, before + 2);
}

TEST_F(CoolGrid1Test, RightButtonOpensTheLayoutMenu) {
    grid->setDataSource(Records(2));
    Press(grid->grid(), {10, 5}, Qt::RightButton);
    Release(grid->grid(), {10, 5}, Qt::RightButton);
    QMenu* menu = grid->dsmenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(clicks.empty());
    QStringList captions;
    for (QAction* a : menu->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, (QStringList{"Ulož nastavení", "Obnov nastavení", "-", "Zavři menu"}));

    // Widen a column, save, restore the assigned layout.
    model().Column(2).Width = 120;
    menu->findChild<QAction*>("menuSave")->trigger();
    menu->close();
    EXPECT_EQ(store.ReadSection("Torqvista", "frm_main_CoolGrid11")->at(0).second,
              "cas&Čas:75^otacky&Otáčky:120^vykon&Výkon:75^kroutak&Moment:75^");
    menu->findChild<QAction*>("menuDefault")->trigger();
    EXPECT_EQ(model().Column(2).Width, 75);
    EXPECT_TRUE(store.ReadSection("Torqvista", "frm_main_CoolGrid11")->empty());
}

TEST_F(CoolGrid1Test, DoubleClickReportsTheSelectedValue) {
    grid->setDataSource(Records(3));
    // A hand's double click: press and release, then the second press (the double click
    // event) and its release.
    const QPoint at(160, 14 * 2 + 4);
    Tap(grid->grid(), at);
    QTest::mouseDClick(grid->grid(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->grid(), Qt::LeftButton, {}, at);
    // Every release over the cells is a click, the one after the double click too.
    EXPECT_EQ(clicks, (std::vector<std::string>{"3,3,p3,vykon", "double p3", "3,3,p3,vykon"}));
}

TEST_F(CoolGrid1Test, DataSourceWithoutLayoutShowsTheCriticalMessage) {
    CoolGrid1 bare;
    bare.setObjectName("CoolGrid11");
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    bare.setDataSource(Records(1));
    EXPECT_EQ(title, "CoolGrid11");
    EXPECT_EQ(text, "InitString of CoolGrid was not filled correctly !");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(bare.model().RecordCount(), 0);
}

TEST_F(CoolGrid1Test, LayoutMenuKeepsTheFocusAndTheHighlight) {
    grid->setDataSource(Records(5));
    Tap(grid->grid(), {100, 14 + 5});  // record 2
    int enter = 0, exit = 0;
    grid->events().EnterFocus = [&] { ++enter; };
    grid->events().ExitFocus = [&] { ++exit; };
    // What the application sends the focused control while a popup menu opens and closes (the
    // offscreen platform also activates the popup's window, which a desktop does not).
    QFocusEvent opened(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(grid, &opened);
    EXPECT_TRUE(model().HasFocus());
    EXPECT_EQ(Cells().pixel(60, 14 + 8), kDarkBlue);
    QFocusEvent closed(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(grid, &closed);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(enter, 0);
}

TEST_F(CoolGrid1Test, SortedCaptionIsDrawnBold) {
    // The header face (MS Sans Serif) has no bold cut of its own; the caption must still show
    // bold, as the system draws such faces, and not only gain its marker.
    grid->setDataSource(Records(2));
    const int captionWidth = QFontMetrics(grid->headers()->font()).horizontalAdvance("Čas");
    const QRect caption(3, 0, captionWidth - 1, 12);
    const int plain = Count(Headers(), caption, kBlack);
    ClickHeader(30);
    ASSERT_EQ(model().Column(1).SortState, 1);
    EXPECT_GT(Count(Headers(), caption, kBlack), plain + plain / 4);
    // Each letter widened on its own: the bold caption has as many separate letters as the
    // regular text.
    DrawingSurface regular;
    regular.resize(120, 14);
    regular.setBackColor(CoolGridModel::kSystemInactiveBorder);
    regular.setFont(grid->headers()->font());
    regular.setFontBold(false);
    regular.setForeColor(0);
    regular.textOut(3, 0, QStringLiteral("Čas> "));
    EXPECT_EQ(LetterCount(Headers().copy(1, 0, 73, 13)), LetterCount(regular.image()));
    model().DisableSort = true;
    grid->RePaint();
    EXPECT_EQ(Count(Headers(), caption, kBlack), plain);
}

TEST_F(CoolGrid1Test, MarkerSitsInsideItsRowVerticallyCentred) {
    grid->setDataSource(Records(5));
    for (const bool symbolFont : {true, false}) {
        for (const int rowHeight : {14, 20, 11}) {
            SCOPED_TRACE(std::string(symbolFont ? "font" : "drawn") + " row height " +
                         std::to_string(rowHeight));
            grid->setMarkerFromSymbolFont(symbolFont);
            ASSERT_TRUE(model().SetRowHeight(static_cast<std::uint8_t>(rowHeight)));
            grid->setSelectedY(2);  // the second row: the row above it holds no marker
            const QImage side = Side();
            const int top = rowHeight;
            // The highlighted row shows the triangle in white on the selection colour.
            const QRect ink = [&] {
                QRect r;
                for (int y = 0; y < side.height(); ++y)
                    for (int x = 0; x < side.width(); ++x)
                        if (side.pixel(x, y) == kWhite) r |= QRect(x, y, 1, 1);
                return r;
            }();
            ASSERT_TRUE(ink.isValid());
            EXPECT_GT(ink.top(), top);  // below the black line above the row
            EXPECT_LT(ink.bottom(), top + rowHeight);
            // The row's top line (the side cell is RowHeight pixels wide) stays whole.
            for (int x = 0; x <= std::min(rowHeight, 14); ++x)
                EXPECT_EQ(side.pixel(x, top), kBlack) << x;
            const int above = ink.top() - top;
            const int below = top + rowHeight - 1 - ink.bottom();
            EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
            EXPECT_EQ(ink.height(), 8);
            EXPECT_GE(ink.left(), 1);
            EXPECT_LE(ink.right(), 13);
        }
    }
}

TEST_F(CoolGrid1Test, HeaderAndSideBarOutlinesShowOverTheCells) {
    // The cell area overlaps the header's bottom line and the side bar's right edge by one
    // pixel; the black outlines of those parts stay visible on the screen.
    grid->setDataSource(Records(5));
    const QImage shot = grid->grab().toImage();
    for (const int x : {20, 60, 150, 250, 310}) EXPECT_EQ(shot.pixel(x, 14), kBlack) << x;
    for (const int y : {20, 40, 60, 100, 180}) EXPECT_EQ(shot.pixel(14, y), kBlack) << y;
    // The cells' own grid lines still show where nothing else covers them.
    EXPECT_EQ(shot.pixel(60, 28), kButtonGrey);
    EXPECT_EQ(shot.pixel(89, 40), kButtonGrey);
}

TEST_F(CoolGrid1Test, TahomaHeaderKeepsTheAccentsOfItsCaptions) {
    GridFont tahoma;
    tahoma.Name = "Tahoma";
    model().SetFontHeader(tahoma);
    grid->setDataSource(Records(2));
    const QImage headers = Headers();
    // "Čas": the caron's two rows are the top two rows of the header, inside its box.
    const QRect caron(3, 0, 8, 2);
    EXPECT_GE(Count(headers, caron, kBlack), 3);
    // The cells' "t1" stands on the same baseline as 11-pixel Tahoma at the cell's top + 1.
    const QImage cells = Cells();
    int bottom = -1;
    for (int y = 1; y < 14; ++y)
        if (Count(cells, QRect(3, y, 12, 1), kBlack) > 0) bottom = y;
    EXPECT_EQ(bottom, 1 + 11 - 1);
}

}  // namespace
}  // namespace torqvista
