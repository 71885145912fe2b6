#include "ui/drawing_surface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/colors.h"
#include "support/temp_dir.h"
#include "ui/fonts.h"

namespace torqvista {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb Pixel(const DrawingSurface& s, int x, int y) { return s.image().pixel(x, y); }

// A surface of the given outer size in pixels, cleared to white.
std::unique_ptr<DrawingSurface> MakeSurface(int w, int h, bool border = false) {
    auto s = std::make_unique<DrawingSurface>();
    s->setBorder(border);
    s->resize(w, h);
    s->setBackColor(Rgb(255, 255, 255));
    return s;
}

int CountPixels(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == color;
    return n;
}

TEST(DrawingSurface, BackgroundColourClearsAndSystemColoursUseThePalette) {
    auto s = MakeSurface(30, 20);
    s->setScaleMode(ScaleMode::Pixels);
    s->line(0, 0, 29, 19, Rgb(255, 0, 0));
    EXPECT_EQ(s->currentPosition(), QPointF(29, 19));
    s->setBackColor(SystemColor(kColorButtonFace));
    EXPECT_EQ(CountPixels(s->image(), qRgb(212, 208, 200)), 30 * 20);
    EXPECT_EQ(s->currentPosition(), QPointF(0, 0));

    s->line(0, 5, 29, 5, 0x000000FF);  // &H000000FF& is red
    EXPECT_EQ(Pixel(*s, 10, 5), qRgb(255, 0, 0));
    s->line(0, 6, 29, 6, 0x00FF0000);  // &H00FF0000& is blue
    EXPECT_EQ(Pixel(*s, 10, 6), qRgb(0, 0, 255));

    // A value that is no colour is a failing step: nothing changes.
    s->setBackColor(0x7F000000);
    EXPECT_EQ(s->backColor(), SystemColor(kColorButtonFace));
    EXPECT_EQ(Pixel(*s, 10, 5), qRgb(255, 0, 0));
    s->line(0, 7, 29, 7, 0x80000040);
    EXPECT_EQ(Pixel(*s, 10, 7), qRgb(212, 208, 200));

    s->clear();
    EXPECT_EQ(CountPixels(s->image(), qRgb(212, 208, 200)), 30 * 20);
}

TEST(DrawingSurface, ScaleCanBeSwitchedAtAnyTimeAndBorderIsOutsideTheClientArea) {
    auto s = MakeSurface(104, 54, /*border=*/true);
    EXPECT_EQ(s->image().size(), QSize(100, 50));
    EXPECT_EQ(s->outerWidthTwips(), 104 * 15);
    EXPECT_EQ(s->outerHeightTwips(), 54 * 15);
    EXPECT_EQ(s->scaleMode(), ScaleMode::Twips);  // the picture box's default
    EXPECT_EQ(s->scaleWidth(), 1500);
    EXPECT_EQ(s->scaleHeight(), 750);

    s->line(0, 150, 1500, 150, Rgb(0, 0, 0));  // twips: pixel row 10
    s->setScaleMode(ScaleMode::Pixels);
    EXPECT_EQ(s->scaleWidth(), 100);
    s->line(0, 20, 100, 20, Rgb(0, 0, 255));  // pixels: row 20
    s->setScaleMode(ScaleMode::Twips);
    s->line(600, 0, 600, 750, Rgb(0, 255, 0));  // column 40
    EXPECT_EQ(Pixel(*s, 5, 10), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(*s, 5, 20), qRgb(0, 0, 255));
    EXPECT_EQ(Pixel(*s, 40, 30), qRgb(0, 255, 0));
    EXPECT_EQ(Pixel(*s, 5, 11), kWhite);

    // On screen the picture starts inside the 2-pixel border.
    s->show();
    const QImage shown = s->grab().toImage();
    EXPECT_EQ(shown.pixel(2 + 5, 2 + 10), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(shown.pixel(103, 53), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(1, 1), qRgb(64, 64, 64));

    // Placed in twips of the container, like the speed chart.
    s->setGeometryTwips(405, 570, 7620, 3780);
    EXPECT_EQ(s->geometry(), QRect(27, 38, 508, 252));
    EXPECT_EQ(s->outerWidthTwips(), 7620);
    EXPECT_EQ(s->scaleHeight(), 3780 - 4 * 15);
}

TEST(DrawingSurface, LinesBoxesAndPointsFollowTheCurrentPosition) {
    auto s = MakeSurface(40, 40);
    s->setScaleMode(ScaleMode::Pixels);
    s->setForeColor(Rgb(0, 0, 128));

    s->point(3, 4);
    EXPECT_EQ(Pixel(*s, 3, 4), qRgb(0, 0, 128));
    EXPECT_EQ(s->currentPosition(), QPointF(3, 4));
    s->lineTo(3, 10, Rgb(255, 0, 0));  // from the current position
    for (int y = 4; y <= 10; ++y) EXPECT_EQ(Pixel(*s, 3, y), qRgb(255, 0, 0)) << y;
    s->point(20, 1, Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(*s, 20, 1), qRgb(0, 255, 0));

    // Box corners are both included; adjacent boxes share a border line.
    s->box(10, 10, 20, 15, Rgb(0, 0, 0));
    EXPECT_EQ(s->currentPosition(), QPointF(20, 15));
    for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}, {15, 10}, {20, 12}})
        EXPECT_EQ(Pixel(*s, x, y), qRgb(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(Pixel(*s, 15, 12), kWhite);
    EXPECT_EQ(Pixel(*s, 21, 12), kWhite);

    s->filledBox(25, 30, 22, 35, Rgb(0, 128, 0));  // corners in any order
    int filled = 0;
    for (int y = 28; y < 38; ++y)
        for (int x = 20; x < 28; ++x) filled += Pixel(*s, x, y) == qRgb(0, 128, 0);
    EXPECT_EQ(filled, 4 * 6);
    // A filled box reaching beyond the picture fills up to its edge.
    s->filledBox(-100, -100, 1, 1, Rgb(1, 2, 3));
    EXPECT_EQ(Pixel(*s, 0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(Pixel(*s, 2, 2), kWhite);

    // Coordinates that are not numbers skip the drawing and keep the position.
    s->line(0, 0, std::nan(""), 5, Rgb(0, 0, 0));
    EXPECT_EQ(s->currentPosition(), QPointF(1, 1));

    // Boxes beside the picture, across its rows, draw nothing; they used to fill backwards.
    const QImage before = s->image();
    s->filledBox(-9, 5, -3, 8, Rgb(1, 2, 3));
    s->filledBox(45, 5, 60, 8, Rgb(1, 2, 3));
    s->filledBox(5, 41, 8, 50, Rgb(1, 2, 3));
    EXPECT_EQ(s->image(), before);
}

TEST(DrawingSurface, DottedLinesLeaveGapsAndSolidLinesDoNot) {
    auto s = MakeSurface(30, 10);
    s->setScaleMode(ScaleMode::Twips);
    s->setLinePattern(LinePattern::Dotted);
    s->line(0, 30, 450, 30, Rgb(192, 192, 192));  // pixel row 2, the whole width
    std::string row;
    for (int x = 0; x < 12; ++x) row += Pixel(*s, x, 2) == qRgb(192, 192, 192) ? '#' : '.';
    EXPECT_EQ(row, "###...###...");
    s->setLinePattern(LinePattern::Solid);
    s->line(0, 60, 450, 60, Rgb(192, 192, 192));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(Pixel(*s, x, 4), qRgb(192, 192, 192));
}

// Box of the pixels of one colour: where a text was drawn.
QRect Extent(const QImage& image, QRgb color) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(DrawingSurface, TextGoesToADevicePixelInTheTextColourWithoutBackground) {
    auto s = MakeSurface(200, 60);
    s->setFont(ClassicFont("Tahoma", 8.25));
    s->setScaleMode(ScaleMode::Twips);  // the text position is in pixels whatever the scale
    s->filledBox(0, 0, 3000, 900, Rgb(0, 255, 0));
    s->setForeColor(Rgb(64, 64, 64));
    s->textOut(40, 20, "8000");
    const QRect text = Extent(s->image(), qRgb(64, 64, 64));
    ASSERT_TRUE(text.isValid());
    // Digits start at the given corner, within the glyphs' side bearing and internal leading.
    EXPECT_GE(text.left(), 40);
    EXPECT_LE(text.left(), 42);
    EXPECT_GE(text.top(), 20);
    EXPECT_LE(text.top(), 24);
    EXPECT_LE(text.height(), 12);
    // Only text colour and the old fill: no background box, no blended pixels.
    EXPECT_EQ(CountPixels(s->image(), qRgb(64, 64, 64)) + CountPixels(s->image(), qRgb(0, 255, 0)),
              200 * 60);

    // Bold applies to the following text.
    const int regular = CountPixels(s->image(), qRgb(64, 64, 64));
    s->setForeColor(Rgb(255, 0, 0));
    s->setFontBold(true);
    EXPECT_TRUE(s->fontBold());
    s->textOut(40, 40, "8000");
    EXPECT_GT(CountPixels(s->image(), qRgb(255, 0, 0)), regular);
    EXPECT_EQ(Extent(s->image(), qRgb(255, 0, 0)).top() - text.top(), 20);
}

// Columns of the picture that hold any pixel of `color`, as runs of adjacent columns.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, QRgb color) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) ink = image.pixel(x, y) == color;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.emplace_back(x, x);
        }
    }
    return runs;
}

TEST(DrawingSurface, TextCellTopIsWhereTheFaceDesignPutsTheAscent) {
    // 11-pixel Tahoma carries bitmap strikes whose own ascent is 2 pixels short of the face's:
    // the caron of "Č" reaches the top of the text cell, "H" stands on the baseline 11 pixels
    // below it.
    const QRgb ink = qRgb(0, 0, 0);
    for (const auto& [family, bold] : {std::pair{"Tahoma", false}, std::pair{"Tahoma", true},
                                       std::pair{"MS Sans Serif", false}}) {
        SCOPED_TRACE(std::string(family) + (bold ? " bold" : ""));
        for (const auto& [text, top, bottom] :
             {std::tuple{"Č", 0, 10}, std::tuple{"H", -1, 10}, std::tuple{"Čas", 0, -1}}) {
            SCOPED_TRACE(text);
            auto s = MakeSurface(60, 40);
            s->setFont(ClassicFont(family, 8.25, bold));
            s->setForeColor(Rgb(0, 0, 0));
            s->textOut(7, 12, QString::fromUtf8(text));
            const QRect r = Extent(s->image(), ink);
            ASSERT_TRUE(r.isValid());
            if (top >= 0) {
                EXPECT_EQ(r.top(), 12 + top);
            }
            if (bottom >= 0) {
                EXPECT_EQ(r.bottom(), 12 + bottom);
            }
            EXPECT_GE(r.left(), 7);
        }
    }
}

TEST(DrawingSurface, BoldInAFaceWithoutABoldCutWidensEachGlyphAndKeepsLettersApart) {
    // MS Sans Serif has no bold cut: every glyph is struck twice one pixel apart and the glyphs
    // after it move along by one, so the gaps between letters stay as they are.
    const QRgb ink = qRgb(0, 0, 0);
    for (const char* text : {"on>", "Výkon> ", "Otáčky< ", "Moment", "Čas"}) {
        SCOPED_TRACE(text);
        const QString shown = QString::fromUtf8(text);
        auto s = MakeSurface(120, 30);
        s->setFont(ClassicFont("MS Sans Serif", 8.25));
        s->setForeColor(Rgb(0, 0, 0));
        s->textOut(5, 5, shown);
        const auto regular = InkRuns(s->image(), ink);
        const int regularInk = CountPixels(s->image(), ink);
        s->clear();
        s->setFontBold(true);
        s->textOut(5, 5, shown);
        const auto bold = InkRuns(s->image(), ink);
        ASSERT_FALSE(regular.empty());
        ASSERT_EQ(bold.size(), regular.size());
        EXPECT_EQ(bold.front().first, regular.front().first);
        EXPECT_EQ(bold.back().second,
                  regular.back().second + static_cast<int>(shown.trimmed().size()));
        EXPECT_GT(CountPixels(s->image(), ink), regularInk + regularInk / 3);
    }
}

TEST(DrawingSurface, BlockCopyReplacesOrAndsTheWholePicture) {
    // Source: white with a grey line at row 5; destination: green bars.
    auto grid = MakeSurface(50, 30);
    grid->setScaleMode(ScaleMode::Pixels);
    grid->line(0, 5, 49, 5, Rgb(128, 128, 128));
    grid->point(49, 29, Rgb(0, 0, 0));  // bottom-right corner: the whole picture is copied

    auto view = MakeSurface(50, 30);
    view->setScaleMode(ScaleMode::Pixels);
    view->filledBox(10, 0, 12, 29, Rgb(0, 255, 0));

    // Callers pass the outer size in twips, far larger than both pictures.
    ASSERT_TRUE(view->blockCopy(*grid, view->outerWidthTwips(), view->outerHeightTwips(), kSrcAnd));
    EXPECT_EQ(Pixel(*view, 11, 20), qRgb(0, 255, 0));     // white source keeps the bar
    EXPECT_EQ(Pixel(*view, 30, 5), qRgb(128, 128, 128));  // grid line shows on white
    EXPECT_EQ(Pixel(*view, 11, 5), qRgb(0, 128, 0));      // and on the bar, ANDed
    EXPECT_EQ(Pixel(*view, 49, 29), qRgb(0, 0, 0));

    ASSERT_TRUE(view->blockCopy(*grid, 7620, 3780, kSrcCopy));
    EXPECT_EQ(view->image(), grid->image());

    // A source smaller than the destination changes only the part it covers.
    auto small = MakeSurface(20, 10);
    small->setBackColor(Rgb(0, 0, 255));
    view->setBackColor(Rgb(255, 0, 0));
    ASSERT_TRUE(view->blockCopy(*small, 7620, 3780, kSrcCopy));
    EXPECT_EQ(Pixel(*view, 19, 9), qRgb(0, 0, 255));
    EXPECT_EQ(Pixel(*view, 20, 9), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(*view, 19, 10), qRgb(255, 0, 0));

    // A size smaller than the pictures copies only that much; an unknown operation nothing.
    view->setBackColor(Rgb(255, 0, 0));
    ASSERT_TRUE(view->blockCopy(*small, 5, 3, kSrcCopy));
    EXPECT_EQ(Pixel(*view, 4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(Pixel(*view, 5, 2), qRgb(255, 0, 0));
    EXPECT_FALSE(view->blockCopy(*small, 7620, 3780, 0x00EE0086));  // SRCPAINT: not supported
    EXPECT_EQ(Pixel(*view, 6, 2), qRgb(255, 0, 0));
}

TEST(DrawingSurface, PictureIsKeptWhenHiddenShownAndResized) {
    auto s = MakeSurface(40, 30);
    s->setScaleMode(ScaleMode::Pixels);
    s->line(0, 0, 39, 29, Rgb(0, 0, 0));
    s->show();
    s->refresh();
    s->hide();
    s->show();
    EXPECT_EQ(s->grab().toImage().pixel(39, 29), qRgb(0, 0, 0));
    s->resize(60, 40);
    EXPECT_EQ(s->image().size(), QSize(60, 40));
    EXPECT_EQ(Pixel(*s, 39, 29), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(*s, 55, 35), kWhite);  // the grown area takes the background
    EXPECT_EQ(s->scaleWidth(), 60);
}

TEST(DrawingSurface, SavesAWindowsBitmapThatReadsBackPixelForPixel) {
    test::TempDir dir;
    auto s = MakeSurface(33, 17, /*border=*/true);  // odd width: padded rows
    s->setScaleMode(ScaleMode::Pixels);
    s->line(0, 0, 28, 12, Rgb(212, 0, 0));
    s->filledBox(5, 8, 9, 12, SystemColor(kColorHighlight));
    s->point(28, 0, Rgb(1, 2, 3));

    const auto path = dir / "run1.wav.bmp";
    ASSERT_EQ(s->saveBitmap(path), std::nullopt);
    QImage loaded;
    ASSERT_TRUE(loaded.load(QString::fromStdString(path.string()), "BMP"));
    ASSERT_EQ(loaded.size(), QSize(29, 13));  // the client area, without the border
    EXPECT_EQ(loaded.depth(), 32);            // Qt widens 24-bit files when reading
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 29; ++x)
            ASSERT_EQ(loaded.pixel(x, y), Pixel(*s, x, y)) << x << "," << y;

    // Saving again replaces the file; a folder that does not exist gives a message naming it.
    s->clear();
    ASSERT_EQ(s->saveBitmap(path), std::nullopt);
    ASSERT_TRUE(loaded.load(QString::fromStdString(path.string()), "BMP"));
    EXPECT_EQ(loaded.pixel(28, 0), kWhite);
    const auto error = s->saveBitmap(dir / "missing" / "chart.bmp");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("chart.bmp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(DrawingSurface, MouseEventsComeInTheCurrentScaleRelativeToTheClientArea) {
    auto s = MakeSurface(100, 60, /*border=*/true);
    s->show();
    QSignalSpy pressed(s.get(), &DrawingSurface::mousePressed);
    QSignalSpy clicked(s.get(), &DrawingSurface::clicked);

    s->setScaleMode(ScaleMode::Twips);
    QTest::mousePress(s.get(), Qt::RightButton, {}, QPoint(12, 7));
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(pressed[0][2].toDouble(), 150.0);  // (12 − 2) pixels in twips
    EXPECT_EQ(pressed[0][3].toDouble(), 75.0);
    QTest::mouseRelease(s.get(), Qt::RightButton, {}, QPoint(12, 7));
    EXPECT_EQ(clicked.size(), 0);  // a click is the left button's

    s->setScaleMode(ScaleMode::Pixels);
    QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(pressed[1][2].toDouble(), 28.0);
    EXPECT_EQ(clicked.size(), 1);
    // Pressed inside, released outside: no click.
    QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(130, 20));
    EXPECT_EQ(clicked.size(), 1);

    // A double click comes as press, release, double click, release: one click only.
    QSignalSpy doubled(s.get(), &DrawingSurface::doubleClicked);
    QSignalSpy released(s.get(), &DrawingSurface::mouseReleased);
    pressed.clear();
    QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseDClick(s.get(), Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(released.size(), 2);
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(doubled.size(), 1);

    // Moves are reported with no button held too, which is how a drag learns that it ended.
    QSignalSpy moved(s.get(), &DrawingSurface::mouseMoved);
    QTest::mouseMove(s.get(), QPoint(40, 30));
    ASSERT_GE(moved.size(), 1);
    EXPECT_EQ(moved.last()[0].value<Qt::MouseButtons>(), Qt::NoButton);
    EXPECT_EQ(moved.last()[1].toDouble(), 38.0);
}

}  // namespace
}  // namespace torqvista

namespace torqvista {
namespace {

TEST(ClassicFonts, DesignFacesResolveToTheRegisteredFiles) {
    // The test main registered the folder already; a second call registers nothing again.
    EXPECT_EQ(RegisterClassicFonts(), 0);
    EXPECT_EQ(RegisterClassicFonts("/no/such/folder"), 0);
    EXPECT_EQ(RegisterClassicFonts(QString()), 0);
    // The folder is looked for where the system keeps shared data, not at one compiled-in place.
    {
        const QByteArray saved = qgetenv("XDG_DATA_DIRS");
        const QTemporaryDir data;
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("wine/fonts")));
        qputenv("XDG_DATA_DIRS", data.path().toUtf8());
        EXPECT_EQ(QDir(FindClassicFontFolder()).canonicalPath(),
                  QDir(data.filePath(QStringLiteral("wine/fonts"))).canonicalPath());
        if (saved.isNull()) {
            qunsetenv("XDG_DATA_DIRS");
        } else {
            qputenv("XDG_DATA_DIRS", saved);
        }
    }
    for (const char* family : {"Tahoma", "MS Sans Serif", "Webdings"}) {
        if (!QFontDatabase::families().contains(family)) {
            ADD_FAILURE() << family << " is missing: is fonts-wine installed?";
            continue;
        }
        EXPECT_EQ(QFontInfo(ClassicFont(family, 8.25)).family(), family);
    }
    const QFont bold = ClassicFont("Tahoma", 8.25, true);
    EXPECT_TRUE(QFontInfo(bold).bold());
    EXPECT_EQ(QFontInfo(bold).pixelSize(), 11);  // 8.25 points at 96 dots per inch
}

}  // namespace
}  // namespace torqvista
