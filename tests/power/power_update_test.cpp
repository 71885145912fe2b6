/*
 * Runs RunPowerUpdate, ChoosePowerUnit and the result-row builders on a fixture curve. The drawing
 * is checked through a recording canvas, and the returned table text is checked after splitting it
 * into CRLF-terminated lines. Each test builds its own Fixture, so the temporary folder, the
 * working state and the Czech translator are fresh every time and no test shares state with
 * another.
 */
#include "power/power_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numbers.h"
#include "output/data_export.h"
#include "power/recording_chart_canvas.h"
#include "power/result_rows.h"
#include "power/results_table.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace c = power_chart_colors;
using test::RecordingChartCanvas;
using test::TempDir;

// Canvas size in twips. At 15 twips per pixel, kW is 275 pixels wide, so the red maximum sits at
// 275 − 130 = 145 in the first test.
constexpr double kW = 4125;
constexpr double kH = 3720;

// Only terminated lines are kept: "a;\r\nb" gives {"a;"}, and text without any CRLF gives an empty
// vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct Fixture {
    TempDir dir;
    WorkingState state = test::HundredOnePointCurve();
    // Members initialise in declaration order, so dir must stay above this line. The folder path
    // ends in a slash so that file names can be appended to it directly.
    Trans trans{dir.path().string() + "/"};
    Fixture() { trans.Language = "CZ"; }
};

TEST(PowerUpdate, ClearsDrawsTheCurvesTheTableAndTheMaxima) {
    Fixture f;
    RecordingChartCanvas canvas(kW, kH);
    const PowerUpdateResult result = RunPowerUpdate(f.state, canvas, f.trans, {});
    ASSERT_TRUE(result.power.complete());
    const WorkingState& s = f.state;

    // There must be exactly one SetBackColor call, because the canvas clears on each one and a
    // second call would have wiped the earlier drawing.
    EXPECT_EQ(canvas.backColors, std::vector<std::uint32_t>{c::kBackground});
    // The grid for the new tops.
    EXPECT_EQ(canvas.LinesIn(c::kRpmGrid).size(),
              static_cast<std::size_t>(s.RpmScale / RpmGridStep(s.RpmScale)));
    // 99 computed points on each curve: one single point, then 98 joining lines.
    const auto power = canvas.LinesIn(c::kPowerCurve);
    const auto torque = canvas.LinesIn(c::kTorqueCurve);
    ASSERT_EQ(power.size(), 99u);
    ASSERT_EQ(torque.size(), 99u);
    // x is rpm × width / RpmScale, rounded half to even. y is measured down from the top, so a
    // value equal to PowerScale lands at 0 and a value of 0 lands at kH.
    EXPECT_DOUBLE_EQ(power[0].x1, RoundHalfEven(s.PowerCurveRpm[0] * kW / s.RpmScale));
    EXPECT_DOUBLE_EQ(power[0].y1, kH - s.PowerCurve[0] * kH / s.PowerScale);
    EXPECT_DOUBLE_EQ(power[98].y2, kH - s.PowerCurve[98] * kH / s.PowerScale);
    EXPECT_EQ(power[1].scale, ScaleMode::Twips);
    EXPECT_EQ(power[1].pattern, LinePattern::Solid);

    // 97 rows; the first holds the third computed point with curve point 4's time and speed.
    const auto lines = Lines(result.recordText);
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[0], "cas;otacky;vykon;kroutak;");
    EXPECT_EQ(lines[1], FormatSingle(s.CurveTime[4]) + ";" + FormatSingle(s.CurveRpm[4]) + ";" +
                            FormatSingle(s.PowerCurve[2]) + ";" + FormatSingle(s.TorqueCurve[2]) +
                            ";");

    // The maxima last, in bold, red at (W / 15 − 130, 20) and green at (30, 20).
    ASSERT_GE(canvas.texts.size(), 2u);
    // The last two texts drawn are the power maximum and then the torque maximum.
    const auto& maxPower = canvas.texts[canvas.texts.size() - 2];
    const auto& maxTorque = canvas.texts.back();
    EXPECT_EQ(maxPower.text,
              "Max kW:" + std::to_string(s.MaxPower) + "@" + std::to_string(s.MaxPowerRpm));
    EXPECT_EQ(maxPower.text, result.maxPowerText);
    EXPECT_EQ(maxPower.color, c::kMaxPowerText);
    EXPECT_TRUE(maxPower.bold);
    EXPECT_EQ(maxPower.x, 145);
    EXPECT_EQ(maxPower.y, 20);
    EXPECT_EQ(maxTorque.text,
              "Max Nm:" + std::to_string(s.MaxTorque) + "@" + std::to_string(s.MaxTorqueRpm));
    EXPECT_EQ(maxTorque.color, c::kMaxTorqueText);
    EXPECT_EQ(maxTorque.x, 30);
    EXPECT_EQ(maxTorque.y, 20);
    // Grid numbers before the maxima are drawn in the regular face.
    EXPECT_FALSE(canvas.texts.front().bold);
}

TEST(PowerUpdate, HorsepowerChangesPowerButNotTorque) {
    Fixture kw;
    Fixture hp;
    RecordingChartCanvas kwCanvas(kW, kH);
    RecordingChartCanvas hpCanvas(kW, kH);
    PowerUpdateInputs inputs;
    const auto kwResult = RunPowerUpdate(kw.state, kwCanvas, kw.trans, inputs);
    // The same inputs object is reused, and only unit changes between the two runs; unit 1 selects
    // horsepower.
    inputs.vehicle.unit = 1;
    const auto hpResult = RunPowerUpdate(hp.state, hpCanvas, hp.trans, inputs);

    ASSERT_EQ(kw.state.PowerCurve.size(), hp.state.PowerCurve.size());
    for (std::size_t j = 0; j < kw.state.PowerCurve.size(); ++j) {
        // Each horsepower value is the kilowatt value times 1.341, narrowed to float.
        EXPECT_EQ(hp.state.PowerCurve[j], static_cast<float>(kw.state.PowerCurve[j] * 1.341));
        EXPECT_EQ(hp.state.TorqueCurve[j], kw.state.TorqueCurve[j]);
    }
    EXPECT_EQ(hpResult.maxPowerText.substr(0, 7), "Max HP:");
    EXPECT_NE(hpResult.maxPowerText.substr(7), kwResult.maxPowerText.substr(7));
    EXPECT_EQ(hpResult.maxTorqueText, kwResult.maxTorqueText);
    // In the table only the power column differs.
    const auto kwLines = Lines(kwResult.recordText);
    const auto hpLines = Lines(hpResult.recordText);
    ASSERT_EQ(kwLines.size(), hpLines.size());
    for (std::size_t i = 1; i < kwLines.size(); ++i) {
        const auto torqueOf = [](const std::string& line) {
            // Rows end in ';', so searching back from size − 2 finds the separator before the last
            // field. For example, "1;2;3;4;" gives ";4;", the torque column with its delimiters.
            return line.substr(line.rfind(';', line.size() - 2));
        };
        EXPECT_EQ(torqueOf(kwLines[i]), torqueOf(hpLines[i]));
    }
    EXPECT_NE(kwLines[1], hpLines[1]);
    // The torque curve is drawn at the same places; the power curve is not.
    EXPECT_EQ(kwCanvas.LinesIn(c::kTorqueCurve).back().y2,
              hpCanvas.LinesIn(c::kTorqueCurve).back().y2);
}

TEST(PowerUpdate, TextsFollowTheLanguage) {
    Fixture f;
    // ":>Max HP:=Nejvyšší HP:;" and ":>Čas=Time;" in Windows-1250 (Č is 0xC8).
    test::WriteBytes(
        f.dir / "Trans_EN.txt",
        {':', '>', 'M',  'a',  'x', ' ', 'H',  'P', ':', '=', 'P', 'e', 'a', 'k', ' ', 'H',  'P',
         ':', ';', '\r', '\n', ':', '>', 0xC8, 'a', 's', '=', 'T', 'i', 'm', 'e', ';', '\r', '\n'});
    // The English translation file sits in the fixture folder the translator was built with.
    f.trans.Language = "EN";
    RecordingChartCanvas canvas(kW, kH);
    PowerUpdateInputs inputs;
    inputs.vehicle.unit = 1;
    const auto result = RunPowerUpdate(f.state, canvas, f.trans, inputs);
    // The power caption is replaced by its translation, while the torque caption has no entry and
    // is left as it is.
    EXPECT_EQ(result.maxPowerText.substr(0, 8), "Peak HP:");
    EXPECT_EQ(result.maxTorqueText.substr(0, 7), "Max Nm:");

    // The grid's header captions pass through the same translation.
    auto paintHeader = ResultsHeaderTranslator(f.trans);
    std::uint32_t color = 0x123456;
    std::int16_t y = 0, x = 2;
    std::string value = "Čas", name = "cas";
    paintHeader(color, y, x, value, name);
    EXPECT_EQ(value, "Time");
    EXPECT_EQ(color, 0x123456u);
    EXPECT_EQ(name, "cas");
    value = "Moment";
    paintHeader(color, y, x, value, name);
    EXPECT_EQ(value, "Moment");
}

TEST(PowerUpdate, WithoutACurveTheTableHoldsOnlyTheHeader) {
    TempDir dir;
    WorkingState state;
    Trans trans(dir.path().string() + "/");
    trans.Language = "CZ";
    RecordingChartCanvas canvas(kW, kH);
    const auto result = RunPowerUpdate(state, canvas, trans, {});
    // An empty WorkingState has no curve, so the computation stops with NoCurve and the table
    // holds only its header.
    EXPECT_EQ(result.power.stop, PowerStop::NoCurve);
    EXPECT_EQ(result.recordText, kResultsHeader);
    // Tops of 0 stop the grid; the maxima are still drawn.
    EXPECT_TRUE(canvas.LinesIn(c::kRpmGrid).empty());
    EXPECT_EQ(result.maxPowerText, "Max kW:0@0");
    EXPECT_EQ(canvas.texts.back().text, "Max Nm:0@0");
}

TEST(PowerUpdate, UnitChoiceRecomputesOnlyWithARecording) {
    Fixture f;
    RecordingChartCanvas canvas(kW, kH);
    f.state.RecordingPath.clear();
    // Without a recording path nothing is computed or drawn: no value is returned, the canvas is
    // never cleared and PowerCurve stays empty.
    EXPECT_FALSE(ChoosePowerUnit(f.state, canvas, f.trans, {}).has_value());
    EXPECT_TRUE(canvas.backColors.empty());
    EXPECT_TRUE(f.state.PowerCurve.empty());
    f.state.RecordingPath = "run.wav";
    EXPECT_TRUE(ChoosePowerUnit(f.state, canvas, f.trans, {}).has_value());
    EXPECT_EQ(f.state.PowerCurve.size(), 99u);
}

TEST(ResultRows, TableAndDataFileListTheSameRows) {
    WorkingState state = test::HundredOnePointCurve();
    ComputePower(state, VehicleInputs{});
    state.PowerCurve[5] = -3.25f;
    const auto rows = ResultRows(state);
    ASSERT_EQ(rows.size(), 97u);
    EXPECT_EQ(rows.front().point, 2u);
    const auto table = Lines(BuildResultsRecordText(state, ','));
    const auto file = Lines(BuildDataFileText(state, ','));
    // The table has one extra line for its header; the data file has none.
    ASSERT_EQ(table.size(), rows.size() + 1);
    ASSERT_EQ(file.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string fromTable = table[i + 1];
        std::string fromFile;
        // Data file lines join the four numbers with FormatDataNumber and no ';', while table rows
        // end each value with ';'.
        for (const float v : {rows[i].time, rows[i].rpm, rows[i].power, rows[i].torque})
            fromFile += FormatDataNumber(v, ',');
        EXPECT_EQ(file[i], fromFile);
        std::string expected;
        for (const float v : {rows[i].time, rows[i].rpm, rows[i].power, rows[i].torque})
            expected += FormatSingle(v, ',') + ";";
        EXPECT_EQ(fromTable, expected);
    }
    EXPECT_NE(table[4].find("-3,25;"), std::string::npos);
    // A computation that stopped early lists fewer rows in both.
    state.CurveTime[20] = state.CurveTime[19];
    ComputePower(state, VehicleInputs{});
    EXPECT_EQ(ResultRows(state).size(), state.PowerCurve.size() - 2);
    EXPECT_TRUE(ResultRows(WorkingState{}).empty());
}

}  // namespace
}  // namespace torqvista
