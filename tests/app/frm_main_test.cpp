// The main window driven as a user drives it: real widgets, mouse clicks and key presses,
// offscreen, with a simulated recording, a scripted file chooser and a message recorder in place
// of the dialogs, and QSettings redirected to a temporary folder.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "analysis/signal_view.h"
#include "app/program_session.h"
#include "base/colors.h"
#include "base/output_paths.h"
#include "cli/run_cli.h"
#include "support/main_window_fixture.h"
#include "support/manual_ticker.h"
#include "support/temp_dir.h"
#include "ui/qt_settings_store.h"
#include "ui/widget_translation.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLoadedMessage =
    "Datový soubor byl načten. Zkontrolujte nastavení signálu a proveďte analýzu";
const char* const kResultCommands[] = {"MyButton2", "MyButton8", "MyButton4", "MyButton7",
                                       "MyButton11"};
const char* const kVehicleBoxes[] = {"txtprev1", "txtprev2",  "r1",       "r2",     "r3",
                                     "tvaha",    "txtplocha", "txttreni", "txtztr", "txtteplota",
                                     "txttlak",  "txtvyska",  "txpomer"};

class MainWindowTest : public test::MainWindowFixture<> {
  protected:
    static void SetUpTestSuite() {
        recordingDir = new test::TempDir;
        recording = new fs::path(*recordingDir / "run.wav");
        const std::string error = test::WriteSimulatedRun(*recording);
        ASSERT_TRUE(error.empty()) << error;
    }
    static void TearDownTestSuite() {
        delete recording;
        delete recordingDir;
    }

    void SetUp() override {
        test::RedirectSettings(settingsDir);
        CreateSession();
        QObject::connect(session.get(), &ProgramSession::windowRebuilt, [this] { ++rebuilt; });
    }

    frm_main* Start() {
        frm_main* w = session->Start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    QAction* Action(const char* name) const { return Control<QAction>(name); }

    void Measure() {
        Open(*recording);
        Analyse();
        ASSERT_EQ(window()->state().CurveLast, 100);
    }
    std::optional<std::string> StoredLanguage() {
        auto pairs = settings.ReadSection("Torqvista", "Settings");
        if (!pairs) return std::nullopt;
        for (auto& [k, v] : *pairs)
            if (k == "Language") return v;
        return std::nullopt;
    }
    // Clicks on the speed chart at a client-area pixel.
    void ClickChart(Qt::MouseButton button, int x, int y = 100) {
        DrawingSurface* pct = window()->pct();
        QTest::mouseClick(pct, button, {},
                          QPoint(x + pct->clientOffset(), y + pct->clientOffset()));
    }

    static QColor Pixel(const DrawingSurface* s, int x, int y) {
        return s->image().pixelColor(x, y);
    }
    // Whether `color` lies within a pixel of (x, y).
    static bool ColorNear(const DrawingSurface* s, double x, double y, QColor color) {
        const int cx = static_cast<int>(std::lround(x));
        const int cy = static_cast<int>(std::lround(y));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(cx + dx, cy + dy);
                if (s->image().rect().contains(p) && s->image().pixelColor(p) == color) return true;
            }
        return false;
    }

    static test::TempDir* recordingDir;
    static fs::path* recording;

    int rebuilt = 0;
};

test::TempDir* MainWindowTest::recordingDir = nullptr;
fs::path* MainWindowTest::recording = nullptr;

TEST_F(MainWindowTest, StartsCzechInItsLayoutWithTheStartUpEnabling) {
    frm_main* w = Start();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral(" Torqvista - Velmora 2008 - ")));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - version 2.1.13")));
    EXPECT_EQ(w->client()->size(), QSize(891, 587));
    // A fixed single border with the minimise and close boxes but no maximise box.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Twips of the design divided by 15.
    EXPECT_EQ(Control("frmana")->geometry(), QRect(4, 8, 552, 333));
    EXPECT_EQ(w->pct()->geometry(), QRect(27, 38, 508, 252));
    EXPECT_EQ(w->pct2()->geometry(), QRect(585, 52, 275, 248));
    EXPECT_EQ(Control("Frame2")->geometry(), QRect(559, 8, 331, 439));
    EXPECT_EQ(Control("MyButton3")->y(), 560);
    EXPECT_EQ(Control("MyButton3")->height(), 25);
    EXPECT_EQ(Control("limit1")->x() - w->pct()->x(), 14);
    EXPECT_EQ(Control("limit2")->x() - w->pct()->x(), 493);
    EXPECT_EQ(Control("posit")->x() - w->pct()->x(), 152);

    EXPECT_EQ(Control<MyButton>("MyButton3")->caption(), QStringLiteral("Otevři soubor"));
    EXPECT_EQ(Control("MyButton3")->toolTip(),
              QStringLiteral("Otevře audio vzorek WAV nebo digitální vzorek DIG"));
    EXPECT_EQ(Control<QGroupBox>("frmana")->title(), QStringLiteral("[ Analýza dat ]"));
    EXPECT_EQ(Control<QLineEdit>("txtspicka")->text(), QStringLiteral("40"));
    EXPECT_EQ(Control<QLineEdit>("tvaha")->text(), QStringLiteral("1000"));
    EXPECT_EQ(Control<QComboBox>("Combo1")->currentText(), QStringLiteral("kW"));

    for (const char* name : {"MyButton3", "MyButton9", "MyButton5"})
        EXPECT_TRUE(Control(name)->isEnabled()) << name;
    for (const char* name : {"MyButton1", "Check1", "Combo1", "pct2"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
    for (const char* name : kResultCommands) EXPECT_FALSE(Control(name)->isEnabled()) << name;
    for (const char* name : kVehicleBoxes) EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("mnuopen")->isEnabled());
    EXPECT_FALSE(Action("mnuanalyze")->isEnabled());
    EXPECT_FALSE(Action("mnuanalyze")->isVisible());
    for (const char* name : {"Check2", "Frame1", "Frame6", "MyButton6", "digsig", "Text1"})
        EXPECT_FALSE(Control(name)->isVisible()) << name;

    // What assistive technology reads: captions, a text box's label, a picture's name.
    auto accessibleName = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    EXPECT_EQ(accessibleName(Control("MyButton1")), QStringLiteral("Analyzuj"));
    EXPECT_EQ(accessibleName(Control("Check1")), QStringLiteral("TTL logika"));
    EXPECT_EQ(accessibleName(Control("txtspicka")), QStringLiteral("Hodnota špičky >"));
    EXPECT_EQ(accessibleName(Control("tvaha")), QStringLiteral("Váha vozu v kg:"));
    EXPECT_EQ(accessibleName(Control("pct")), QStringLiteral("pct"));
    EXPECT_EQ(accessibleName(Control("Picture3")), QStringLiteral("Picture3"));

    // The empty grids: the speed chart's top line labelled 8000 (light grey), and one empty row.
    EXPECT_EQ(w->CoolGrid11()->model().RecordCount(), 1);

    // The translation adapter lists frames and labels before the menus, in a stable order.
    WidgetTranslation adapter(w);
    const QStringList names = adapter.ControlNames();
    EXPECT_LT(names.indexOf("frmana"), names.indexOf("Label6"));
    EXPECT_LT(names.indexOf("MyButton5"), names.indexOf("mnusoubor"));
    EXPECT_LT(names.indexOf("mnuopen"), names.indexOf("mnukonec"));
    EXPECT_EQ(names, WidgetTranslation(w).ControlNames());
}

// Assistive technology on Linux names a list by its value and finds the caption of a list or a
// text box through its label relation; a popup menu is announced by its own name.
TEST_F(MainWindowTest, ListsBoxesAndMenusCarryTheirCaptionsForAssistiveTechnology) {
    auto label = [](QObject* o) {
        const auto rels = QAccessible::queryAccessibleInterface(o)->relations(QAccessible::Label);
        return rels.isEmpty() ? std::string()
                              : rels.first().first->text(QAccessible::Name).toStdString();
    };
    auto menuNames = [this] {
        std::vector<std::string> names;
        for (QAction* a : window()->menuBar()->actions())
            if (a->menu() != nullptr)
                names.push_back(QAccessible::queryAccessibleInterface(a->menu())
                                    ->text(QAccessible::Name)
                                    .toStdString());
        return names;
    };
    Start();
    EXPECT_EQ(label(Control("Combo1")), "Zobrazit v ");
    EXPECT_EQ(label(Control("txtspicka")), "Hodnota špičky >");
    EXPECT_EQ(label(Control("txtvzorku")), "po dobu               vzorků");
    EXPECT_EQ(label(Control("txtvyska")), "Nadmořská výška:");
    EXPECT_EQ(label(Control("r1")), "Rozměr kola:");
    EXPECT_EQ(menuNames(),
              std::vector<std::string>({"Soubor", "Zobrazení", "Korekce", "Language"}));
    // A frame inside another is named by its own caption, not by the frame around it.
    auto name = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(name(Control("Frame1")), "[ Analyzuji ]");

    Action("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    EXPECT_EQ(label(Control("tvaha")), Control<QLabel>("Label18")->text().toStdString());
    EXPECT_NE(Control<QLabel>("Label18")->text(), QStringLiteral("Váha vozu v kg:"));
    EXPECT_EQ(menuNames(), std::vector<std::string>({"File", "View", "Correction", "Language"}));
    EXPECT_EQ(name(Control("Frame1")), Control<QGroupBox>("Frame1")->title().toStdString());
}

// In every language the window's labels, check boxes and frame titles show their whole text in
// the place the layout gives them.
TEST_F(MainWindowTest, EveryCaptionFitsItsPlaceInEveryLanguage) {
    for (const char* code : {"CZ", "EN", "SK"}) {
        ASSERT_TRUE(settings.SaveValue("Torqvista", "Settings", "Language", code));
        session = std::make_unique<ProgramSession>(settings, chooser, messages,
                                                   std::string(TORQVISTA_RESOURCE_DIR));
        frm_main* w = Start();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->wordWrap() || l->text().isEmpty() || !l->isVisibleTo(w)) continue;
            const int needed = l->fontMetrics().horizontalAdvance(l->text());
            EXPECT_LE(needed, l->contentsRect().width())
                << code << " " << l->objectName().toStdString() << " \"" << l->text().toStdString()
                << "\"";
        }
        for (QCheckBox* c : w->findChildren<QCheckBox*>()) {
            EXPECT_LE(c->sizeHint().width(), c->width())
                << code << " " << c->objectName().toStdString();
        }
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
            EXPECT_LE(g->minimumSizeHint().width(), g->width())
                << code << " " << g->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, WholeMeasurementShowsCurvesBarsAndResults) {
    frm_main* w = Start();
    // The simulated recording is 16-bit stereo: the conversion shows the progress frame.
    chooser.next = QString::fromStdString(recording->string());
    Click("MyButton3");
    // The command hands back only through the event loop, so it is still running here.
    ASSERT_TRUE(w->CommandRunning());
    EXPECT_TRUE(Control("Frame1")->isVisible());
    EXPECT_EQ(Control<QGroupBox>("Frame1")->title(),
              QStringLiteral("[ Převádím na 8bitů 44kHz Mono ... ]"));
    EXPECT_FALSE(Control("MyButton3")->isEnabled());
    w->WaitForCommand();
    EXPECT_FALSE(Control("Frame1")->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].text, kLoadedMessage);
    EXPECT_EQ(Control<QLabel>("Label6")->text().toStdString(), recording->string());
    EXPECT_TRUE(Control("MyButton1")->isEnabled());
    EXPECT_TRUE(Control("Check1")->isEnabled());
    for (const char* name : kResultCommands) EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_EQ(w->Picture3()->backColor(), 0x00FFFFFFu);

    Click("MyButton1");
    ASSERT_TRUE(w->CommandRunning());
    EXPECT_TRUE(Control("Frame1")->isVisible());
    EXPECT_EQ(Control<QGroupBox>("Frame1")->title(), QStringLiteral("[ Analyzuji... ]"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Control("Frame1"))->text(QAccessible::Name),
              QStringLiteral("[ Analyzuji... ]"));
    w->WaitForCommand();
    EXPECT_EQ(messages.shown.size(), 1u);
    const WorkingState& s = w->state();
    ASSERT_GT(s.PulseCount, 100);
    EXPECT_EQ(s.LastPulse, s.PulseCount - 1);
    for (const char* name : kResultCommands) EXPECT_TRUE(Control(name)->isEnabled()) << name;
    for (const char* name : kVehicleBoxes) EXPECT_TRUE(Control(name)->isEnabled()) << name;
    for (const char* name : {"MyButton1", "MyButton3", "Combo1", "pct2"})
        EXPECT_TRUE(Control(name)->isEnabled()) << name;
    EXPECT_FALSE(Control("Frame1")->isVisible());

    // The blue curve through its points, in the speed chart's client pixels.
    for (int i : {5, 50, 95}) {
        const ChartPoint& p = s.CurvePoints[static_cast<std::size_t>(i)];
        EXPECT_TRUE(ColorNear(w->pct(), p.x, p.y, QColor(0, 0, 255))) << "curve point " << i;
    }
    // The background kept in pcttmp has no curve.
    const ChartPoint& mid = s.CurvePoints[50];
    EXPECT_FALSE(ColorNear(w->pcttmp(), mid.x, mid.y, QColor(0, 0, 255)));

    // Pulse bars: 2 pixels wide, 5 apart from the pulse under the marker, green when valid.
    const auto first = PulseAtMarker(s, w->positTwips());
    ASSERT_TRUE(first.has_value());
    const int bottom = w->pct4()->image().height() - 1;
    int green = 0;
    for (int k = 0; k < 40; ++k) {
        const auto i = static_cast<std::size_t>(*first + k);
        if (i >= static_cast<std::size_t>(s.PulseCount)) break;
        const QColor expected = s.PulseValid[i] ? QColor(0, 255, 0) : QColor(255, 0, 0);
        EXPECT_EQ(Pixel(w->pct4(), 5 * k, bottom), expected) << "bar " << k;
        EXPECT_EQ(Pixel(w->pct4(), 5 * k + 3, bottom), QColor(255, 255, 255)) << "gap " << k;
        green += s.PulseValid[i] ? 1 : 0;
    }
    EXPECT_GT(green, 30);

    // The table lists 97 rows and the chart texts carry the maxima.
    EXPECT_EQ(w->CoolGrid11()->model().RecordCount(), 97);
    EXPECT_EQ(w->MaxPowerText(),
              "Max kW:" + std::to_string(s.MaxPower) + "@" + std::to_string(s.MaxPowerRpm));
    EXPECT_EQ(Control<QLineEdit>("Text1")->text().toInt(), w->vars().PointCount);
}

TEST_F(MainWindowTest, ChartClicksMoveTheMarkersAndRecompute) {
    frm_main* w = Start();
    Measure();
    const WorkingState& s = w->state();
    const std::vector<float> curveBefore = s.CurveTime;
    const std::vector<float> powerBefore = s.PowerCurve;
    const float pulses = s.PulseCount;

    ClickChart(Qt::LeftButton, 100);
    EXPECT_EQ(w->limit1Twips(), 1500);
    EXPECT_EQ(Control("limit1")->x() - w->pct()->x(), 100);
    EXPECT_NE(s.CurveTime, curveBefore);
    EXPECT_NE(s.PowerCurve, powerBefore);
    const float end = s.PulseTime[static_cast<std::size_t>(s.PulseCount) - 1];
    EXPECT_NEAR(s.CurveTime[0], end * 1500 / 7620, 0.25);

    const std::vector<float> afterLeft = s.CurveTime;
    ClickChart(Qt::RightButton, 400);
    EXPECT_EQ(w->limit2Twips(), 6000);
    EXPECT_NE(s.CurveTime, afterLeft);
    EXPECT_NEAR(s.CurveTime[100], end * 6000 / 7620, 0.25);
    EXPECT_EQ(s.PulseCount, pulses);
    // The curve shows at its new place.
    EXPECT_TRUE(ColorNear(w->pct(), s.CurvePoints[50].x, s.CurvePoints[50].y, QColor(0, 0, 255)));

    // The middle button moves only the position marker.
    const std::vector<float> afterRight = s.CurveTime;
    ClickChart(Qt::MiddleButton, 200);
    EXPECT_EQ(w->positTwips(), 3000);
    EXPECT_EQ(s.CurveTime, afterRight);
}

TEST_F(MainWindowTest, MarkerAndSignalViewFollowEachOther) {
    frm_main* w = Start();
    Measure();
    const WorkingState& s = w->state();
    DrawingSurface* pct = w->pct();

    // Middle button held: posit follows the mouse, held inside the chart, and both views redraw.
    const QPoint at(250 + pct->clientOffset(), 100);
    QTest::mousePress(pct, Qt::MiddleButton, {}, at);
    QTest::mouseMove(pct, at + QPoint(40, 0));
    EXPECT_EQ(w->positTwips(), 15 * 290);
    const auto first = PulseAtMarker(s, w->positTwips());
    ASSERT_TRUE(first.has_value());
    const int bottom = w->pct4()->image().height() - 1;
    EXPECT_EQ(Pixel(w->pct4(), 0, bottom), s.PulseValid[static_cast<std::size_t>(*first)]
                                               ? QColor(0, 255, 0)
                                               : QColor(255, 0, 0));
    QTest::mouseRelease(pct, Qt::MiddleButton, {}, at + QPoint(40, 0));

    // Dragging the signal view with the left button moves posit along with the view.
    DrawingSurface* view = w->Picture3();
    const double before = w->positTwips();
    auto move = [&](int x) {
        const QPointF pos(x, 80);
        QMouseEvent e(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    move(200);
    move(100);  // 100 pixels left: the view moves 300 samples on
    EXPECT_GT(w->positTwips(), before);
}

TEST_F(MainWindowTest, DigRecordingTrackingShowsTheDigitalSignalLabel) {
    test::TempDir dir;
    const fs::path dig = dir / "run.dig";
    ASSERT_EQ(test::RunCli({"analyse", recording->string(), "--dig", dig.string()}).status, 0);
    frm_main* w = Start();
    Open(dig);
    Analyse();
    ASSERT_EQ(w->state().CurveLast, 100);
    ASSERT_GT(w->vars().PointCount, 0);
    DrawingSurface* pct = w->pct();
    const QPoint at(200, 100);
    QTest::mousePress(pct, Qt::MiddleButton, {}, at);
    QTest::mouseMove(pct, at + QPoint(10, 0));
    EXPECT_TRUE(Control("digsig")->isVisible());
    EXPECT_EQ(w->Picture3()->backColor(), Rgb(220, 220, 220));
    EXPECT_EQ(Pixel(w->Picture3(), 5, 5), QColor(220, 220, 220));
    QTest::mouseRelease(pct, Qt::MiddleButton, {}, at + QPoint(10, 0));
}

TEST_F(MainWindowTest, LargeViewOpensAndClosesByClicks) {
    frm_main* w = Start();
    Measure();
    QTest::mouseClick(w->pct2(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(Control("Frame6")->isVisible());
    EXPECT_EQ(Control("Frame6")->pos(), QPoint(4, 4));
    EXPECT_EQ(w->PowerSurface(), w->pct22());
    // The power curve on the large chart at its last point, in twips of pct22.
    const WorkingState& s = w->state();
    const std::size_t j = s.PowerCurve.size() / 2;
    const double W = w->pct22()->outerWidthTwips();
    const double H = w->pct22()->outerHeightTwips();
    const double x = std::nearbyint(s.PowerCurveRpm[j] * W / s.RpmScale) / 15;
    const double y = (H - s.PowerCurve[j] * H / s.PowerScale) / 15;
    EXPECT_TRUE(ColorNear(w->pct22(), x, y, QColor(212, 0, 0)));
    QTest::mouseClick(w->pct22(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(Control("Frame6")->isVisible());
    EXPECT_EQ(w->PowerSurface(), w->pct2());
}

TEST_F(MainWindowTest, EveryKeyInAVehicleBoxRecomputes) {
    frm_main* w = Start();
    Measure();
    auto* mass = Control<QLineEdit>("tvaha");
    mass->setFocus();
    QTest::keyClick(mass, Qt::Key_End);
    std::vector<std::vector<float>> seen = {w->state().PowerCurve};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(mass, Qt::Key_Backspace);
        seen.push_back(w->state().PowerCurve);
    }
    QTest::keyClicks(mass, "250");
    EXPECT_EQ(mass->text(), QStringLiteral("1250"));
    seen.push_back(w->state().PowerCurve);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "key " << i;
}

TEST_F(MainWindowTest, HorsePowerChangesPowerButNotTorque) {
    frm_main* w = Start();
    Measure();
    const WorkingState& s = w->state();
    const std::vector<float> power = s.PowerCurve;
    const std::vector<float> torque = s.TorqueCurve;
    const std::string torqueText = w->MaxTorqueText();
    auto* combo = Control<QComboBox>("Combo1");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), QStringLiteral("HP"));
    EXPECT_EQ(w->MaxPowerText().rfind("Max HP:", 0), 0u) << w->MaxPowerText();
    EXPECT_EQ(w->MaxTorqueText(), torqueText);
    EXPECT_EQ(s.TorqueCurve, torque);
    ASSERT_EQ(s.PowerCurve.size(), power.size());
    EXPECT_GT(s.PowerCurve[50], power[50] * 1.3f);
}

TEST_F(MainWindowTest, RefusedInputsAndTooFewPulsesLeaveWhatTheyShould) {
    frm_main* w = Start();
    Open(*recording);
    messages.shown.clear();
    const WorkingState& s = w->state();

    // Too few pulses: a peak threshold no sample reaches.
    auto* peak = Control<QLineEdit>("txtspicka");
    peak->setText(QStringLiteral("127"));
    Analyse();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].text, kTooFewPulsesMessage);
    EXPECT_LT(s.PulseCount, 50);
    EXPECT_EQ(s.LastPulse, 60);
    EXPECT_EQ(s.RpmCeiling, 0);
    EXPECT_TRUE(Control("MyButton1")->isEnabled());
    EXPECT_TRUE(Control("MyButton3")->isEnabled());
    for (const char* name : kResultCommands) EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_EQ(Pixel(w->pct(), 250, 120), QColor(0xE0, 0xE0, 0xE0));  // cleared

    // A good analysis, then a refused one: the results stay, PulseSample empties.
    peak->setText(QStringLiteral("40"));
    Analyse();
    ASSERT_EQ(s.CurveLast, 100);
    const std::vector<float> curve = s.CurveTime;
    const std::vector<float> power = s.PowerCurve;
    messages.shown.clear();
    Control<QLineEdit>("txtvzorku")->setText(QStringLiteral("30"));
    peak->setText(QStringLiteral("0"));
    Click("MyButton1");
    EXPECT_FALSE(w->CommandRunning());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Hranice špičky musí být mezi 1-128");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(s.PulseSample.empty());
    EXPECT_EQ(s.LastPulse, 30);
    EXPECT_EQ(s.CurveTime, curve);
    EXPECT_EQ(s.PowerCurve, power);
    for (const char* name : kResultCommands) EXPECT_TRUE(Control(name)->isEnabled()) << name;
    EXPECT_TRUE(ColorNear(w->pct(), s.CurvePoints[50].x, s.CurvePoints[50].y, QColor(0, 0, 255)));
}

TEST_F(MainWindowTest, LanguageSwitchRebuildsTheWindowAndKeepsTheWorkingState) {
    frm_main* first = Start();
    Measure();
    const WorkingState& s = first->state();
    const float pulses = s.PulseCount;
    const std::vector<float> curve = s.CurveTime;
    Control<QLineEdit>("tvaha")->setText(QStringLiteral("1300"));

    Action("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    frm_main* w = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(StoredLanguage(), "EN");
    EXPECT_EQ(Control<MyButton>("MyButton3")->caption(), QStringLiteral("Open file"));
    EXPECT_EQ(Control<QGroupBox>("frmana")->title(), QStringLiteral("[ Data analysis ]"));
    EXPECT_EQ(Action("mnukonec")->text(), QStringLiteral("Exit"));
    EXPECT_EQ(Control("MyButton1")->toolTip(), QStringLiteral("Analyses the recording"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - version 2.1.13")));
    // Start-up state: default inputs, analyse and result commands disabled, empty speed chart.
    EXPECT_EQ(Control<QLineEdit>("tvaha")->text(), QStringLiteral("1000"));
    EXPECT_FALSE(Control("MyButton1")->isEnabled());
    EXPECT_FALSE(Control("Check1")->isEnabled());
    for (const char* name : kResultCommands) EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_FALSE(ColorNear(w->pct(), s.CurvePoints[50].x, s.CurvePoints[50].y, QColor(0, 0, 255)));
    EXPECT_EQ(w->vars().PointCount, 0);
    // The recording and the series survive; opening and analysing still work.
    EXPECT_EQ(s.RecordingPath, recording->string());
    EXPECT_EQ(s.PulseCount, pulses);
    EXPECT_EQ(s.CurveTime, curve);
    EXPECT_EQ(Control<QLabel>("Label6")->text(), QString());
    // The table's column captions pass the translation as the grid paints them.
    std::uint32_t color = 0;
    std::int16_t y = 0, x = 0;
    std::string caption = "Čas", field = "cas";
    w->CoolGrid11()->events().PaintHeader(color, y, x, caption, field);
    EXPECT_EQ(caption, "Time");
    messages.shown.clear();
    Open(*recording);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(Control("MyButton1")->isEnabled());

    Action("mnuslovak")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 2; }));
    EXPECT_EQ(StoredLanguage(), "SK");
    EXPECT_NE(Control<MyButton>("MyButton3")->caption(), QStringLiteral("Otevři soubor"));
    EXPECT_NE(Control<MyButton>("MyButton3")->caption(), QStringLiteral("Open file"));
}

TEST_F(MainWindowTest, FirstStartIsCzechAndClosingStoresTheLanguage) {
    EXPECT_EQ(StoredLanguage(), std::nullopt);
    frm_main* w = Start();
    EXPECT_EQ(session->trans().Language, "CZ");
    EXPECT_EQ(Control<MyButton>("MyButton1")->caption(), QStringLiteral("Analyzuj"));
    w->close();
    EXPECT_EQ(StoredLanguage(), "CZ");
}

TEST_F(MainWindowTest, NextStartComesUpInTheLanguageChosenLast) {
    Start();
    Action("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    Click("MyButton5");  // "Konec": ends without the closing step
    session.reset();
    ASSERT_TRUE(settings.SaveValue("Torqvista", "Settings", "Other", "x"));  // ignored
    session = std::make_unique<ProgramSession>(settings, chooser, messages,
                                               std::string(TORQVISTA_RESOURCE_DIR));
    Start();
    EXPECT_EQ(session->trans().Language, "EN");
    EXPECT_EQ(Control<MyButton>("MyButton5")->caption(), QStringLiteral("Exit"));
}

TEST_F(MainWindowTest, EndCommandEndsWithoutSavingTheLanguage) {
    Start();
    bool ended = false;
    QObject::connect(session.get(), &ProgramSession::endRequested, [&] { ended = true; });
    Click("MyButton5");
    EXPECT_TRUE(ended);
    EXPECT_EQ(StoredLanguage(), std::nullopt);
}

TEST_F(MainWindowTest, CommandsDuringAnAnalysisLeaveConsistentState) {
    frm_main* w = Start();
    Measure();
    const WorkingState& s = w->state();
    const float pulses = s.PulseCount;
    const std::vector<float> rpm = s.PulseRpm;

    // While the analysis runs: a second click, the menu command, a language switch and a chart
    // click are refused; the result is that of one analysis.
    Click("MyButton1");
    ASSERT_TRUE(w->CommandRunning());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(Control("MyButton1")->isEnabled());
    EXPECT_FALSE(Control("MyButton3")->isEnabled());
    EXPECT_FALSE(Action("mnuenglish")->isEnabled());
    w->MyButton1_Click();
    Action("mnuanalyze")->trigger();
    Action("mnuenglish")->trigger();
    w->SwitchLanguage(QStringLiteral("SK"));
    Click("MyButton3");
    EXPECT_EQ(chooser.calls, 1);
    const double limit1 = w->limit1Twips();
    ClickChart(Qt::LeftButton, 300);
    EXPECT_EQ(w->limit1Twips(), limit1);
    w->WaitForCommand();
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(s.PulseCount, pulses);
    EXPECT_EQ(s.PulseRpm, rpm);
    EXPECT_EQ(s.CurveLast, 100);
    EXPECT_TRUE(Control("MyButton1")->isEnabled());
    EXPECT_TRUE(Action("mnuenglish")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The close box during an analysis ends it: nothing is handed back, the language is saved.
    Click("MyButton1");
    ASSERT_TRUE(w->CommandRunning());
    w->close();
    EXPECT_FALSE(w->CommandRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.PulseRpm, rpm);
    EXPECT_EQ(StoredLanguage(), "CZ");
}

// A command disables its own button while it runs, which passes the keyboard focus on to the
// next control: after the first analysis "Informace", after a later one "Ulož digitálně", where
// Return would open the About window or overwrite RECORDING_digi.wav. The focus comes back.
TEST_F(MainWindowTest, TheFocusComesBackToTheCommandThatRan) {
    frm_main* w = Start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Open(*recording);
    chooser.next = QString::fromStdString(recording->string());
    // The first analysis, a later one, and an opening, each started by Return.
    for (const char* button : {"MyButton1", "MyButton1", "MyButton3"}) {
        SCOPED_TRACE(button);
        Control(button)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Control(button));
        QTest::keyClick(Control(button), Qt::Key_Return);
        ASSERT_TRUE(w->CommandRunning());
        w->WaitForCommand();
        ASSERT_EQ(QApplication::focusWidget(), Control(button))
            << QApplication::focusWidget()->objectName().toStdString();
    }
    EXPECT_EQ(w->state().CurveLast, 100);
    EXPECT_FALSE(fs::exists(recording->string() + "_digi.wav"));
    EXPECT_EQ(chooser.calls, 2);
}

TEST_F(MainWindowTest, ClosingDuringTheFirstAnalysisLeavesNoSeries) {
    frm_main* w = Start();
    Open(*recording);
    Click("MyButton1");
    ASSERT_TRUE(w->CommandRunning());
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->CommandRunning());
    EXPECT_EQ(w->state().PulseCount, 0);
    EXPECT_TRUE(w->state().PulseRpm.empty());
}

TEST_F(MainWindowTest, ClosingDuringTheConversionLoadsNothing) {
    frm_main* w = Start();
    chooser.next = QString::fromStdString(recording->string());
    Click("MyButton3");
    ASSERT_TRUE(w->CommandRunning());
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->CommandRunning());
    EXPECT_TRUE(w->state().RecordingPath.empty());
    EXPECT_TRUE(w->state().SampleBuffer.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(StoredLanguage(), "CZ");
}

TEST_F(MainWindowTest, RejectedAndCancelledOpensChangeNothing) {
    frm_main* w = Start();
    Open(*recording);
    messages.shown.clear();
    const std::size_t buffer = w->state().SampleBuffer.size();

    chooser.next.clear();  // cancelled
    Click("MyButton3");
    EXPECT_TRUE(messages.shown.empty());

    const fs::path bad = *recordingDir / "bad.wav";
    std::vector<unsigned char> header(44, 0);
    header[20] = 3;  // not PCM
    test::WriteBytes(bad, header);
    Open(bad);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].text,
              "Nahrávka musí být 8bitů nebo 16bitů s frekvencí 22050Hz nebo 44100Hz "
              "nekompresovaná");
    EXPECT_EQ(w->state().RecordingPath, recording->string());
    EXPECT_EQ(w->state().SampleBuffer.size(), buffer);
    EXPECT_EQ(Control<QLabel>("Label6")->text().toStdString(), recording->string());
}

// A recording cut short before its header lengths were written opens whole, with a notice that
// it was completed before the usual one.
TEST_F(MainWindowTest, ARecordingWithItsLengthsLeftOpenOpensWithANotice) {
    frm_main* w = Start();
    std::vector<unsigned char> file = test::ReadBytes(*recording);
    for (std::size_t at : {4, 5, 6, 7, 40, 41, 42, 43}) file[at] = 0xFF;
    const fs::path cut = *recordingDir / "cut.wav";
    test::WriteBytes(cut, file);
    Open(cut);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].text, kCompletedRecordingMessage);
    EXPECT_EQ(messages.shown[1].text, kLoadedMessage);
    messages.shown.clear();
    Open(*recording);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kLoadedMessage);
    EXPECT_EQ(w->state().RecordingPath, recording->string());
}

// A file named on the command line that cannot be opened gets the message the open command
// shows for it; a good one, named by a relative path, opens under its full path.
TEST_F(MainWindowTest, ARecordingGivenAtStartIsOpenedOrReportedAsTheOpenCommandDoes) {
    frm_main* w = Start();
    for (const fs::path& bad : {*recordingDir / "missing.wav", recordingDir->path()}) {
        SCOPED_TRACE(bad);
        messages.shown.clear();
        session->OpenGivenRecording(QString::fromStdString(bad.string()));
        w->WaitForCommand();
        ASSERT_EQ(messages.shown.size(), 1u);
        const test::MessageRecorder::Shown given = messages.shown[0];
        EXPECT_EQ(given.icon, MessageIcon::Error);
        EXPECT_NE(given.text.find(bad.string()), std::string::npos) << given.text;
        messages.shown.clear();
        Open(bad);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(given.text, messages.shown[0].text);
    }
    EXPECT_TRUE(w->state().RecordingPath.empty());

    const fs::path before = fs::current_path();
    fs::current_path(recordingDir->path());
    session->OpenGivenRecording(QStringLiteral("run.wav"));
    w->WaitForCommand();
    fs::current_path(before);
    EXPECT_EQ(w->state().RecordingPath, recording->string());
}

TEST_F(MainWindowTest, WindowNumbersMatchTheCommandLineTool) {
    frm_main* w = Start();
    const WorkingState& s = w->state();
    // Everything the window shows, against the tool's JSON for the same recording and inputs:
    // the series, the curve, every power, torque and speed value, the maxima and their texts.
    auto compare = [&](std::vector<std::string> args, const std::string& unit) {
        args.insert(args.begin(), {"analyse", s.RecordingPath, "--json", "-"});
        const auto run = test::RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["pulses"]["count"].get<double>(), s.PulseCount);
        EXPECT_EQ(
            json["pulses"]["valid_count"].get<std::size_t>(),
            static_cast<std::size_t>(std::count(s.PulseValid.begin(), s.PulseValid.end(), true)));
        EXPECT_EQ(json["pulses"]["rpm_ceiling"].get<double>(), s.RpmCeiling);
        EXPECT_EQ(json["stretch"]["point_count"].get<int>(), w->vars().PointCount);
        auto floats = [](const nlohmann::json& array) {
            std::vector<float> values;
            for (const auto& v : array) values.push_back(v.get<float>());
            return values;
        };
        EXPECT_EQ(floats(json["curve"]["time"]), s.CurveTime);
        EXPECT_EQ(floats(json["curve"]["rpm"]), s.CurveRpm);
        const auto& power = json["power"];
        EXPECT_EQ(floats(power["power"]), s.PowerCurve);
        EXPECT_EQ(floats(power["torque"]), s.TorqueCurve);
        EXPECT_EQ(floats(power["rpm"]), s.PowerCurveRpm);
        EXPECT_EQ(power["power_scale"].get<double>(), s.PowerScale);
        EXPECT_EQ(power["torque_scale"].get<double>(), s.TorqueScale);
        EXPECT_EQ(power["rpm_scale"].get<int>(), s.RpmScale);
        EXPECT_EQ(w->MaxPowerText(), "Max " + unit + ":" +
                                         std::to_string(power["max_power"].get<int>()) + "@" +
                                         std::to_string(power["max_power_rpm"].get<int>()));
        EXPECT_EQ(w->MaxTorqueText(), "Max Nm:" + std::to_string(power["max_torque"].get<int>()) +
                                          "@" + std::to_string(power["max_torque_rpm"].get<int>()));
        // The table lists every computed point but the first two.
        EXPECT_EQ(w->CoolGrid11()->model().RecordCount(),
                  static_cast<int>(power["power"].size()) - 2);
    };

    Measure();
    ASSERT_GT(s.PulseCount, 100);
    compare({}, "kW");

    // Other detection inputs, markers placed by clicks, every vehicle box and the unit changed.
    const std::vector<std::pair<const char*, const char*>> boxes = {
        {"txtspicka", "45"},  {"txtklid", "15"},     {"txtvzorku", "50"},  {"txtprev1", "4.1"},
        {"txtprev2", "1.3"},  {"r1", "14"},          {"r2", "175"},        {"r3", "65"},
        {"tvaha", "1180"},    {"txtplocha", "1890"}, {"txttreni", "0.35"}, {"txtztr", "12"},
        {"txtteplota", "18"}, {"txttlak", "990"}};
    for (const auto& [name, text] : boxes) Control<QLineEdit>(name)->setText(text);
    Analyse();
    ClickChart(Qt::LeftButton, 60);
    ClickChart(Qt::RightButton, 450);
    auto* combo = Control<QComboBox>("Combo1");
    combo->setCurrentIndex(2);
    ASSERT_EQ(combo->currentText(), QStringLiteral("PS"));
    const std::vector<std::string> sameInputs = {
        "--peak=45",        "--rest=15",         "--rest-samples=50", "--markers=900",
        "--markers=6750",   "--final-drive=4.1", "--gear=1.3",        "--rim=14",
        "--tyre-width=175", "--tyre-profile=65", "--mass=1180",       "--area=1890",
        "--cd=0.35",        "--losses=12",       "--temperature=18",  "--pressure=990",
        "--unit=PS"};
    compare(sameInputs, "PS");

    // The same inputs on the run saved as DIG, which the analysis reads as intervals.
    test::TempDir dir;
    const fs::path dig = dir / "run.dig";
    ASSERT_EQ(test::RunCli({"analyse", recording->string(), "--dig", dig.string()}).status, 0);
    Open(dig);
    Analyse();
    ASSERT_EQ(s.RecordingPath, dig.string());
    ASSERT_GT(s.PulseCount, 100);
    compare(sameInputs, "PS");
}

// An 8-bit mono 44100 Hz recording of `pulses` bursts (2 pulses per revolution), the interval
// shrinking from `from` to `to` samples: an accelerating run the window reads without conversion.
fs::path WriteBurstRecording(const fs::path& path, int pulses, int from = 600, int to = 300) {
    std::vector<unsigned char> samples(200, 128);
    for (int k = 0; k < pulses; ++k) {
        const int interval = pulses > 1 ? from + (to - from) * k / (pulses - 1) : from;
        for (int j = 0; j < interval; ++j) samples.push_back(j < 8 ? 250 : 128);
    }
    samples.resize(samples.size() + 200, 128);
    auto le = [](std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) out.push_back(static_cast<unsigned char>(v >> (8 * b)));
    };
    std::vector<unsigned char> wav = {'R', 'I', 'F', 'F'};
    le(wav, static_cast<std::uint32_t>(36 + samples.size()), 4);
    for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<unsigned char>(c));
    le(wav, 16, 4);
    le(wav, 1, 2);      // PCM
    le(wav, 1, 2);      // mono
    le(wav, 44100, 4);  // rate
    le(wav, 44100, 4);  // bytes per second
    le(wav, 1, 2);      // block
    le(wav, 8, 2);      // bits
    for (char c : std::string("data")) wav.push_back(static_cast<unsigned char>(c));
    le(wav, static_cast<std::uint32_t>(samples.size()), 4);
    wav.insert(wav.end(), samples.begin(), samples.end());
    test::WriteBytes(path, wav);
    return path;
}

// Whatever a user types or clicks, the window neither crashes nor leaves a half-made result: an
// analysis either ends with its message or leaves a whole curve.
TEST_F(MainWindowTest, HostileInputsNeitherCrashNorCorrupt) {
    const char* const texts[] = {"",
                                 "-5",
                                 "1e308",
                                 "1e400",
                                 "-1e400",
                                 "nan",
                                 "inf",
                                 "1e-30",
                                 "0",
                                 "-0",
                                 "99999999999999999999",
                                 "  .5",
                                 "1e-40",
                                 "abc",
                                 "3.4e38"};
    frm_main* w = Start();
    const WorkingState& s = w->state();

    // Before anything is loaded or analysed: chart clicks, a middle drag, a signal drag and a
    // click on the (disabled) power chart.
    ClickChart(Qt::LeftButton, 10);
    ClickChart(Qt::RightButton, 480);
    ClickChart(Qt::MiddleButton, 200);
    auto dragSignal = [&](std::initializer_list<int> xs) {
        DrawingSurface* view = w->Picture3();
        for (int x : xs) {
            const QPointF pos(x, 80);
            QMouseEvent e(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
        const QPointF end(0, 80);
        QMouseEvent e(QEvent::MouseMove, end, view->mapToGlobal(end), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    dragSignal({200, 100, -5000, 9000});
    QTest::mouseClick(w->pct2(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(Control("Frame6")->isVisible());
    EXPECT_EQ(s.PulseCount, 0);

    // A very short recording, one with too few pulses, one with 51 entries (no outlier pass).
    test::TempDir dir;
    for (int pulses : {0, 1, 30, 50}) {
        Open(WriteBurstRecording(dir / ("short" + std::to_string(pulses) + ".wav"), pulses));
        Analyse();
        dragSignal({200, 150});
        ClickChart(Qt::LeftButton, 30);
        ClickChart(Qt::RightButton, 400);
    }
    EXPECT_EQ(s.PulseCount, 51);
    EXPECT_EQ(s.RpmCeiling, 1000);
    EXPECT_EQ(s.CurveLast, 100);

    // A proper run, then every hostile text in every box.
    Open(WriteBurstRecording(dir / "run.wav", 400));
    Analyse();
    ASSERT_EQ(s.CurveLast, 100);
    for (const char* name : {"txtspicka", "txtklid", "txtvzorku", "txpomer"}) {
        auto* box = Control<QLineEdit>(name);
        const QString kept = box->text();
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(name) + " = \"" + text + "\"");
            box->setText(QString::fromLatin1(text));
            messages.shown.clear();
            Analyse();
            if (s.CurveLast == 100 && messages.shown.empty()) {
                EXPECT_EQ(s.CurveTime.size(), 101u);
                EXPECT_EQ(s.LastPulse, s.PulseCount - 1);
            }
            ClickChart(Qt::LeftButton, 40);
            QTest::mousePress(w->pct(), Qt::MiddleButton, {}, QPoint(100, 100));
            QTest::mouseMove(w->pct(), QPoint(150, 100));
            QTest::mouseRelease(w->pct(), Qt::MiddleButton, {}, QPoint(150, 100));
            dragSignal({100, 20});
        }
        box->setText(kept);
    }
    Analyse();
    ASSERT_EQ(s.CurveLast, 100);
    for (const char* name : kVehicleBoxes) {
        auto* box = Control<QLineEdit>(name);
        const QString kept = box->text();
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(name) + " = \"" + text + "\"");
            box->setText(QString::fromLatin1(text));
            EXPECT_FALSE(w->CoolGrid11()->model().RecordCount() < 0);
        }
        box->setText(kept);
    }
    // A DIG recording (and the same bytes under an upper-case name, analysed as sound) with the
    // pulses per revolution at 0 and near 0.
    const fs::path dig = dir / "run.dig";
    ASSERT_EQ(test::RunCli({"analyse", recording->string(), "--dig", dig.string()}).status, 0);
    fs::copy_file(dig, dir / "upper.DIG");
    for (const fs::path& path : {dig, dir / "upper.DIG"}) {
        Open(path);
        for (const char* perRev : {"0", "1e-30", "2"}) {
            Control<QLineEdit>("txpomer")->setText(QString::fromLatin1(perRev));
            Analyse();
            ClickChart(Qt::LeftButton, 20);
            QTest::mousePress(w->pct(), Qt::MiddleButton, {}, QPoint(100, 100));
            QTest::mouseMove(w->pct(), QPoint(300, 100));
            QTest::mouseRelease(w->pct(), Qt::MiddleButton, {}, QPoint(300, 100));
            dragSignal({100, 20});
        }
    }
    // The large view with hostile numbers, then back.
    Control<QLineEdit>("tvaha")->setText(QStringLiteral("1e308"));
    QTest::mouseClick(w->pct2(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(Control("Frame6")->isVisible());
    QTest::mouseClick(w->pct22(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(Control("Frame6")->isVisible());

    // A new window after a language switch keeps the series but has none of its pictures.
    Action("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    w = window();
    ClickChart(Qt::LeftButton, 50);
    ClickChart(Qt::MiddleButton, 250);
    QTest::mousePress(w->pct(), Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(w->pct(), QPoint(300, 100));
    dragSignal({100, 20});
    EXPECT_EQ(w->state().CurveLast, 100);
}

// The pictures at the places the drawing rules give: the threshold lines over the signal view
// with the band behind it, the speed chart's time grid and spread columns, the pulse view's grid
// laid over its bars by AND.
TEST_F(MainWindowTest, ChartsAndThresholdsAtTheirRulesPlaces) {
    frm_main* w = Start();
    // Level L of the signal view lies L × 2715 / 256 + 30 twips below the view's top (330).
    auto lineY = [](double level) {
        return static_cast<int>(std::nearbyint((330 + level * 2715.0 / 256 + 30) / 15));
    };
    EXPECT_EQ(Control("hilimit")->y(), lineY(88));
    EXPECT_EQ(Control("lolimit")->y(), lineY(108));
    EXPECT_EQ(Control("lolimit2")->y(), lineY(148));
    EXPECT_EQ(Control("hilimit2")->y(), lineY(168));
    EXPECT_EQ(Control("podobu")->width(), 60);
    // Stacking: the lines show over the view; the band only above and below it.
    const QImage shot = Control("Frame4")->grab().toImage();
    const int mid = Control("Picture3")->x() + 100;
    EXPECT_EQ(shot.pixelColor(mid, Control("hilimit")->y()), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(mid, Control("lolimit")->y()), QColor(0, 192, 0));
    const int bandX = Control("Picture3")->x() + 30;
    EXPECT_EQ(shot.pixelColor(bandX, Control("Picture3")->y() - 2), QColor(0, 255, 255));
    EXPECT_EQ(shot.pixelColor(bandX, Control("Picture3")->geometry().bottom() + 3),
              QColor(0, 255, 255));
    EXPECT_NE(shot.pixelColor(bandX, Control("Picture3")->y() + 60), QColor(0, 255, 255));
    // TTL mode: the peak line at level 215, the rest line at 235, no mirrored lines.
    Control("Check1")->setEnabled(true);
    QTest::mouseClick(Control("Check1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Control("hilimit")->y(), lineY(215));
    EXPECT_EQ(Control("lolimit")->y(), lineY(235));
    EXPECT_FALSE(Control("hilimit2")->isVisible());
    EXPECT_TRUE(Control("Check2")->isVisible());
    QTest::mouseClick(Control("Check1"), Qt::LeftButton, {}, QPoint(5, 5));

    Measure();
    const WorkingState& s = w->state();
    const double T = s.PulseTime[static_cast<std::size_t>(s.PulseCount) - 1];
    ASSERT_GT(T, 2);
    // Time grid: a dotted light grey line at each whole second, x = W × s ÷ T twips.
    for (int second = 1; second <= 2; ++second) {
        const int x = static_cast<int>(7620 * second / T / 15);
        int grey = 0;
        for (int y = 0; y < 40; ++y)
            grey += ColorNear(w->pcttmp(), x, y, QColor(192, 192, 192)) ? 1 : 0;
        EXPECT_GT(grey, 10) << "second " << second;
    }
    // Spread columns: light green from the bottom up in the columns the pulses fill.
    int spread = 0;
    for (int x = 100; x < 400; x += 2)
        spread += ColorNear(w->pcttmp(), x, 240, QColor(192, 255, 192)) ? 1 : 0;
    EXPECT_GT(spread, 100);
    // The pulse view: the 1000 rpm grid line (grey 128) ANDed over a green bar reads (0, 128, 0).
    const int gridY = static_cast<int>(std::nearbyint((2730 - 2730 / s.RpmCeiling * 1000) / 15));
    const auto first = PulseAtMarker(s, w->positTwips());
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(s.PulseValid[static_cast<std::size_t>(*first) + 1]);
    EXPECT_TRUE(ColorNear(w->pct4(), 6, gridY, QColor(0, 128, 0)));
    EXPECT_TRUE(ColorNear(w->pct4(), 8, gridY, QColor(128, 128, 128)));
}

// The progress bar follows the work's reports at each tick of its ticker, which the test fires
// itself: nothing waits on the clock.
TEST_F(MainWindowTest, TheProgressBarFollowsTheWorkAtEachTick) {
    test::ManualTicker* ticker = nullptr;
    session->progressTicker = [&ticker] {
        auto made = std::make_unique<test::ManualTicker>();
        ticker = made.get();
        return made;
    };
    frm_main* w = Start();
    ASSERT_NE(ticker, nullptr);
    std::promise<void> reported, release;
    auto released = release.get_future().share();
    ASSERT_TRUE(w->StartLongCommand(QStringLiteral("[ Analyzuji... ]"),
                                    [&, released] {
                                        w->ReportProgress(1, 2);
                                        reported.set_value();
                                        released.wait();
                                    },
                                    {}));
    reported.get_future().wait();
    QWidget* track = Control("Picture1");
    QWidget* bar = Control("Picture2");
    EXPECT_EQ(bar->width(), 0);
    ASSERT_TRUE(ticker->Fire());
    EXPECT_EQ(bar->width(), (track->width() - 4) / 2);
    release.set_value();
    w->WaitForCommand();
    EXPECT_FALSE(ticker->Active());
    EXPECT_FALSE(Control("Frame1")->isVisible());
}

// A long seeded sequence of what a user can do, in any order and while commands run: commands,
// texts, clicks, drags, the unit, the large view, language switches. Nothing may crash; after
// every step the series and curve are whole, the commands offered match what runs and what the
// chart shows, and no file exists that the user did not ask for.
TEST_F(MainWindowTest, RandomUseNeverBreaksTheWindow) {
    Start();
    test::TempDir dir;
    fs::copy_file(*recording, dir / "run.wav");
    const std::vector<fs::path> files = {dir / "run.wav", WriteBurstRecording(dir / "b.wav", 300),
                                         WriteBurstRecording(dir / "c.wav", 40), dir / "none.wav"};
    const char* const texts[] = {"",  "-5",    "1e308", "abc",  "0",  "60",  "40", "20",
                                 "2", "1e-30", "3.9",   "1000", ".5", "128", "255"};
    const char* const buttons[] = {"MyButton3", "MyButton1", "MyButton2",
                                   "MyButton8", "MyButton4", "MyButton7"};
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto mouseMove = [](QWidget* widget, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    };
    const Qt::MouseButton mouseButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    // The files the user has asked for so far: the recordings and the outputs of the commands
    // clicked, named after the recording loaded at the click.
    std::set<fs::path> asked(files.begin(), files.end());
    auto ask = [&](const std::string& button) {
        const std::string& path = window()->state().RecordingPath;
        if (path.empty()) return;
        if (button == "MyButton2") asked.insert(DigiWavOutputPath(path));
        if (button == "MyButton8") asked.insert(DigOutputPath(path));
        if (button == "MyButton4") asked.insert(path + ".dat");
        if (button == "MyButton7") asked.insert(path + ".bmp");
    };
    auto checkInvariants = [&](int step) {
        frm_main* w = window();
        const WorkingState& s = w->state();
        ASSERT_EQ(s.PulseTime.size(), s.PulseRpm.size()) << "step " << step;
        ASSERT_EQ(s.PulseTime.size(), s.PulseValid.size()) << "step " << step;
        const bool running = w->CommandRunning();
        if (!running && w->measurement().HasResults()) {
            ASSERT_GE(s.PulseTime.size(), static_cast<std::size_t>(s.LastPulse) + 1)
                << "step " << step;
            if (s.CurveLast == 100) {
                ASSERT_GE(s.CurveTime.size(), 101u) << "step " << step;
                ASSERT_GE(s.CurveRpm.size(), 101u) << "step " << step;
            }
        }
        ASSERT_EQ(Control("MyButton3")->isEnabled(), !running) << "step " << step;
        ASSERT_EQ(Action("mnuenglish")->isEnabled(), !running) << "step " << step;
        ASSERT_EQ(Action("mnuzoomall")->isEnabled(), !running && w->measurement().ChartReady())
            << "step " << step;
        if (running) return;  // a save under way may hold its temporary file
        for (const auto& entry : fs::directory_iterator(dir.path()))
            ASSERT_TRUE(asked.count(entry.path())) << entry.path() << " at step " << step;
    };
    for (int step = 0; step < 3000; ++step) {
        frm_main* w = window();
        chooser.next = QString::fromStdString(files[static_cast<std::size_t>(pick(4))].string());
        switch (pick(12)) {
            case 0:
            case 1: {
                const char* name = buttons[pick(6)];
                QWidget* b = Control(name);
                if (b->isEnabled()) {
                    ask(name);
                    QTest::mouseClick(b, Qt::LeftButton);
                }
                break;
            }
            case 2: {
                static const char* const thresholds[] = {"txtspicka", "txtklid", "txtvzorku"};
                const char* name = pick(2) ? kVehicleBoxes[pick(13)] : thresholds[pick(3)];
                Control<QLineEdit>(name)->setText(QString::fromLatin1(texts[pick(15)]));
                break;
            }
            case 3:
            case 4: {
                const QPoint at(pick(700) - 100, pick(300) - 20);
                QTest::mousePress(w->pct(), mouseButtons[pick(3)], {}, at);
                mouseMove(w->pct(), at + QPoint(pick(200) - 100, 0), Qt::MiddleButton);
                QTest::mouseRelease(w->pct(), Qt::MiddleButton, {}, at);
                break;
            }
            case 5:
            case 6:
                mouseMove(w->Picture3(), QPoint(pick(2000) - 700, 50),
                          pick(4) ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons());
                break;
            case 7:
                if (w->pct2()->isEnabled())
                    QTest::mouseClick(w->pct2(), Qt::LeftButton, {}, QPoint(40, 40));
                else if (Control("Frame6")->isVisible())
                    QTest::mouseClick(w->pct22(), Qt::LeftButton, {}, QPoint(40, 40));
                break;
            case 8: {
                auto* check = Control<QCheckBox>(pick(2) ? "Check1" : "Check2");
                if (check->isEnabled() && check->isVisible())
                    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, 5));
                break;
            }
            case 9:
                if (Control("Combo1")->isEnabled())
                    Control<QComboBox>("Combo1")->setCurrentIndex(pick(3));
                break;
            case 10:
                if (pick(20) == 0) Action(pick(2) ? "mnuenglish" : "mnuczech")->trigger();
                break;
            default:
                QCoreApplication::processEvents();
                if (pick(3) == 0) w->WaitForCommand();
                break;
        }
        QCoreApplication::processEvents();
        checkInvariants(step);
        if (HasFatalFailure()) return;
    }
    window()->WaitForCommand();
    QCoreApplication::processEvents();
    checkInvariants(3000);
}

// Every control a user operates is announced by what it shows: a button or check box by its
// caption, a text box and the unit list by their label, a menu item by its text, in every
// language the window is built in.
TEST_F(MainWindowTest, EveryControlIsAnnouncedByItsCaption) {
    auto name = [](QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    for (const char* code : {"CZ", "EN"}) {
        ASSERT_TRUE(settings.SaveValue("Torqvista", "Settings", "Language", code));
        session = std::make_unique<ProgramSession>(settings, chooser, messages,
                                                   std::string(TORQVISTA_RESOURCE_DIR));
        frm_main* w = Start();
        int buttons = 0;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty()) continue;
            EXPECT_EQ(name(b), QString(b->text()).remove(QLatin1Char('&'))) << code;
            ++buttons;
        }
        EXPECT_GE(buttons, 12) << code;  // ten buttons and two check boxes
        int boxes = 0;
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(w) || e->parent()->inherits("QComboBox")) continue;
            // Named by its own label: a label beside it that points to it, or for the tyre's
            // width and profile the caption of the row they belong to — never a frame's title.
            EXPECT_FALSE(name(e).isEmpty()) << e->objectName().toStdString();
            EXPECT_FALSE(name(e).startsWith(QLatin1Char('['))) << e->objectName().toStdString();
            const auto rels =
                QAccessible::queryAccessibleInterface(e)->relations(QAccessible::Label);
            if (!rels.isEmpty() && qobject_cast<QLabel*>(rels.first().first->object()) != nullptr) {
                EXPECT_EQ(name(e), rels.first().first->text(QAccessible::Name).simplified())
                    << code;
            }
            ++boxes;
        }
        EXPECT_GE(boxes, 15) << code;  // three threshold boxes and the vehicle inputs
        for (QAction* menu : w->menuBar()->actions()) {
            if (menu->menu() == nullptr) continue;
            for (QAction* item : menu->menu()->actions()) {
                if (item->isSeparator() || !item->isVisible()) continue;
                EXPECT_FALSE(item->text().remove(QLatin1Char('&')).isEmpty());
                QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu->menu());
                bool found = false;
                for (int i = 0; i < list->childCount(); ++i)
                    found |= list->child(i)->text(QAccessible::Name) ==
                             QString(item->text()).remove(QLatin1Char('&'));
                EXPECT_TRUE(found) << item->objectName().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace torqvista
