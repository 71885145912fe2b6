// The speed chart's view in the window: a run in a long recording gives wrong results on the
// whole recording's chart and says so; fitted to the stretch or zoomed by the wheel it gives the
// tool's numbers; and no result command writes one recording's results under another's name.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/speed_chart_axis.h"
#include "cli/run_cli.h"
#include "support/main_window_fixture.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

class SpeedChartViewTest : public test::MainWindowFixture<> {
  protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        // A 2.8-s run from 1 s on, then two minutes of the recorder left running.
        SimulationOptions options;
        options.bitsPerSample = 8;
        options.channels = 1;
        options.idleAfter = 120;
        const SimulationResult run = SimulateRun(options);
        ASSERT_TRUE(run.ok()) << run.error;
        longRun = new fs::path(*dir / "long.wav");
        test::WriteBytes(*longRun, run.wav);
        throttleFrom = run.throttleFrom;
        throttleTo = run.throttleTo;
    }
    static void TearDownTestSuite() {
        delete longRun;
        delete dir;
    }
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        CreateSession();
        frm_main* w = session->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    QAction* Action(const char* name) const { return Control<QAction>(name); }
    bool Warned() const { return Control<QLabel>("Label14")->isVisible(); }
    // Clicks on the speed chart at a client-area pixel.
    void ClickChart(Qt::MouseButton button, int x) {
        DrawingSurface* pct = window()->pct();
        QTest::mouseClick(pct, button, {},
                          QPoint(x + pct->clientOffset(), 100 + pct->clientOffset()));
    }
    // One notch of the wheel (away from the user: positive) over a client-area pixel.
    void Wheel(int x, int notches) {
        DrawingSurface* pct = window()->pct();
        const QPointF at(x + pct->clientOffset(), 100 + pct->clientOffset());
        QWheelEvent event(at, pct->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pct, &event);
    }
    // The tool's JSON for the window's stretch, given as the markers' times.
    nlohmann::json Tool(const std::vector<std::string>& more) {
        char from[64], to[64];
        std::snprintf(from, sizeof from, "%.17g", window()->limit1Time());
        std::snprintf(to, sizeof to, "%.17g", window()->limit2Time());
        std::vector<std::string> args = {"analyse", longRun->string(), "--from", from, "--to",
                                         to,        "--json",          "-"};
        args.insert(args.end(), more.begin(), more.end());
        const auto run = test::RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    }
    static std::vector<float> Floats(const nlohmann::json& array) {
        std::vector<float> values;
        for (const auto& v : array) values.push_back(v.get<float>());
        return values;
    }

    static test::TempDir* dir;
    static fs::path* longRun;
    static double throttleFrom, throttleTo;
};

test::TempDir* SpeedChartViewTest::dir = nullptr;
fs::path* SpeedChartViewTest::longRun = nullptr;
double SpeedChartViewTest::throttleFrom = 0;
double SpeedChartViewTest::throttleTo = 0;

// "Najdi jízdy": one run found is shown at once (the markers on it, the view fitted), several are
// listed and each is shown by its item, and a recording without a run says so.
TEST_F(SpeedChartViewTest, RunsFoundAreShownListedOrMissed) {
    frm_main* w = window();
    EXPECT_FALSE(Action("mnufindruns")->isEnabled());
    Open(*longRun);
    Analyse();
    auto find = [&] {
        Action("mnufindruns")->trigger();
        w->WaitForCommand();
        QCoreApplication::processEvents();
        Control<QMenu>("mnuruns")->hide();
    };
    find();
    EXPECT_NEAR(w->limit1Time(), throttleFrom, 0.1);
    EXPECT_NEAR(w->limit2Time(), throttleTo, 0.1);
    const TimeView view = w->state().ChartView;
    EXPECT_NEAR(0.8 * (view.to - view.from), w->limit2Time() - w->limit1Time(), 1e-6);
    EXPECT_FALSE(Warned());

    struct Case {
        const char* name;
        int runs;
        double toRpm;
    };
    for (const Case& c : {Case{"three.wav", 3, 6500}, Case{"none.wav", 1, 1900}}) {
        SCOPED_TRACE(c.name);
        SimulationOptions options;
        options.bitsPerSample = 8;
        options.channels = 1;
        options.runs = c.runs;
        options.toRpm = c.toRpm;
        const SimulationResult sim = SimulateRun(options);
        ASSERT_TRUE(sim.ok()) << sim.error;
        test::WriteBytes(*dir / c.name, sim.wav);
        Open(*dir / c.name);
        Analyse();
        messages.shown.clear();
        find();
        QMenu* list = Control<QMenu>("mnuruns");
        if (c.runs == 1) {
            // A rise of 400 rpm is no run.
            EXPECT_FALSE(list->isEnabled());
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text,
                      "V záznamu nebyla nalezena žádná jízda na plný plyn.");
            continue;
        }
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(list->actions().size(), 3);
        EXPECT_TRUE(list->actions()[1]->text().startsWith(QStringLiteral("Jízda 2: ")));
        Control<QAction>("mnurun2")->trigger();
        EXPECT_NEAR(w->limit1Time(), sim.throttle[1].from, 0.1);
        EXPECT_NEAR(w->limit2Time(), sim.throttle[1].to, 0.1);
    }
}

// The stretch without a mouse: with the chart focused, the arrows move the start marker (Ctrl:
// the end marker) a pixel or, with Shift, twenty; + and - zoom; the chart's description says
// where the markers stand.
TEST_F(SpeedChartViewTest, TheKeyboardMovesTheMarkersAndZooms) {
    frm_main* w = window();
    Open(*longRun);
    Analyse();
    DrawingSurface* pct = w->pct();
    pct->setFocus();
    const double start = w->limit1Twips(), end = w->limit2Twips();
    QTest::keyClick(pct, Qt::Key_Right);
    EXPECT_EQ(w->limit1Twips(), start + 15);
    QTest::keyClick(pct, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w->limit1Twips(), start + 15 + 300);
    QTest::keyClick(pct, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w->limit2Twips(), end - 15);
    EXPECT_EQ(w->limit2Time(), SpeedChartAxis(w->state()).TimeAtOffset(end - 15));
    // The stretch was sampled anew for the moved markers, as a click does.
    EXPECT_EQ(w->state().CurveLast, 100);
    const QString description = pct->accessibleDescription();
    EXPECT_TRUE(description.startsWith(QStringLiteral("Začátek úseku ")))
        << description.toStdString();
    EXPECT_TRUE(description.contains(QLocale::system().toString(w->limit2Time(), 'f', 2)));

    ASSERT_TRUE(w->state().ChartView.empty());
    QTest::keyClick(pct, Qt::Key_Plus);
    const TimeView zoomed = w->state().ChartView;
    ASSERT_FALSE(zoomed.empty());
    EXPECT_NEAR(zoomed.to - zoomed.from, 0.8 * ChartEndTime(w->state()), 0.01);
    // Out again, as far as the whole recording.
    QTest::keyClick(pct, Qt::Key_Minus);
    EXPECT_TRUE(w->state().ChartView.empty());
}

// A computation that stops (here at a gear of 0, a division by zero) leaves results that cannot
// be right: the window says so as it does for a coarse chart, and stops saying it once they are.
TEST_F(SpeedChartViewTest, AStoppedComputationSaysTheResultsAreWrong) {
    Open(*longRun);
    Analyse();
    // The run's stretch, marked on the whole recording's chart and then fitted.
    for (const auto& [button, seconds] :
         {std::pair{Qt::LeftButton, throttleFrom}, std::pair{Qt::RightButton, throttleTo}}) {
        const auto offset = SpeedChartAxis(window()->state()).OffsetAtTime(seconds);
        ASSERT_TRUE(offset);
        ClickChart(button, static_cast<int>(std::lround(*offset / 15)));
    }
    window()->ZoomToStretch();
    ASSERT_FALSE(Warned());
    Control<QLineEdit>("txtprev2")->setText(QStringLiteral("0"));
    EXPECT_TRUE(Warned());
    Control<QLineEdit>("txtprev2")->setText(QStringLiteral("3.8"));
    EXPECT_FALSE(Warned());
}

TEST_F(SpeedChartViewTest, ARunInALongRecordingIsRightOnceTheChartFitsIt) {
    frm_main* w = window();
    const WorkingState& s = w->state();
    EXPECT_FALSE(Action("mnuzoomstretch")->isEnabled());
    Open(*longRun);
    Analyse();
    ASSERT_EQ(s.CurveLast, 100);
    EXPECT_TRUE(Action("mnuzoomstretch")->isEnabled());

    // On the whole recording's chart a pixel is a quarter second: the run's stretch, marked as
    // closely as that allows, is placed far too coarsely.
    // A click places a marker at 15 twips a pixel from the chart's outer edge.
    auto clickAt = [&](Qt::MouseButton button, double seconds) {
        const auto offset = SpeedChartAxis(s).OffsetAtTime(seconds);
        ASSERT_TRUE(offset);
        ClickChart(button, static_cast<int>(std::lround(*offset / 15)));
    };
    clickAt(Qt::LeftButton, throttleFrom);
    clickAt(Qt::RightButton, throttleTo);
    EXPECT_TRUE(Warned());
    EXPECT_TRUE(Tool({})["resolution_warning"].get<bool>());

    // Fitted to the stretch: the markers keep their times and stand a tenth of the chart in
    // from either side, and the results are the tool's for the same view.
    const double time1 = w->limit1Time(), time2 = w->limit2Time();
    Action("mnuzoomstretch")->trigger();
    const TimeView fitted = StretchView(time1, time2);
    EXPECT_DOUBLE_EQ(s.ChartView.from, fitted.from);
    EXPECT_DOUBLE_EQ(s.ChartView.to, fitted.to);
    EXPECT_EQ(w->limit1Time(), time1);
    EXPECT_EQ(w->limit2Time(), time2);
    EXPECT_NEAR(Control("limit1")->x() - w->pct()->x(), 508 * 0.1, 1.5);
    EXPECT_NEAR(Control("limit2")->x() - w->pct()->x(), 508 * 0.9, 1.5);
    EXPECT_FALSE(Warned());
    nlohmann::json tool = Tool({"--view", "stretch"});
    EXPECT_FALSE(tool["resolution_warning"].get<bool>());
    EXPECT_EQ(Floats(tool["curve"]["time"]), s.CurveTime);
    EXPECT_EQ(Floats(tool["power"]["power"]), s.PowerCurve);
    EXPECT_EQ(Floats(tool["power"]["torque"]), s.TorqueCurve);

    // Now a pixel is a hundredth of a second: the run's ends marked there give the engine's
    // power (about 73 kW), as the tool gives it.
    clickAt(Qt::LeftButton, throttleFrom);
    clickAt(Qt::RightButton, throttleTo);
    EXPECT_NEAR(w->limit1Time(), throttleFrom, 0.01);
    EXPECT_NEAR(w->limit2Time(), throttleTo, 0.01);
    EXPECT_FALSE(Warned());
    const std::vector<float> rightPower = s.PowerCurve;
    const float rightMax = *std::max_element(rightPower.begin(), rightPower.end());
    EXPECT_NEAR(rightMax, 73, 1.5);
    char viewFrom[64], viewTo[64];
    std::snprintf(viewFrom, sizeof viewFrom, "%.17g", s.ChartView.from);
    std::snprintf(viewTo, sizeof viewTo, "%.17g", s.ChartView.to);
    EXPECT_EQ(Floats(Tool({"--view", viewFrom, viewTo})["power"]["power"]), rightPower);

    // The wheel zooms around the pointer: the time under it stays there, the markers keep their
    // times, and the view shows a fifth less.
    const double marked = w->limit1Time();
    const SpeedChartAxis before(s);
    const double under = before.TimeAtPixel(300);
    Wheel(300, 1);
    const SpeedChartAxis after(s);
    EXPECT_NEAR(after.span(), before.span() * 0.8, 1e-9);
    EXPECT_NEAR(after.TimeAtPixel(300), under, 1e-9);
    EXPECT_EQ(w->limit1Time(), marked);
    Wheel(300, -1);
    EXPECT_NEAR(SpeedChartAxis(s).span(), before.span(), 1e-9);

    // Back on the whole recording the same stretch is placed coarsely again: wrong by far more
    // than the warning's 1 %, and said so.
    Action("mnuzoomall")->trigger();
    EXPECT_TRUE(s.ChartView.empty());
    EXPECT_TRUE(Warned());
    EXPECT_GT(std::fabs(*std::max_element(s.PowerCurve.begin(), s.PowerCurve.end()) - rightMax),
              rightMax * 0.05);
    tool = Tool({});
    EXPECT_TRUE(tool["resolution_warning"].get<bool>());
    EXPECT_EQ(Floats(tool["power"]["power"]), s.PowerCurve);
    // Zooming out beyond the recording shows it whole.
    Action("mnuzoomstretch")->trigger();
    Wheel(300, -40);
    EXPECT_TRUE(s.ChartView.empty());

    // A new recording is shown whole and has no view to change until it is analysed.
    Action("mnuzoomstretch")->trigger();
    Open(*longRun);
    EXPECT_TRUE(s.ChartView.empty());
    EXPECT_FALSE(Action("mnuzoomstretch")->isEnabled());
    EXPECT_FALSE(Warned());
}

// Open a recording and analyse it, open another whose analysis is refused: no save, export or
// report may then write the first one's results under the second one's name.
TEST_F(SpeedChartViewTest, ResultCommandsNeverWriteOneRecordingsResultsUnderAnother) {
    frm_main* w = window();
    Open(*longRun);
    Analyse();
    ASSERT_EQ(w->state().CurveLast, 100);
    // Silence: too few pulses.
    const fs::path quiet = *dir / "quiet.wav";
    SimulationOptions options;
    options.bitsPerSample = 8;
    options.channels = 1;
    std::vector<std::uint8_t> wav = SimulateRun(options).wav;
    std::fill(wav.begin() + 44, wav.end(), 128);
    test::WriteBytes(quiet, wav);

    const char* const commands[] = {"MyButton2", "MyButton8", "MyButton4", "MyButton7",
                                    "MyButton11"};
    for (const bool analysed : {false, true}) {
        SCOPED_TRACE(analysed ? "after a refused analysis" : "before an analysis");
        Open(quiet);
        if (analysed) Analyse();
        ASSERT_EQ(w->state().RecordingPath, quiet.string());
        for (const char* command : commands) {
            SCOPED_TRACE(command);
            ASSERT_TRUE(Control(command)->isEnabled());
            messages.shown.clear();
            Click(command);
            w->WaitForCommand();
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
            EXPECT_NE(messages.shown[0].text.find(quiet.string()), std::string::npos)
                << messages.shown[0].text;
        }
        for (const char* suffix :
             {"_digi.wav", "_digi.dig", ".dat", ".bmp", "_report.bmp", "_report.html"})
            EXPECT_FALSE(fs::exists(quiet.string() + suffix)) << suffix;
    }
    // Analysed, the recording's own results are written under its name again.
    Open(*longRun);
    Analyse();
    messages.shown.clear();
    Click("MyButton4");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(fs::exists(longRun->string() + ".dat"));
}

// A stretch of many points (the whole of a long recording) is smoothed on the worker: the window
// answers meanwhile, and the curve it then shows is the tool's.
TEST_F(SpeedChartViewTest, ALongStretchIsSmoothedWhileTheWindowAnswers) {
    const fs::path longer = *dir / "longer.wav";
    SimulationOptions options;
    options.bitsPerSample = 8;
    options.channels = 1;
    options.idleAfter = 480;
    test::WriteBytes(longer, SimulateRun(options).wav);
    frm_main* w = window();
    Open(longer);
    Click("MyButton1");
    // The analysis, then the smoothing of its default stretch, as commands of their own.
    bool smoothing = false;
    while (w->CommandRunning()) {
        if (w->state().PulseCount > 0 && w->vars().PointCount == 0 &&
            Control("Frame1")->isVisible() && w->state().CurveLast == 0)
            smoothing = true;
        QTest::qWait(1);
    }
    EXPECT_TRUE(smoothing);
    ASSERT_GT(w->vars().PointCount, kPointsSmoothedHere);
    EXPECT_EQ(w->state().CurveLast, 100);
    EXPECT_TRUE(Control("MyButton1")->isEnabled());
    EXPECT_TRUE(Warned());
    const auto run = test::RunCli({"analyse", longer.string(), "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto tool = nlohmann::json::parse(run.out);
    EXPECT_EQ(tool["stretch"]["point_count"].get<int>(), w->vars().PointCount);
    EXPECT_EQ(Floats(tool["curve"]["time"]), w->state().CurveTime);
    EXPECT_EQ(Floats(tool["power"]["power"]), w->state().PowerCurve);
    EXPECT_EQ(Control<QLineEdit>("Text1")->text().toInt(), w->vars().PointCount);
}

}  // namespace
}  // namespace torqvista
