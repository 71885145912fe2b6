// The windows around the main window, offscreen: the splash hands over to the main window after
// its interval, the About window opens from the main window with its help view hidden, shows its
// two pages, opens only the maker's own addresses, and keeps its tagged controls in place as it
// is resized.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <cmath>

#include "app/frm_splash.h"
#include "app/frmhelp.h"
#include "app/maker_contact.h"
#include "app/program_session.h"
#include "app/splash_picture.h"
#include "support/main_window_fixture.h"
#include "support/manual_ticker.h"
#include "support/readable_layout.h"
#include "support/temp_dir.h"
#include "translation/catalogue.h"
#include "translation/trans.h"
#include "ui/qt_settings_store.h"

namespace torqvista {
namespace {

// Twips to whole pixels at 15 a pixel, with halves away from zero: 1000 twips is 66.67, so 67.
int Px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }

class AboutTest : public test::MainWindowFixture<test::NoChooser, test::NoMessages> {
  protected:
    // Settings are redirected to the fixture's directory before the session is created.
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        CreateSession();
    }
    // The session is dropped after each test, so no window carries over to the next.
    void TearDown() override { session.reset(); }

    // Finds a child by object name. A missing child is recorded as a failure naming it, and null
    // is returned.
    template <typename T = QWidget>
    static T* Child(QWidget* window, const char* name) {
        T* c = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Runs `inspect` on the About window while "Informace" (`open`) holds it open modally,
    // then closes it with its "OK" button.
    void WithAboutOpen(const std::function<void()>& open,
                       const std::function<void(frmhelp*)>& inspect) {
        bool seen = false;
        // This is queued before open(), whose modal loop does not return until the dialog closes,
        // so the inspection runs from inside that loop.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<frmhelp*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            seen = true;
            // The guard tells whether inspect or the OK click has already destroyed the window;
            // reject() closes it if OK did not.
            QPointer<frmhelp> guard(about);
            inspect(about);
            if (guard) QTest::mouseClick(Child(about, "MyButton4"), Qt::LeftButton);
            if (guard) about->reject();
        });
        open();
        // seen proves the queued check ran, and once open() returns no modal window is left.
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

TEST_F(AboutTest, SplashHandsOverAfterItsIntervalAndTheLanguageIsReadOnlyThen) {
    // A manual ticker replaces the timer, so the interval passes only when the test fires it.
    auto ticker = std::make_unique<test::ManualTicker>();
    test::ManualTicker* timer = ticker.get();
    QPointer<frm_splash> splash = new frm_splash(
        kProgramVersion, [this] { return static_cast<QWidget*>(session->Start()); },
        std::move(ticker));
    // The interval is 5000 ms, and the ticker is already started once the splash is built.
    EXPECT_EQ(splash->interval(), 5000);
    EXPECT_TRUE(timer->Active());
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));

    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(399, 183));
    EXPECT_EQ(Child<QLabel>(splash, "Label1")->text(), QStringLiteral("version 2.1.13"));
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((splash->geometry().center() - screen.center()).manhattanLength(), 2);

    // The language chosen while the splash stands is the one the main window comes up in.
    QCoreApplication::processEvents();
    // Before the fire the session has no main window yet.
    EXPECT_EQ(session->window(), nullptr);
    ASSERT_TRUE(settings.SaveValue("Torqvista", "Settings", "Language", "EN"));

    ASSERT_TRUE(timer->Fire());  // the interval has passed
    ASSERT_NE(session->window(), nullptr);
    frm_main* main = session->window();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(session->trans().Language, "EN");
    EXPECT_EQ(Child<QAbstractButton>(main, "MyButton3")->text(), QStringLiteral("Open file"));
    EXPECT_FALSE(splash->isVisible());
    // The splash goes by a deferred delete; flushing those lets the QPointer show it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

// The splash stands its whole interval: one precise single shot of 5000 ms (a coarse timer may
// fire up to a twentieth of its interval early), and nothing hands over before it ticks.
TEST_F(AboutTest, SplashNeverHandsOverBeforeItsInterval) {
    {
        // Built without a ticker, the splash makes its own Qt timer, which must be precise,
        // single-shot and already running with 5000 ms.
        frm_splash splash(kProgramVersion, [] { return nullptr; });
        const auto* timer = dynamic_cast<const QtTicker*>(&splash.timer());
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->TimerType(), Qt::PreciseTimer);
        EXPECT_TRUE(timer->Active());
        EXPECT_TRUE(timer->SingleShot());
        EXPECT_EQ(timer->Interval(), std::chrono::milliseconds(5000));
    }

    auto ticker = std::make_unique<test::ManualTicker>();
    test::ManualTicker* timer = ticker.get();
    int handOvers = 0;
    QWidget* handedTo = nullptr;
    auto* splash = new frm_splash(
        kProgramVersion, [] { return new QWidget; }, std::move(ticker));
    QObject::connect(splash, &frm_splash::handedOver, [&](QWidget* main) {
        ++handOvers;
        handedTo = main;
    });
    splash->show();
    // Five rounds of event processing must not hand over; only firing the ticker does.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(handOvers, 0);
    EXPECT_EQ(timer->starts, 1);
    ASSERT_TRUE(timer->Fire());
    EXPECT_EQ(handOvers, 1);
    ASSERT_NE(handedTo, nullptr);
    EXPECT_TRUE(handedTo->isVisible());
    // A second fire does nothing, so the hand-over happens once.
    EXPECT_FALSE(timer->Fire());  // a single shot
    EXPECT_EQ(handOvers, 1);
    // The handed-over widget was built by the test's own factory, so it is deleted here.
    delete handedTo;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AboutTest, SplashPictureShowsTheNameAndTwoCurves) {
    const QImage picture = SplashPicture();
    ASSERT_EQ(picture.size(), QSize(kSplashPictureWidth, kSplashPictureHeight));
    const SplashChart chart;
    // Maps a fraction x across the chart's span from left to right. A pixel is accepted when its
    // summed channel difference from the wanted colour is under 60.
    auto near = [&](double x, double y, unsigned rgb) {
        const int px = static_cast<int>(std::lround(chart.left + x * (chart.right - chart.left)));
        const QColor c = picture.pixelColor(px, static_cast<int>(std::lround(y)));
        const QColor want = QColor::fromRgb(rgb);
        return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                   std::abs(c.blue() - want.blue()) <
               60;
    };
    for (double x : {0.1, 0.3, 0.8, 0.95}) {
        EXPECT_TRUE(near(x, chart.PowerY(x), kSplashPowerColor)) << "power at " << x;
        EXPECT_TRUE(near(x, chart.TorqueY(x), kSplashTorqueColor)) << "torque at " << x;
    }
    // The name is drawn in dark blue above the chart.
    int dark = 0;
    // Counts pixels with blue below 140 in the 205 by 50 region above the chart; more than 400
    // must be found.
    for (int y = 5; y < 55; ++y)
        for (int x = 15; x < 220; ++x) dark += picture.pixelColor(x, y).blue() < 140 ? 1 : 0;
    EXPECT_GT(dark, 400);
}

TEST_F(AboutTest, ProgramIconIsARoundedFaceWithThePowerCurve) {
    for (int size : {16, 48, 128}) {
        const QImage icon = ProgramIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        // Outside the rounded corner: transparent; the middle of the face: blue.
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << size;
        // The probe scales with the icon, at 30 and 110 of 128 units, which is (3, 13) at 16
        // pixels.
        const QColor middle = icon.pixelColor(size * 30 / 128, size * 110 / 128);
        EXPECT_GT(middle.blue(), middle.red() + 20) << size;
    }
    // The power curve's end, red, at (104, 28) of the 128-unit picture.
    const QColor end = ProgramIcon(128).pixelColor(103, 29);
    EXPECT_GT(end.red(), 180);
    EXPECT_LT(end.green(), 120);
}

TEST_F(AboutTest, AboutOpensWithTheHelpHiddenShowsEachPageAndHidesItAgainNextTime) {
    // Start() shows the main window, which must be exposed before it is clicked.
    frm_main* main = session->Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    WithAboutOpen([&] { QTest::mouseClick(Child(main, "MyButton9"), Qt::LeftButton); },
                  [&](frmhelp* about) {
                      EXPECT_TRUE(about->isModal());
                      // With no language saved, the title comes up in Czech.
                      EXPECT_EQ(about->windowTitle(), QStringLiteral("O aplikaci..."));
                      EXPECT_EQ(Child<QLabel>(about, "Label1(0)")->text(),
                                QStringLiteral("-= Torqvista v.2.1.13 =-"));
                      EXPECT_EQ(Child<QLabel>(about, "Label1(1)")->text(),
                                QStringLiteral("by Velmora"));
                      auto* web = Child<QTextBrowser>(about, "webhelp");
                      EXPECT_FALSE(web->isVisible());

                      // MyButton2 shows the history page and MyButton1 the help page; either one
                      // makes the hidden view visible.
                      QTest::mouseClick(Child(about, "MyButton2"), Qt::LeftButton);
                      EXPECT_TRUE(web->isVisible());
                      // The history page is recognised by its "novinky:" group and its 0.0.0
                      // version.
                      EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("novinky:")));
                      EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("0.0.0")));

                      QTest::mouseClick(Child(about, "MyButton1"), Qt::LeftButton);
                      EXPECT_TRUE(web->isVisible());
                      EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("Snímač")));
                      EXPECT_TRUE(web->toPlainText().contains(QString::fromLatin1(kMakerEmail)));
                      // The main window takes no input meanwhile.
                      EXPECT_EQ(QApplication::activeModalWidget(), about);
                      EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
                      EXPECT_EQ(about->parentWidget(), main);
                  });

    // The menu item builds a new window: the view is hidden again.
    QAction* info = main->findChild<QAction*>(QStringLiteral("mnuinfo"));
    ASSERT_NE(info, nullptr);
    WithAboutOpen([&] { info->trigger(); },
                  [&](frmhelp* about) {
                      auto* web = Child<QTextBrowser>(about, "webhelp");
                      EXPECT_FALSE(web->isVisible());
                      // isHidden is checked as well: the view itself is hidden, not merely unseen
                      // because of its parent.
                      EXPECT_TRUE(web->isHidden());
                  });
}

// The help and history pages in the registered faces: no line runs into the next, no accent
// sticks out above the page, and bold (the version numbers, the paragraph heads) shows bold.
TEST_F(AboutTest, BothPagesReadWellInTheClassicFaces) {
    for (const char* language : {"CZ", "EN", "SK"}) {
        session->trans().Language = language;
        // Built directly in each language, with an opener that accepts any address.
        frmhelp about(session->trans(), kProgramVersion, nullptr,
                      [](const QString&) { return true; });
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        auto* web = Child<QTextBrowser>(&about, "webhelp");
        for (const char* button : {"MyButton1", "MyButton2"}) {
            SCOPED_TRACE(std::string(language) + " " + button);
            QTest::mouseClick(Child(&about, button), Qt::LeftButton);
            const std::vector<std::string> faults = test::ReadabilityFaults(*web->document());
            // The message is built only when the expectation fails, so front() is read only when
            // there are faults.
            EXPECT_TRUE(faults.empty())
                << faults.size() << " faults, the first: " << faults.front();
        }
    }
}

// The window shows the pages and the contact line of the interface language; a language without
// pages or translation file of its own gets the Czech ones.
TEST_F(AboutTest, PagesAndContactFollowTheInterfaceLanguage) {
    const QString email = QString::fromLatin1(kMakerEmail);
    // DE has no pages of its own and falls back to the Czech pages and contact line.
    const struct {
        const char* language;
        const char* pages;    // whose pages are shown
        const char* contact;  // %1 the address
        const char* helpWord;
    } cases[] = {
        {"CZ", "CZ", "[ kontakt : %1 ]", "Otevři soubor"},
        {"EN", "EN", "[ contact : %1 ]", "Open file"},
        {"SK", "SK", "[ kontakt : %1 ]", "Otvor súbor"},
        {"DE", "CZ", "[ kontakt : %1 ]", "Otevři soubor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before construction, and that is what the window takes its texts
        // from.
        session->trans().Language = c.language;
        frmhelp about(session->trans(), kProgramVersion, nullptr,
                      [](const QString&) { return true; });
        auto* contact = Child<QLabel>(&about, "Label1(3)");
        // The contact line is the language's pattern with the maker's e-mail filled in, and its
        // accessible name matches its text.
        EXPECT_EQ(contact->text(), QString::fromLatin1(c.contact).arg(email));
        EXPECT_EQ(contact->accessibleName(), contact->text());
        auto* web = Child<QTextBrowser>(&about, "webhelp");
        // Turns a page's HTML into plain text the same way the browser renders it, so the
        // comparison can be exact.
        const auto plain = [](const QString& html) {
            QTextDocument d;
            d.setHtml(html);
            return d.toPlainText();
        };
        QTest::mouseClick(Child(&about, "MyButton1"), Qt::LeftButton);
        EXPECT_EQ(web->toPlainText(), plain(frmhelp::HelpPage(c.pages)));
        EXPECT_TRUE(web->toPlainText().contains(QString::fromUtf8(c.helpWord)));
        QTest::mouseClick(Child(&about, "MyButton2"), Qt::LeftButton);
        EXPECT_EQ(web->toPlainText(), plain(frmhelp::HistoryPage(c.pages)));
    }
    // The pages of the three languages really differ, so the comparisons above cannot pass on one
    // shared page.
    EXPECT_NE(frmhelp::HelpPage("EN"), frmhelp::HelpPage("CZ"));
    EXPECT_NE(frmhelp::HelpPage("SK"), frmhelp::HelpPage("CZ"));
    EXPECT_NE(frmhelp::HistoryPage("EN"), frmhelp::HistoryPage("CZ"));
    EXPECT_NE(frmhelp::HistoryPage("SK"), frmhelp::HistoryPage("CZ"));
}

// What a page calls a button, field or menu (in italics) is the caption the window shows in the
// page's language, without the frame's brackets or a label's closing colon or arrow.
TEST_F(AboutTest, PagesNameTheControlsByTheirCaptionsInTheirLanguage) {
    // Strips a frame's "[ " and " ]" and any trailing ':', '<' or '>': "[ Help ]" gives "Help",
    // and "Time:" gives "Time".
    const auto bare = [](QString caption) {
        caption = caption.trimmed();
        if (caption.startsWith(QStringLiteral("[ ")) && caption.endsWith(QStringLiteral(" ]")))
            caption = caption.mid(2, caption.size() - 4);
        while (!caption.isEmpty() && QStringLiteral(":<>").contains(caption.back()))
            caption.chop(1);
        return caption.trimmed();
    };
    // Matches italic text with no inner tags; simplified() then folds line breaks and runs of
    // spaces before the lookup.
    const QRegularExpression italic(QStringLiteral("<i>([^<]*)</i>"));
    for (const char* language : {"CZ", "EN", "SK"}) {
        // A fresh Trans over the resource directory is made for each language, independent of the
        // session.
        Trans trans(TORQVISTA_RESOURCE_DIR);
        trans.Language = language;
        QSet<QString> captions;
        // Every translated catalogue text, stripped the same way, goes into the set that a page's
        // names must belong to.
        for (const CatalogueText& t : TranslatedTexts())
            captions.insert(bare(QString::fromStdString(trans.TranslateText(t.text))));
        const struct {
            const char* name;
            QString html;
            int atLeast;
        } pages[] = {{"help", frmhelp::HelpPage(language), 20},
                     {"history", frmhelp::HistoryPage(language), 2}};
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(language) + " " + page.name);
            int named = 0;
            // named counts every italic match, and each match must be a known caption.
            for (auto it = italic.globalMatch(page.html); it.hasNext(); ++named) {
                const QString name = it.next().captured(1).simplified();
                EXPECT_TRUE(captions.contains(name)) << name.toStdString();
            }
            EXPECT_GE(named, page.atLeast);
        }
    }
}

// The English and Slovak pages say what the Czech ones say: the same versions with the same
// groups and as many lines in each, the same paragraphs, names and links in the help.
TEST_F(AboutTest, TranslatedPagesHaveTheShapeOfTheCzechOnes) {
    const struct {
        const char* language;
        const char* news;
        const char* changed;
        const char* fixed;
    } groups[] = {{"CZ", "novinky:", "Změněno:", "opraveno:"},
                  {"EN", "new:", "changed:", "fixed:"},
                  {"SK", "novinky:", "Zmenené:", "opravené:"}};
    // One mark a line: a version, a group (by its colour, its name checked), an item, a rule.
    const auto historyShape = [](const QString& html, const auto& g) {
        QStringList shape;
        // A version line is a bold dotted number standing alone, followed by a line break.
        const QRegularExpression version(QStringLiteral("^<b>([\\d.]+)</b><br>$"));
        const QRegularExpression group(
            QStringLiteral("^<font color=\"(#[0-9A-F]{6})\">([^<]*)</font><br>$"));
        // Pages are compared line by line, so each mark must sit on a line of its own.
        for (const QString& line : html.split(QLatin1Char('\n'))) {
            if (const auto m = version.match(line); m.hasMatch()) {
                shape << m.captured(1);
            } else if (const auto m = group.match(line); m.hasMatch()) {
                const QString colour = m.captured(1);
                // The colour decides the expected name: #008000 is news, #0000C0 is changed, and
                // any other colour is fixed.
                const char* name = colour == QLatin1String("#008000")   ? g.news
                                   : colour == QLatin1String("#0000C0") ? g.changed
                                                                        : g.fixed;
                EXPECT_EQ(m.captured(2), QString::fromUtf8(name)) << g.language;
                shape << colour;
            } else if (line.startsWith(QStringLiteral("- "))) {
                // Items are reduced to '-', so their wording may differ but their number in each
                // group may not.
                shape << QStringLiteral("-");
            } else if (line == QLatin1String("<hr>")) {
                shape << line;
            }
        }
        return shape;
    };
    const auto helpShape = [](const QString& html) {
        QStringList shape;
        // The help page's shape is its run of paragraph, bold and italic openings and its full
        // href attributes. Translated pages must therefore link to exactly the same targets in the
        // same places.
        const QRegularExpression mark(QStringLiteral("<p>|<b>|<i>|href=\"[^\"]*\""));
        for (auto it = mark.globalMatch(html); it.hasNext();) shape << it.next().captured(0);
        return shape;
    };
    const QStringList czechHistory = historyShape(frmhelp::HistoryPage("CZ"), groups[0]);
    const QStringList czechHelp = helpShape(frmhelp::HelpPage("CZ"));
    // The floors keep an empty Czech page from matching empty translations.
    ASSERT_GT(czechHistory.size(), 40);
    ASSERT_GT(czechHelp.size(), 20);
    // Czech is compared with itself as well, which checks its group names.
    for (const auto& g : groups) {
        SCOPED_TRACE(g.language);
        EXPECT_EQ(historyShape(frmhelp::HistoryPage(g.language), g), czechHistory);
        EXPECT_EQ(helpShape(frmhelp::HelpPage(g.language)), czechHelp);
    }
}

TEST_F(AboutTest, AboutIsTranslatedIntoTheCurrentLanguage) {
    session->trans().Language = "EN";
    frmhelp about(session->trans(), kProgramVersion, nullptr, [](const QString&) { return true; });
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(Child<QGroupBox>(&about, "Frame2")->title(), QStringLiteral("[ Help ]"));
    EXPECT_EQ(Child<QAbstractButton>(&about, "MyButton2")->text(),
              QStringLiteral("Version history"));
    EXPECT_EQ(Child<QAbstractButton>(&about, "MyButton2")->accessibleName(),
              QStringLiteral("Version history"));
    // The title carries the version and has no entry: it stays as composed.
    EXPECT_EQ(Child<QLabel>(&about, "Label1(0)")->text(),
              QStringLiteral("-= Torqvista v.2.1.13 =-"));
}

TEST_F(AboutTest, OnlyTheMakersOwnAddressesAreOpened) {
    QStringList opened;
    // The opener records each address it is handed and reports success.
    frmhelp about(session->trans(), kProgramVersion, nullptr, [&](const QString& address) {
        opened << address;
        return true;
    });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* link = Child<QLabel>(&about, "Label3");
    // Label3 shows the web address and acts as a link, with a pointing-hand cursor.
    EXPECT_EQ(link->text(), QString::fromLatin1(kMakerWebAddress));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    // One click on the label hands the web address to the opener once.
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(kMakerWebAddress)});

    // Links inside the pages: the web address and the mail address, nothing else.
    auto* web = Child<QTextBrowser>(&about, "webhelp");
    opened.clear();
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://www.velmora.example", true},
        {"mailto:support@velmora.example", true},
        {"https://elsewhere.example/www.velmora.example", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@elsewhere.example", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        // Clicks inside a page arrive as anchorClicked, and only the two addresses reach the
        // opener. The maker's address inside another site's path does not count.
        emit web->anchorClicked(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(!opened.isEmpty(), c.opens) << c.url;
    }
}

TEST_F(AboutTest, PagesCarryTheMakersAddressesAndTheHistoryRunsFromThisVersionToZero) {
    // The default pages carry both addresses as links and no unfilled "{{" placeholder.
    const QString help = frmhelp::HelpPage();
    EXPECT_TRUE(help.contains(QStringLiteral("href=\"mailto:%1\"").arg(kMakerEmail)));
    EXPECT_TRUE(help.contains(QStringLiteral("href=\"https://%1\"").arg(kMakerWebAddress)));
    EXPECT_FALSE(help.contains(QStringLiteral("{{")));

    const QString history = frmhelp::HistoryPage();
    QList<std::array<int, 3>> versions;
    // Each bold three-part number in the history, in page order.
    const QRegularExpression bold(QStringLiteral("<b>(\\d+)\\.(\\d+)\\.(\\d+)</b>"));
    for (auto it = bold.globalMatch(history); it.hasNext();) {
        const auto m = it.next();
        versions.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()});
    }
    ASSERT_GE(versions.size(), 2);
    EXPECT_EQ(versions.front(), (std::array<int, 3>{kProgramVersion.major, kProgramVersion.minor,
                                                    kProgramVersion.revision}));
    EXPECT_EQ(versions.back(), (std::array<int, 3>{0, 0, 0}));
    // std::array compares element by element, so the versions must fall strictly from the
    // program's own down to 0.0.0.
    for (qsizetype i = 1; i < versions.size(); ++i) EXPECT_LT(versions[i], versions[i - 1]);
    // A rule between each two versions, and only the three groups.
    EXPECT_EQ(history.count(QStringLiteral("<hr>")), versions.size() - 1);
    // Any label in a font tag that ends in a colon is a group name, and the default page uses only
    // the three Czech ones.
    const QRegularExpression group(QStringLiteral(">([^<>]*:)</font>"));
    for (auto it = group.globalMatch(history); it.hasNext();) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(name == QStringLiteral("novinky:") || name == QStringLiteral("Změněno:") ||
                    name == QStringLiteral("opraveno:"))
            << name.toStdString();
    }
}

TEST_F(AboutTest, ResizingMovesAndStretchesTheTaggedControlsAndNeverShrinksBelowTheLoadSize) {
    // Shown first, so the geometries are those of the laid-out window.
    frmhelp about(session->trans(), kProgramVersion, nullptr, [](const QString&) { return true; });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QSize base = about.size();
    // The layout's base size is the load size in twips, at 15 per pixel.
    EXPECT_EQ(about.layout().BaseWidth(), base.width() * 15);
    EXPECT_EQ(about.layout().BaseHeight(), base.height() * 15);

    const char* const names[] = {"Frame1", "Image1",    "Label1(0)", "Label1(3)", "Label3",
                                 "Frame2", "MyButton1", "MyButton2", "webhelp",   "MyButton4"};
    std::map<std::string, QRect> before;
    // Geometries are recorded at the load size for comparison after each resize.
    for (const char* n : names) before[n] = Child(&about, n)->geometry();

    // 1000 twips, the nearest whole pixels: 67.
    const int d = Px(1000);
    about.resize(base.width() + d, base.height() + d);
    QCoreApplication::processEvents();
    ASSERT_EQ(about.size(), QSize(base.width() + d, base.height() + d));

    // Read from the table: \H widens by d, \V heightens by d, and \R moves right by d; untagged
    // controls keep their geometry.
    const struct {
        const char* name;
        int dx, dw, dy, dh;
    } rules[] = {
        {"Frame1", 0, d, 0, 0},     // "\H"
        {"Image1", d, 0, 0, 0},     // "\R"
        {"Label1(0)", 0, d, 0, 0},  // "\H"
        {"Label1(3)", 0, d, 0, 0},  // "\H"
        {"Label3", 0, d, 0, 0},     // "\H"
        {"Frame2", 0, d, 0, d},     // "\H\V"
        {"webhelp", 0, d, 0, d},    // "\H \V"
        {"MyButton1", 0, 0, 0, 0},  // untagged
        {"MyButton2", 0, 0, 0, 0}, {"MyButton4", 0, 0, 0, 0},
    };
    for (const auto& r : rules) {
        const QRect was = before[r.name];
        const QRect now = Child(&about, r.name)->geometry();
        EXPECT_EQ(now,
                  QRect(was.x() + r.dx, was.y() + r.dy, was.width() + r.dw, was.height() + r.dh))
            << r.name;
    }

    // Narrower or lower than at load: the size springs back, and the controls with it.
    const struct {
        int width, height;
    } shrinks[] = {{base.width() - 40, base.height() + d},
                   {base.width() + d, base.height() - 30},
                   {base.width() - 100, base.height() - 100}};
    for (const auto& s : shrinks) {
        about.resize(s.width, s.height);
        QCoreApplication::processEvents();
        EXPECT_GE(about.width(), base.width()) << s.width << "x" << s.height;
        EXPECT_GE(about.height(), base.height()) << s.width << "x" << s.height;
    }
    // Back at the load size, every control returns to its starting geometry.
    about.resize(base);
    QCoreApplication::processEvents();
    for (const char* n : names) EXPECT_EQ(Child(&about, n)->geometry(), before[n]) << n;
}

}  // namespace
}  // namespace torqvista
