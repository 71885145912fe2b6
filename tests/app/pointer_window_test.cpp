// The values at the pointer in the main window: real mouse moves and leaves on the power chart,
// its large view and the speed chart, offscreen, after a simulated run was measured.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <string>

#include "support/main_window_fixture.h"
#include "ui/user_locale.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

// Each test gets a freshly started main window that has opened and analysed the same simulated
// run, so the charts hold curves before any pointer moves; the recording is written once for the
// whole suite.
class PointerWindowTest : public test::MainWindowFixture<> {
  protected:
    // The recording and its folder live on the heap so they outlast every test of the suite; an
    // error from writing the run fails the suite before any test opens the file.
    static void SetUpTestSuite() {
        recordingDir = new test::TempDir;
        recording = new fs::path(*recordingDir / "run.wav");
        const std::string error = test::WriteSimulatedRun(*recording);
        ASSERT_TRUE(error.empty()) << error;
    }
    // The path goes first and its folder after, the reverse of their creation.
    static void TearDownTestSuite() {
        delete recording;
        delete recordingDir;
    }
    // Settings are redirected before the session is made and the window started; the check on
    // CurveLast makes sure the analysis finished, since the tests read index 50 of the curve.
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        CreateSession();
        frm_main* w = session->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        Open(*recording);
        Analyse();
        ASSERT_EQ(window()->state().CurveLast, 100);
    }

    // A move without a button to a client-area pixel, and the pointer leaving.
    static void MoveTo(DrawingSurface* s, int x, int y) {
        // Callers give client-area pixels and the event wants widget pixels, so the offset is
        // added to both axes: x 10 with an offset of 2 lands at 12.
        const QPointF at(x + s->clientOffset(), y + s->clientOffset());
        QMouseEvent move(QEvent::MouseMove, at, s->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers the event at once, so the readout can be read right after this
        // returns.
        QApplication::sendEvent(s, &move);
    }
    static void Leave(DrawingSurface* s) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(s, &leave);
    }
    // grab() shows what is on screen, overlay included, while image() is the drawn picture alone;
    // the tests compare both.
    static QImage Shown(DrawingSurface* s) { return s->grab().toImage(); }

    // The client pixel column of the power curve's middle point on a power chart.
    int MiddleColumn(const DrawingSurface* s) const {
        const WorkingState& st = window()->state();
        const std::size_t j = st.PowerCurve.size() / 2;
        return static_cast<int>(st.PowerCurveRpm[j] * s->outerWidthTwips() / st.RpmScale / 15);
    }

    // Empty when the surface shows no readout.
    static std::vector<std::string> Texts(const DrawingSurface* s) {
        std::vector<std::string> texts;
        if (s->readout())
            for (const ReadoutLine& line : s->readout()->lines) texts.push_back(line.text);
        return texts;
    }
    // The number after "label: " in a readout text, read with the user's separator.
    static double NumberIn(const std::string& text) {
        std::string number = text.substr(text.find(": ") + 2);
        number = number.substr(0, number.find(' '));
        for (char& c : number)
            if (c == UserDecimalSeparator()) c = '.';
        return std::stod(number);
    }

    static test::TempDir* recordingDir;
    static fs::path* recording;
};

test::TempDir* PointerWindowTest::recordingDir = nullptr;
fs::path* PointerWindowTest::recording = nullptr;

TEST_F(PointerWindowTest, PowerChartReadsTheCurvesAndLeavingRestoresThePicture) {
    frm_main* w = window();
    DrawingSurface* pct2 = w->pct2();
    const QImage picture = pct2->image();
    const QImage before = Shown(pct2);
    const WorkingState& st = w->state();
    // Column and index point at the same curve point, so the read values can be compared with that
    // point's own.
    const int x = MiddleColumn(pct2);
    const std::size_t j = st.PowerCurve.size() / 2;

    MoveTo(pct2, x, 120);
    std::vector<std::string> texts = Texts(pct2);
    ASSERT_EQ(texts.size(), 3u);
    // The expected speed is the column's own, not the curve point's, because the column was
    // truncated from it.
    const double rpm = x * 15.0 * st.RpmScale / pct2->outerWidthTwips();
    EXPECT_EQ(texts[0], "Otáčky: " + std::to_string(std::lround(rpm)));
    EXPECT_EQ(texts[1].rfind("Výkon: ", 0), 0u) << texts[1];
    EXPECT_EQ(texts[1].substr(texts[1].size() - 3), " kW");
    EXPECT_EQ(texts[2].substr(texts[2].size() - 3), " Nm");
    EXPECT_NE(texts[1].find(UserDecimalSeparator()), std::string::npos);
    // Within a pixel column of the curve's middle point the values are nearly its own.
    EXPECT_NEAR(NumberIn(texts[1]), st.PowerCurve[j], 0.02 * st.PowerCurve[j]);
    EXPECT_NEAR(NumberIn(texts[2]), st.TorqueCurve[j], 0.02 * st.TorqueCurve[j]);

    // The guide and the box show over the picture, which itself stays as it was drawn.
    const QImage shown = Shown(pct2);
    EXPECT_NE(shown, before);
    const PointerReadout& r = *pct2->readout();
    const int o = pct2->clientOffset();
    // The guide is checked at a row away from the box: row 20 when the box sits lower than row
    // 100, otherwise row 230.
    const int guideY = r.box.top > 100 ? 20 : 230;
    EXPECT_EQ(shown.pixelColor(x + o, guideY + o), QColor(128, 128, 128));
    // One pixel inside the box's top-left corner, past its border, is the white fill.
    EXPECT_EQ(shown.pixelColor(r.box.left + o + 1, r.box.top + o + 1), QColor(Qt::white));
    EXPECT_EQ(pct2->image(), picture);

    // Another unit: the readout follows the recomputed chart where it stands.
    auto* combo = Control<QComboBox>("Combo1");
    // Index 2 is the unit whose power reads in PS; going back to index 0 restores the picture that
    // the leave check compares with.
    combo->setCurrentIndex(2);
    texts = Texts(pct2);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].substr(texts[1].size() - 3), " PS");
    combo->setCurrentIndex(0);

    Leave(pct2);
    EXPECT_FALSE(pct2->readout());
    EXPECT_EQ(Shown(pct2), before);

    // Below the run's speeds there is nothing to read.
    MoveTo(pct2, 1, 120);
    EXPECT_FALSE(pct2->readout());
    EXPECT_EQ(Shown(pct2), before);
}

TEST_F(PointerWindowTest, LargeViewReadsTooAndClicksStillOpenAndCloseIt) {
    frm_main* w = window();
    DrawingSurface* pct2 = w->pct2();
    MoveTo(pct2, MiddleColumn(pct2), 50);
    ASSERT_TRUE(pct2->readout());
    // A click on the small power chart opens the large view in Frame6 and takes the small chart's
    // readout away.
    QTest::mouseClick(pct2, Qt::LeftButton, {}, QPoint(MiddleColumn(pct2), 50));
    ASSERT_TRUE(Control("Frame6")->isVisible());
    EXPECT_FALSE(pct2->readout());

    DrawingSurface* pct22 = w->pct22();
    const QImage before = Shown(pct22);
    MoveTo(pct22, MiddleColumn(pct22), 300);
    EXPECT_EQ(Texts(pct22).size(), 3u);
    EXPECT_NE(Shown(pct22), before);
    Leave(pct22);
    EXPECT_EQ(Shown(pct22), before);

    MoveTo(pct22, MiddleColumn(pct22), 300);
    // A click anywhere on the large view closes it, even with a readout showing.
    QTest::mouseClick(pct22, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(Control("Frame6")->isVisible());
    EXPECT_FALSE(pct22->readout());
}

TEST_F(PointerWindowTest, SpeedChartReadsTimeAndSpeed) {
    frm_main* w = window();
    DrawingSurface* pct = w->pct();
    const WorkingState& st = w->state();
    const QImage before = Shown(pct);
    const ChartPoint middle = st.CurvePoints[50];
    // The speed chart's columns come straight from the curve point's x, with no scaling as on the
    // power chart.
    const int x = static_cast<int>(middle.x);

    MoveTo(pct, x, 20);
    const std::vector<std::string> texts = Texts(pct);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Čas: ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[0].substr(texts[0].size() - 2), " s");
    EXPECT_NEAR(NumberIn(texts[0]), st.CurveTime[50], 0.05);
    EXPECT_EQ(texts[1].rfind("Otáčky: ", 0), 0u) << texts[1];
    EXPECT_NEAR(NumberIn(texts[1]), st.CurveRpm[50], 0.03 * st.CurveRpm[50]);
    // Hovering moves no marker.
    const double positBefore = w->findChild<QWidget*>(QStringLiteral("posit"))->x();
    MoveTo(pct, x + 10, 20);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("posit"))->x(), positBefore);

    Leave(pct);
    EXPECT_FALSE(pct->readout());
    EXPECT_EQ(Shown(pct), before);
}

TEST_F(PointerWindowTest, ReadoutSpeaksTheWindowsLanguage) {
    int rebuilt = 0;
    QObject::connect(session.get(), &ProgramSession::windowRebuilt, [&] { ++rebuilt; });
    Control<QAction>("mnuenglish")->trigger();
    // Switching the language rebuilds the window, so window() now returns a new one that must open
    // and analyse the run again before it can show readouts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    Open(*recording);
    Analyse();
    DrawingSurface* pct2 = window()->pct2();
    MoveTo(pct2, MiddleColumn(pct2), 120);
    const std::vector<std::string> power = Texts(pct2);
    ASSERT_EQ(power.size(), 3u);
    EXPECT_EQ(power[0].rfind("RPM: ", 0), 0u) << power[0];
    EXPECT_EQ(power[1].rfind("Power: ", 0), 0u) << power[1];
    EXPECT_EQ(power[2].rfind("Torque: ", 0), 0u) << power[2];
    DrawingSurface* pct = window()->pct();
    MoveTo(pct, static_cast<int>(window()->state().CurvePoints[50].x), 20);
    const std::vector<std::string> speed = Texts(pct);
    ASSERT_EQ(speed.size(), 2u);
    EXPECT_EQ(speed[0].rfind("Time: ", 0), 0u) << speed[0];
    EXPECT_EQ(speed[1].rfind("RPM: ", 0), 0u) << speed[1];
}

}  // namespace
}  // namespace torqvista
