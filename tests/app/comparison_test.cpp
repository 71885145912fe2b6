// The comparison in the main window, driven as a user drives it: runs kept with "Přidat do
// porovnání", drawn under the current run on pct2 and pct22, edited in the comparison window,
// saved and reopened, in the chart export and the report; real widgets offscreen, a simulated
// recording, a scripted file chooser and a message recorder.

#include "comparison/comparison.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/command_state.h"
#include "app/comparison_window.h"
#include "app/frm_tisk.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"
#include "ui/my_button.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

int CountColour(const QImage& image, std::uint32_t colour) {
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) n += rgb.pixel(x, y) == wanted;
    return n;
}

const std::uint32_t kOrange = ReferenceColours()[0];
const std::uint32_t kSkyBlue = ReferenceColours()[1];

class ComparisonTest : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        recording = dir / "run.wav";
        const std::string error = test::WriteSimulatedRun(recording);
        ASSERT_TRUE(error.empty()) << error;
        CreateSession();
        QObject::connect(session.get(), &ProgramSession::windowRebuilt, [this] { ++rebuilt; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(session->Start()));
    }
    void TearDown() override { session.reset(); }

    void Measure() {
        Open(recording);
        Analyse();
        ASSERT_EQ(window()->state().CurveLast, 100);
        messages.shown.clear();
    }
    QAction* Action(const char* name) { return Control<QAction>(name); }
    void SetMass(const char* kg) { Control<QLineEdit>("tvaha")->setText(QString::fromLatin1(kg)); }
    // Keeps the current run with the car's mass set to `kg`.
    void AddRun(const char* kg) {
        SetMass(kg);
        Action("mnuaddcompare")->trigger();
    }
    Comparison& comparison() { return window()->measurement().comparison(); }
    ComparisonWindow* OpenWindow() {
        Action("mnucompare")->trigger();
        ComparisonWindow* cw = window()->comparisonWindow();
        EXPECT_NE(cw, nullptr);
        return cw;
    }
    QImage Small() { return window()->pct2()->image(); }

    test::TempDir dir;
    fs::path recording;
    int rebuilt = 0;
};

// A kept run lies under the current one in its colour, on pct2 and on the large view, and the
// chart's tops grow to hold the heavier car's curves; the menu items are offered once results
// exist and none of the comparison's commands is offered while a long command runs.
TEST_F(ComparisonTest, KeptRunsAreDrawnUnderTheCurrentOneOnBothCharts) {
    EXPECT_FALSE(Action("mnuaddcompare")->isEnabled());
    EXPECT_TRUE(Action("mnuopencompare")->isEnabled());
    EXPECT_TRUE(Action("mnucompare")->isEnabled());
    Measure();
    EXPECT_TRUE(Action("mnuaddcompare")->isEnabled());
    const QImage before = Small();
    EXPECT_EQ(CountColour(before, kOrange), 0);

    AddRun("1600");
    ASSERT_EQ(comparison().size(), 1u);
    const Reference& kept = comparison().references()[0];
    EXPECT_EQ(kept.name, "run");
    EXPECT_EQ(kept.recording, recording.string());
    EXPECT_EQ(kept.vehicle.mass, "1600");
    EXPECT_EQ(kept.correction, "sae-j1349");  // the standard's key, as the tool writes it
    EXPECT_EQ(kept.stretchFrom, window()->limit1Time());
    EXPECT_EQ(kept.stretchTo, window()->limit2Time());
    const double heavyTop = window()->state().PowerScale;

    // Back to a light car: the heavy run's tops still hold, the current run is red on top.
    SetMass("800");
    EXPECT_EQ(window()->state().PowerScale, heavyTop);
    EXPECT_GT(CountColour(Small(), kOrange), 50);
    EXPECT_GT(CountColour(Small(), power_chart_colors::kPowerCurve), 50);
    EXPECT_TRUE(messages.shown.empty());

    AddRun("1200");
    EXPECT_GT(CountColour(Small(), kSkyBlue), 50);
    EXPECT_EQ(comparison().references()[1].name, "run (2)");  // the same recording's second run
    // The values at the pointer read the kept runs too, one line each in its colour.
    DrawingSurface* pct2 = window()->pct2();
    const QPointF at(pct2->width() / 2, pct2->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, pct2->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pct2, &move);
    ASSERT_TRUE(pct2->readout());
    const std::vector<ReadoutLine>& lines = pct2->readout()->lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].text.rfind("run: ", 0), 0u) << lines[3].text;
    EXPECT_EQ(lines[3].color, kOrange);
    EXPECT_EQ(lines[4].text.rfind("run (2): ", 0), 0u) << lines[4].text;
    QTest::mouseClick(window()->pct2(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(Control("Frame6")->isVisible());
    EXPECT_GT(CountColour(window()->pct22()->image(), kOrange), 100);
    EXPECT_GT(CountColour(window()->pct22()->image(), kSkyBlue), 100);

    // A run hidden while the large view shows leaves the small chart too, which the export saves.
    ComparisonWindow* cw = OpenWindow();
    ASSERT_NE(cw, nullptr);
    cw->table()->item(0, ComparisonWindow::kName)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(CountColour(window()->pct22()->image(), kOrange), 0);
    EXPECT_EQ(CountColour(Small(), kOrange), 0);
    EXPECT_GT(CountColour(Small(), kSkyBlue), 50);

    const EnabledCommands busy = EnabledFor({true, true, true, true, true});
    EXPECT_FALSE(busy.compareAdd);
    EXPECT_FALSE(busy.compareOpen);
}

// The window lists each run's maxima and the difference to the first; a run is hidden by its
// check box, renamed in place, moved and removed, and each change redraws the chart.
TEST_F(ComparisonTest, TheComparisonWindowEditsTheRunsAndRedraws) {
    Measure();
    AddRun("1000");
    AddRun("1400");
    ComparisonWindow* cw = OpenWindow();
    ASSERT_NE(cw, nullptr);
    EXPECT_TRUE(cw->isVisible());
    EXPECT_EQ(cw->windowTitle(), QStringLiteral("Porovnání jízd"));
    QTableWidget* table = cw->table();
    ASSERT_EQ(table->rowCount(), 2);
    const auto rows = comparison().MaximaTable(0);
    EXPECT_EQ(table->item(1, ComparisonWindow::kPower)->text(),
              QStringLiteral("%1 kW při %2 otáčkách")
                  .arg(rows[1].maxPower.value)
                  .arg(rows[1].maxPower.rpm));
    ASSERT_GT(*rows[1].powerDifference, 0);
    EXPECT_EQ(table->item(1, ComparisonWindow::kPowerDifference)->text(),
              QStringLiteral("+%1").arg(*rows[1].powerDifference));
    EXPECT_EQ(table->item(0, ComparisonWindow::kPowerDifference)->text(), QString());
    for (QPushButton* b : {cw->removeButton(), cw->upButton(), cw->downButton()})
        EXPECT_EQ(b->accessibleName(), b->text());

    // Hidden: its colour leaves the chart; shown again, it comes back.
    SetMass("800");
    ASSERT_GT(CountColour(Small(), kOrange), 50);
    table->item(0, ComparisonWindow::kName)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(comparison().references()[0].shown);
    EXPECT_EQ(CountColour(Small(), kOrange), 0);
    EXPECT_GT(CountColour(Small(), kSkyBlue), 50);
    table->item(0, ComparisonWindow::kName)->setCheckState(Qt::Checked);
    EXPECT_GT(CountColour(Small(), kOrange), 50);

    // Renamed in place; an emptied name keeps the old one.
    table->item(1, ComparisonWindow::kName)->setText(QStringLiteral("těžší"));
    EXPECT_EQ(comparison().references()[1].name, "těžší");
    table->item(1, ComparisonWindow::kName)->setText(QString());
    EXPECT_EQ(comparison().references()[1].name, "těžší");
    EXPECT_EQ(table->item(1, ComparisonWindow::kName)->text(), QStringLiteral("těžší"));

    // Moved up: the differences now count from the heavier run, and the choice follows it.
    cw->SelectRow(1);
    EXPECT_FALSE(cw->downButton()->isEnabled());
    QTest::mouseClick(cw->upButton(), Qt::LeftButton);
    EXPECT_EQ(comparison().references()[0].name, "těžší");
    EXPECT_EQ(cw->CurrentRow(), 0);
    EXPECT_EQ(table->item(1, ComparisonWindow::kPowerDifference)->text(),
              QStringLiteral("%1").arg(-*rows[1].powerDifference));
    QTest::mouseClick(cw->downButton(), Qt::LeftButton);
    EXPECT_EQ(comparison().references()[1].name, "těžší");

    // Removed: one row left, its colour kept; removing the last empties the chart of others.
    cw->SelectRow(0);
    QTest::mouseClick(cw->removeButton(), Qt::LeftButton);
    ASSERT_EQ(comparison().size(), 1u);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(CountColour(Small(), kOrange), 0);
    EXPECT_GT(CountColour(Small(), kSkyBlue), 50);
    QTest::mouseClick(cw->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(comparison().empty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(cw->removeButton()->isEnabled());
    EXPECT_EQ(CountColour(Small(), kSkyBlue), 0);
}

// Saved and reopened as a file; a file that cannot be used says why, naming it, and changes
// nothing; a failed save says so too.
TEST_F(ComparisonTest, SavedAndReopenedAndBadFilesChangeNothing) {
    Measure();
    AddRun("1000");
    AddRun("1300");
    comparison().Rename(1, "druhá");
    const fs::path file = dir / "cmp.json";
    chooser.nextComparison = QString::fromStdString(file.string());
    Action("mnusavecompare")->trigger();
    ASSERT_EQ(chooser.comparisonAsked.size(), 1u);
    EXPECT_TRUE(chooser.comparisonAsked[0].save);
    EXPECT_EQ(chooser.comparisonAsked[0].title, QStringLiteral("Uložit porovnání"));
    EXPECT_EQ(chooser.comparisonAsked[0].suggested,
              QString::fromStdString(recording.string() + "_comparison.json"));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(messages.shown.empty());

    // Reopened over an emptied comparison: both runs again, drawn.
    comparison().Clear();
    window()->ComparisonChanged();
    EXPECT_EQ(CountColour(Small(), kOrange), 0);
    Action("mnuopencompare")->trigger();
    EXPECT_FALSE(chooser.comparisonAsked.back().save);
    ASSERT_EQ(comparison().size(), 2u);
    EXPECT_EQ(comparison().references()[1].name, "druhá");
    EXPECT_GT(CountColour(Small(), kOrange), 50);

    const fs::path bad = dir / "bad.json";
    test::WriteBytes(bad, {'{', '}'});
    chooser.nextComparison = QString::fromStdString(bad.string());
    Action("mnuopencompare")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(messages.shown[0].text.find(bad.string()), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find("není to soubor porovnání"), std::string::npos);
    EXPECT_EQ(comparison().size(), 2u);

    messages.shown.clear();
    chooser.nextComparison = QString::fromStdString((dir / "none" / "c.json").string());
    Action("mnusavecompare")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("c.json"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "none"));

    // Cancelled dialogs do nothing.
    messages.shown.clear();
    chooser.nextComparison.clear();
    Action("mnuopencompare")->trigger();
    Action("mnusavecompare")->trigger();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(comparison().size(), 2u);
}

// The texts follow the language, a seventh run is refused in it, and the comparison outlives a
// language switch, drawn again by the new window.
TEST_F(ComparisonTest, SixRunsAtMostAndTheComparisonOutlivesALanguageSwitch) {
    Action("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 1; }));
    EXPECT_EQ(Action("mnuaddcompare")->text(), QStringLiteral("Add to comparison"));
    EXPECT_EQ(Action("mnucompare")->text(), QStringLiteral("Comparison…"));
    EXPECT_EQ(Action("mnuopencompare")->text(), QStringLiteral("Open comparison…"));
    Measure();
    for (int i = 0; i < 6; ++i) AddRun(std::to_string(900 + 50 * i).c_str());
    ASSERT_EQ(comparison().size(), 6u);
    EXPECT_TRUE(messages.shown.empty());
    AddRun("2000");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "A comparison holds at most six runs.");
    EXPECT_EQ(comparison().size(), 6u);
    ComparisonWindow* cw = OpenWindow();
    ASSERT_NE(cw, nullptr);
    EXPECT_EQ(cw->windowTitle(), QStringLiteral("Comparison of runs"));
    EXPECT_EQ(cw->removeButton()->text(), QStringLiteral("Remove"));
    EXPECT_EQ(cw->table()->rowCount(), 6);

    Action("mnuczech")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilt == 2; }));
    EXPECT_EQ(comparison().size(), 6u);
    EXPECT_GT(CountColour(Small(), kOrange), 50);
    EXPECT_EQ(Action("mnuaddcompare")->text(), QStringLiteral("Přidat do porovnání"));
}

// With no recording open, a reopened comparison draws alone on the chart.
TEST_F(ComparisonTest, WithoutARecordingAReopenedComparisonDrawsAlone) {
    Comparison c;
    Reference r;
    r.name = "alone";
    r.rpm = {2000, 4000, 6000};
    r.power = {30, 60, 50};
    r.torque = {140, 150, 120};
    r.maxPower = {60, 4000};
    r.maxTorque = {150, 4000};
    c.Add(r);
    const fs::path file = dir / "alone.json";
    ASSERT_FALSE(SaveComparison(file, c));
    chooser.nextComparison = QString::fromStdString(file.string());
    Action("mnuopencompare")->trigger();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_GT(CountColour(Small(), kOrange), 50);
    EXPECT_EQ(CountColour(Small(), power_chart_colors::kPowerCurve), 0);
}

// "Export graf" saves the chart with the comparison, and the report lists the shown runs'
// maxima under the chart.
TEST_F(ComparisonTest, ChartExportAndReportIncludeTheShownComparison) {
    Measure();
    AddRun("1000");
    AddRun("1400");
    comparison().Rename(0, "lehčí");
    comparison().SetShown(1, false);
    window()->ComparisonChanged();
    Click("MyButton7");
    const QImage saved(QString::fromStdString(recording.string() + ".bmp"), "BMP");
    EXPECT_GT(CountColour(saved, kOrange), 50);
    EXPECT_EQ(CountColour(saved, kSkyBlue), 0);

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<frm_tisk*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        seen = true;
        QTest::mouseClick(preview->MyButton1, Qt::LeftButton);
    });
    Click("MyButton11");
    ASSERT_TRUE(seen);
    const std::string page = Cp1250ToUtf8(test::ReadText(recording.string() + "_report.html"));
    EXPECT_NE(page.find("Porovnání jízd"), std::string::npos);
    EXPECT_NE(page.find("<td>lehčí</td>"), std::string::npos);
    const auto row = comparison().MaximaTable(0)[0];
    EXPECT_NE(page.find(std::to_string(row.maxPower.value) + "kW při " +
                        std::to_string(row.maxPower.rpm)),
              std::string::npos);
    EXPECT_EQ(page.find("<td>run (2)</td>"), std::string::npos);  // the hidden one is left out
    EXPECT_GT(
        CountColour(QImage(QString::fromStdString(recording.string() + "_report.bmp")), kOrange),
        50);
}

}  // namespace
}  // namespace torqvista
