/*
 * Tests MyButton by placing it in a real top-level window beside a line edit, driving it with
 * simulated mouse and key input, and checking its Click signal, its down and hovered state, and
 * grabbed pixels. Every test builds a fresh Window, whose constructor gives the button a manual
 * ticker in place of its hover timer, so the hover check runs only when a test calls Fire. Pixel
 * checks compare exact system palette colours through Count, Extent and EdgeOf, so blended pixels
 * never match. The last test routes a private URL scheme to a local catcher to see what a click
 * opens.
 */
#include "ui/my_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/colors.h"
#include "support/manual_ticker.h"
#include "ui/fonts.h"

namespace torqvista {
namespace {

// Expected colours come from the system palette entry by index, not from fixed RGB numbers, so the
// tests follow whatever the palette defines.
QRgb Sys(std::uint8_t index) { return SystemPaletteColor(index)->Argb(); }

const QRgb kFace = Sys(kColorButtonFace);
const QRgb kHighlight = Sys(kColorButtonHighlight);
const QRgb kShadow = Sys(kColorButtonShadow);
const QRgb kDarkShadow = Sys(kColor3dDarkShadow);
const QRgb kText = Sys(kColorButtonText);

// A window with the button and a text box to take the focus away from it. The button's hover
// check runs when the test fires it.
struct Window {
    Window() {
        host.resize(300, 200);
        // The ampersand makes O the access key that AccessKeyClicksAtOnce presses with Alt.
        button = new MyButton("&Otevři soubor", &host);
        button->setObjectName("MyButton3");
        auto ticker = std::make_unique<test::ManualTicker>();
        // The raw pointer is kept before ownership of the ticker moves into the button, so tests
        // can still fire and inspect it.
        overTimer = ticker.get();
        button->setOverTimer(std::move(ticker));
        button->setFont(ClassicFont("MS Sans Serif", 8.25));
        // Pixel coordinates used throughout, such as (50, 12) inside and (50, 40) below, assume
        // this 110 by 25 size.
        button->setGeometry(20, 20, 110, 25);
        other = new QLineEdit(&host);
        other->setGeometry(20, 100, 100, 20);
        host.show();
        host.activateWindow();
        // Focus and pointer moves below depend on the window being active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        other->setFocus();
        // The pointer rests on an empty part of the window, whatever the test before left.
        QTest::mouseMove(&host, QPoint(250, 180));
        // One manual tick settles the hover state against the new pointer position before any test
        // starts.
        overTimer->Fire();
        EXPECT_FALSE(button->isHovered());
    }
    QImage Shot() const { return button->grab().toImage(); }

    QWidget host;
    MyButton* button;
    QLineEdit* other;
    test::ManualTicker* overTimer;
};

int Count(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == color;
    return n;
}

// Bounding box, inclusive of `within`, of the pixels that exactly match `color`; it stays an
// invalid QRect when none match, which is why callers assert isValid before using it.
QRect Extent(const QImage& image, QRgb color, const QRect& within) {
    QRect r;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) == color) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(MyButton, MouseClicksOnReleaseInsideWithAnyButtonButTheRight) {
    struct Case {
        const char* what;
        Qt::MouseButton button;
        QPoint release;
        int clicks;
    };
    // The release points (50, 40) and (-3, 12) lie below and to the left of the 110 by 25 button.
    const std::vector<Case> cases = {
        {"left, released inside", Qt::LeftButton, QPoint(50, 12), 1},
        {"middle, released inside", Qt::MiddleButton, QPoint(100, 20), 1},
        {"left, released outside", Qt::LeftButton, QPoint(50, 40), 0},
        {"left, released left of it", Qt::LeftButton, QPoint(-3, 12), 0},
        {"right, released inside", Qt::RightButton, QPoint(50, 12), 0},
    };
    for (const auto& c : cases) {
        Window w;
        QSignalSpy click(w.button, &MyButton::Click);
        QTest::mousePress(w.button, c.button, {}, QPoint(50, 12));
        EXPECT_EQ(click.size(), 0) << c.what << ": nothing before the release";
        QTest::mouseRelease(w.button, c.button, {}, c.release);
        EXPECT_EQ(click.size(), c.clicks) << c.what;
        // Whatever the outcome, no case may leave the face drawn down.
        EXPECT_FALSE(w.button->isDown()) << c.what;
    }
}

TEST(MyButton, DraggingOutWhilePressedReleasesTheFaceAndGivesNoClick) {
    Window w;
    QSignalSpy click(w.button, &MyButton::Click);
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(w.button->isDown());
    // Row 60 is below the button; moving back inside at (12, 10) presses the face again, so the
    // release there still counts.
    QTest::mouseMove(w.button, QPoint(10, 60));
    EXPECT_FALSE(w.button->isDown());
    QTest::mouseMove(w.button, QPoint(12, 10));
    EXPECT_TRUE(w.button->isDown());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(12, 10));
    EXPECT_EQ(click.size(), 1);
}

TEST(MyButton, EnterAndSpaceClickOnlyWhileFocused) {
    Window w;
    QSignalSpy click(w.button, &MyButton::Click);
    // Return goes to the line edit and Space to the host, neither of which is the button.
    QTest::keyClick(w.other, Qt::Key_Return);  // focus elsewhere: not the button's key
    QTest::keyClick(&w.host, Qt::Key_Space);
    EXPECT_EQ(click.size(), 0);

    w.button->setFocus();
    ASSERT_TRUE(w.button->hasFocus());
    QTest::keyClick(w.button, Qt::Key_Return);
    EXPECT_EQ(click.size(), 1);
    QTest::keyClick(w.button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(click.size(), 2);
    QTest::keyPress(w.button, Qt::Key_Space);
    EXPECT_EQ(click.size(), 2);  // Space clicks on its release
    QTest::keyRelease(w.button, Qt::Key_Space);
    EXPECT_EQ(click.size(), 3);
    QTest::keyClick(w.button, Qt::Key_A);
    EXPECT_EQ(click.size(), 3);
}

TEST(MyButton, AccessKeyClicksAtOnce) {
    Window w;
    QSignalSpy click(w.button, &MyButton::Click);
    // Alt+O goes to the host window while the line edit has focus, so the access key must work
    // without the button being focused.
    QTest::keyClick(&w.host, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(click.size(), 1);
    QTest::keyClick(&w.host, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(click.size(), 1);
    w.button->setCaption("&Konec");
    QTest::keyClick(&w.host, Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(click.size(), 2);
    EXPECT_EQ(w.button->caption(), "&Konec");
    // Screen readers get the caption without the access-key marker.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Konec");
    EXPECT_EQ(a->role(), QAccessible::Button);
}

TEST(MyButton, DisabledButtonDoesNotClickAndShowsItsCaptionEmbossed) {
    Window w;
    const QImage enabled = w.Shot();
    // More than 20 text-coloured pixels shows the caption was really drawn in the button text
    // colour.
    EXPECT_GT(Count(enabled, kText), 20);
    EXPECT_EQ(Count(enabled, kShadow), 0);  // flat: no border, black caption

    w.button->setEnabled(false);
    QSignalSpy click(w.button, &MyButton::Click);
    // Mouse, access key and Return with focus are all tried, and none may emit Click.
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 12));
    QTest::keyClick(&w.host, Qt::Key_O, Qt::AltModifier);
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Return);
    EXPECT_EQ(click.size(), 0);

    const QImage disabled = w.Shot();
    EXPECT_EQ(Count(disabled, kText), 0);
    // The caption in the shadow colour with a light copy one pixel down and right.
    const QRect face = disabled.rect().adjusted(2, 2, -3, -3);
    const QRect dark = Extent(disabled, kShadow, face);
    const QRect light = Extent(disabled, kHighlight, face);
    ASSERT_TRUE(dark.isValid());
    EXPECT_EQ(light.topLeft(), dark.topLeft() + QPoint(1, 1));
    // The dark copy sits exactly where the enabled caption was; only the light copy is offset.
    EXPECT_EQ(Extent(enabled, kText, face), dark);

    // Enabled again, it clicks.
    w.button->setEnabled(true);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_EQ(click.size(), 1);
}

// Colours of the four corners and an edge pixel inside: tells flat, raised and sunken apart.
struct Edge {
    QRgb topLeft, bottomRight, innerTopLeft, innerBottomRight;
};

Edge EdgeOf(const QImage& img) {
    // Indices of the last column and row, 109 and 24 for the default size.
    const int r = img.width() - 1, b = img.height() - 1;
    return {img.pixel(0, 0), img.pixel(r, b), img.pixel(1, 1), img.pixel(r - 1, b - 1)};
}

TEST(MyButton, HoverBorderAppearsWhileThePointerIsOverItAndGoes) {
    Window w;
    EXPECT_EQ(EdgeOf(w.Shot()).topLeft, kFace);
    EXPECT_EQ(EdgeOf(w.Shot()).bottomRight, kFace);

    QTest::mouseMove(w.button, QPoint(30, 10));
    EXPECT_TRUE(w.button->isHovered());
    EXPECT_EQ(EdgeOf(w.Shot()).topLeft, kHighlight);
    EXPECT_EQ(EdgeOf(w.Shot()).bottomRight, kShadow);
    // The hover check runs every 10 ms while hovered.
    EXPECT_TRUE(w.overTimer->Active());
    EXPECT_EQ(w.overTimer->Interval(), std::chrono::milliseconds(MyButton::kOverTimerMs));
    EXPECT_FALSE(w.overTimer->SingleShot());
    w.overTimer->Fire();
    EXPECT_TRUE(w.button->isHovered());  // still over it

    // Moving away does not end the hover by itself; the next tick finds the pointer outside,
    // clears it and stops the ticker.
    QTest::mouseMove(&w.host, QPoint(250, 150));
    w.overTimer->Fire();
    EXPECT_FALSE(w.button->isHovered());
    EXPECT_FALSE(w.overTimer->Active());
    EXPECT_EQ(EdgeOf(w.Shot()).topLeft, kFace);

    // A window part that opens over the button under a still pointer ends the hover too.
    QTest::mouseMove(w.button, QPoint(30, 10));
    ASSERT_TRUE(w.button->isHovered());
    // The pointer never moves here, so only the tick after the cover appears can end the hover.
    QWidget cover(&w.host);
    cover.setGeometry(0, 0, 300, 200);
    cover.show();
    cover.raise();
    w.overTimer->Fire();
    EXPECT_FALSE(w.button->isHovered());
    EXPECT_EQ(EdgeOf(w.Shot()).topLeft, kFace);
}

TEST(MyButton, RaisedFocusedAndBevelledBorders) {
    Window w;
    w.button->setRaised(true);
    Edge e = EdgeOf(w.Shot());
    EXPECT_EQ(e.topLeft, kHighlight);
    EXPECT_EQ(e.bottomRight, kShadow);

    // Edged adds a second ring: dark shadow outermost at the bottom right, highlight and shadow
    // one pixel in.
    w.button->setBorderEdged(true);
    e = EdgeOf(w.Shot());
    EXPECT_EQ(e.bottomRight, kDarkShadow);
    EXPECT_EQ(e.innerTopLeft, kHighlight);
    EXPECT_EQ(e.innerBottomRight, kShadow);

    // Focus alone shows the border and the dotted focus rectangle 3 pixels inside.
    w.button->setRaised(false);
    w.button->setBorderEdged(false);
    w.button->setFocus();
    const QImage focused = w.Shot();
    EXPECT_EQ(EdgeOf(focused).topLeft, kHighlight);
    // Pixels (3,3) and (5,3) are dots and (4,3) a gap, so the focus rectangle alternates single
    // pixels.
    EXPECT_EQ(focused.pixel(3, 3), kText);
    EXPECT_EQ(focused.pixel(4, 3), kFace);
    EXPECT_EQ(focused.pixel(5, 3), kText);
    w.other->setFocus();
    EXPECT_EQ(w.Shot().pixel(3, 3), kFace);
}

TEST(MyButton, FocusRectangleHasOneInsetAndOneDotPatternAllRound) {
    Window w;
    w.button->setCaption("");
    w.button->setFocus();
    // Odd and even widths and heights make the perimeter wrap differently at the corners, which is
    // where two dots or two gaps could meet.
    for (const QSize size : {QSize(110, 25), QSize(111, 25), QSize(110, 26), QSize(75, 23),
                             QSize(40, 40), QSize(33, 18)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w.button->resize(size);
        const QImage shot = w.Shot();
        // Without a caption the text colour shows only in the focus rectangle.
        const QRect dots = Extent(shot, kText, shot.rect());
        ASSERT_TRUE(dots.isValid());
        EXPECT_EQ(dots.left(), 3);
        EXPECT_EQ(dots.top(), 3);
        EXPECT_EQ(size.width() - 1 - dots.right(), 3);
        EXPECT_EQ(size.height() - 1 - dots.bottom(), 3);
        // Round the rectangle clockwise from its top-left corner, dot and gap take turns.
        std::vector<QPoint> ring;
        // Each side stops one short of its end, so every corner appears once; for 110 by 25 the
        // dots span 3 to 106 and 3 to 21, giving 2*103 + 2*18 = 242 ring points.
        for (int x = dots.left(); x < dots.right(); ++x) ring.emplace_back(x, dots.top());
        for (int y = dots.top(); y < dots.bottom(); ++y) ring.emplace_back(dots.right(), y);
        for (int x = dots.right(); x > dots.left(); --x) ring.emplace_back(x, dots.bottom());
        for (int y = dots.bottom(); y > dots.top(); --y) ring.emplace_back(dots.left(), y);
        int doubled = 0, gaps = 0;
        // The modulo compares the last point with the first, so the alternation must also hold
        // where the ring closes.
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const bool here = shot.pixel(ring[i]) == kText;
            const bool next = shot.pixel(ring[(i + 1) % ring.size()]) == kText;
            doubled += here && next;
            gaps += !here && !next;
        }
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(shot.pixel(dots.topLeft()), kText);
    }
}

TEST(MyButton, PressedButtonIsSunkenWithItsContentOnePixelRightAndDown) {
    Window w;
    // The glyphs, inside the focus rectangle that the press brings and above the access key's
    // underline.
    const QRect face = QRect(QPoint(0, 0), w.button->size()).adjusted(5, 5, -6, -7);
    const QRect up = Extent(w.Shot(), kText, face);
    ASSERT_TRUE(up.isValid());
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(50, 12));
    const QImage pressed = w.Shot();
    EXPECT_EQ(EdgeOf(pressed).topLeft, kShadow);
    EXPECT_EQ(EdgeOf(pressed).bottomRight, kHighlight);
    // The whole caption moves by exactly one pixel right and down, with no change in size.
    EXPECT_EQ(Extent(pressed, kText, face), up.translated(1, 1));
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(50, 12));
}

TEST(MyButton, LongCaptionWrapsAndStaysCentred) {
    Window w;
    w.button->setCaption("Ulož digitálně 2");
    // A 60 by 40 button puts the face centre at (30, 20), which the checks below test against.
    w.button->setGeometry(20, 20, 60, 40);
    const QImage img = w.Shot();
    const QRect text = Extent(img, kText, img.rect().adjusted(2, 2, -3, -3));
    ASSERT_TRUE(text.isValid());
    // Ink taller than one font line means the caption wrapped onto a second line.
    EXPECT_GT(text.height(), QFontMetrics(w.button->font()).height());  // two lines
    EXPECT_LE(text.width(), 54);
    EXPECT_NEAR(text.center().x(), 30, 3);
    EXPECT_NEAR(text.center().y(), 20, 3);
}

TEST(MyButton, PictureIsReplacedByTheHoverPictureWhileHovered) {
    Window w;
    w.button->setCaption("");
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    w.button->setPicture(red);
    // Near the middle of the 110 by 25 face, inside a centred 8 by 8 picture.
    const QPoint centre(55, 12);
    EXPECT_EQ(w.Shot().pixel(centre), qRgb(255, 0, 0));
    QTest::mouseMove(w.button, QPoint(30, 10));
    EXPECT_EQ(w.Shot().pixel(centre), qRgb(255, 0, 0));  // no hover picture yet
    // Setting the hover picture while already hovered shows it at once, with no new pointer move.
    w.button->setHoverPicture(blue);
    EXPECT_EQ(w.Shot().pixel(centre), qRgb(0, 0, 255));
    QTest::mouseMove(&w.host, QPoint(250, 150));
    w.overTimer->Fire();
    EXPECT_EQ(w.Shot().pixel(centre), qRgb(255, 0, 0));
}

// Receives URLs routed by QDesktopServices; the slot is found by the name passed to setUrlHandler,
// so it must stay a slot called open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(MyButton, UrlIsOpenedAfterEveryClickWhenSet) {
    UrlCatcher catcher;
    // A private scheme means nothing outside the test is launched.
    QDesktopServices::setUrlHandler("torqvista-test", &catcher, "open");
    Window w;
    QSignalSpy click(w.button, &MyButton::Click);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_TRUE(catcher.opened.isEmpty());
    w.button->setUrl("torqvista-test://help/page");
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 12));
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Return);
    // Three clicks, of which the mouse click and Return came after setUrl, hence two opened URLs.
    EXPECT_EQ(click.size(), 3);
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0], QUrl("torqvista-test://help/page"));
    // The handler points at the local catcher, which goes out of scope when the test ends.
    QDesktopServices::unsetUrlHandler("torqvista-test");
}

}  // namespace
}  // namespace torqvista

#include "my_button_test.moc"
