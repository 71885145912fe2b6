/*
 * Checks the HTML report for a computed run. BuildReportPieces returns twenty strings in a fixed
 * order, and BuildReportPage is their concatenation. WriteReportPage stores the page as one
 * Windows-1250 line ended by CRLF. Rows come from ListedRows, every fifth power point from j = 2,
 * each showing curve point j + 2, with numbers formatted by FormatFixed rounding half to even.
 * Outside texts are HTML-escaped, while the chart reference built from RecordingPath is
 * URL-encoded.
 */
#include "output/report_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "power/power_computation.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

// Reduces the listed rows to the power-point index each one shows.
std::vector<std::size_t> ListedPoints(const WorkingState& state) {
    std::vector<std::size_t> points;
    for (const ResultRow& row : ListedRows(state)) points.push_back(row.point);
    return points;
}

// A run accelerating evenly from 3000 to 6000 rpm in 5 s, computed with the default vehicle.
WorkingState ComputedRun() {
    WorkingState state = test::HundredOnePointCurve();
    // The path appears in the page's file line and, with _report.bmp appended, as the chart
    // image's source.
    state.RecordingPath = "/runs/run1.wav";
    ComputePower(state, VehicleInputs{});
    return state;
}

ReportInputs DefaultInputs() {
    ReportInputs inputs;
    // The version shows in the legend as Torqvista 2.1.13, and unitText follows the maximum power,
    // as in 26kW.
    inputs.version = {2, 1, 13};
    inputs.unitText = "kW";
    inputs.date = "13.12.2026";
    return inputs;
}

struct Language {
    std::string code;
    // piece7 and piece12 are pieces[6] and pieces[11]. frameStart is pieces 0 to 5 joined,
    // frameMiddle is pieces 14 to 17 joined, and frameEnd is pieces[19].
    std::string piece7, piece12, frameStart, frameMiddle, frameEnd;
};

class ReportPiecesTest : public ::testing::TestWithParam<Language> {};

TEST_P(ReportPiecesTest, PiecesOfAKnownComputation) {
    const Language& lang = GetParam();
    WorkingState state = ComputedRun();
    // Reads the translation files from the source tree's folder, whereas the other tests use
    // Trans("") with its built-in Czech.
    Trans trans(std::string(TORQVISTA_TRANSLATIONS_SOURCE) + "/");
    trans.Language = lang.code;
    const auto pieces = BuildReportPieces(state, DefaultInputs(), trans);
    // The indices checked below rely on this fixed order of twenty pieces.
    ASSERT_EQ(pieces.size(), 20u);

    EXPECT_EQ(pieces[6], lang.piece7);
    EXPECT_EQ(pieces[11], lang.piece12);
    std::string start;
    for (int i = 0; i < 6; ++i) start += pieces[static_cast<std::size_t>(i)];
    EXPECT_EQ(start, lang.frameStart);
    EXPECT_EQ(pieces[8], "</table><table>");
    EXPECT_EQ(pieces[14] + pieces[15] + pieces[16] + pieces[17], lang.frameMiddle);
    EXPECT_EQ(pieces[19], lang.frameEnd);

    // Twenty rows, j = 2, 7, ..., 97; the first shows curve point 4, the last curve point 99.
    const std::string& rows = pieces[18];
    std::size_t count = 0;
    for (std::size_t p = rows.find("<tr>"); p != std::string::npos; p = rows.find("<tr>", p + 1))
        ++count;
    EXPECT_EQ(count, 20u);
    // Row j = 2 shows curve point 4, at 1.0 + 0.05 * 4 = 1.20 s and 3000 + 30 * 4 = 3120.0 rpm,
    // with the power and torque of index 2.
    EXPECT_EQ(rows.substr(0, rows.find("</tr>") + 5),
              "<tr><td align=center>1.20</td><td align=center>3120.0</td><td align=center>" +
                  FormatFixed(state.PowerCurve[2], 1, '.') + "</td><td align=center>" +
                  FormatFixed(state.TorqueCurve[2], 1, '.') + "</td></tr>");
    // The last row, j = 97, is curve point 99, at 5.95 s and 5970.0 rpm.
    EXPECT_NE(rows.rfind("<tr><td align=center>5.95</td><td align=center>5970.0</td>"),
              std::string::npos);

    std::string page;
    for (const auto& piece : pieces) page += piece;
    // The page is exactly the pieces joined, with nothing between them.
    EXPECT_EQ(BuildReportPage(state, DefaultInputs(), trans), page);
}

const std::string kImage = "<img src='/runs/run1.wav_report.bmp' border=1></td></tr>";

// Each language runs as its own case named by its code. English puts a no-break space in 6000 rpm
// and after File:, while Czech writes otáčkách after a plain space.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReportPiecesTest,
    ::testing::Values(
        Language{
            "CZ",
            "<tr><td>Maximální výkon :</td><td align=right>26kW</td><td>při</td><td "
            "align=right>6000 otáčkách</td></tr>",
            "<tr><td>Rozměr kola:</td><td>13x165/70</td></tr>",
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><META "
            "http-equiv=Content-Type content=\"text/html; charset=windows-1250\"></HEAD><BODY>"
            "<font face=tahoma size=2><fieldset><legend>[ <b>Torqvista 2.1.13</b> - výsledky "
            "testu ]</legend><center>Soubor: /runs/run1.wav</center><br><table "
            "width=100%><tr><td width=100%><table>",
            "</table></td><td>" + kImage +
                "<tr><td colspan=2><fieldset><legend>[ Výstup hodnot ]</legend><table width=100% "
                "border=0><tr><th>Čas</th><th>Otáčky</th><th>Výkon</th><th>Moment</th></tr>",
            "</table></td></tr>"},
        Language{
            "EN",
            "<tr><td>Maximum power :</td><td align=right>26kW</td><td>at</td><td "
            "align=right>6000\u00A0rpm</td></tr>",
            "<tr><td>Tyre size:</td><td>13x165/70</td></tr>",
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><META "
            "http-equiv=Content-Type content=\"text/html; charset=windows-1250\"></HEAD><BODY>"
            "<font face=tahoma size=2><fieldset><legend>[ <b>Torqvista 2.1.13</b> - test "
            "results ]</legend><center>File:\u00A0/runs/run1.wav</center><br><table "
            "width=100%><tr><td width=100%><table>",
            "</table></td><td>" + kImage +
                "<tr><td colspan=2><fieldset><legend>[ Computed values ]</legend><table "
                "width=100% border=0><tr><th>Time</th><th>RPM</th><th>Power</th><th>Torque</th>"
                "</tr>",
            "</table></td></tr>"}),
    [](const auto& info) { return info.param.code; });

TEST(ReportPageTest, NumbersRoundHalfToEvenInTheTableForms) {
    struct Case {
        float value;
        int decimals;
        char separator;
        std::string text;
    };
    // Rounding works on the float's exact value. 1.235f and 0.35f are not exact halves, so they
    // round toward their true side. 1.125f, 0.25f, 0.75f and -12.25f are exact halves and go to
    // the even digit, and a result that rounds to zero drops its minus.
    const std::vector<Case> cases = {
        {1.235f, 2, '.', "1.24"},  // the float lies just above the half
        {1.235f, 2, ',', "1,24"},
        {1.125f, 2, '.', "1.12"},  // an exact half goes to the even neighbour
        {1.375f, 2, '.', "1.38"},
        {0.25f, 1, '.', "0.2"},
        {0.35f, 1, '.', "0.3"},  // 0.35f lies below the half
        {0.75f, 1, ',', "0,8"},
        {0.0f, 2, '.', "0.00"},
        {0.04f, 1, '.', "0.0"},
        {-0.04f, 1, '.', "0.0"},  // rounds to zero: no sign
        {-12.25f, 1, '.', "-12.2"},
        {-0.5f, 2, ',', "-0,50"},
        {5970.0f, 1, '.', "5970.0"},
        {123456.78f, 1, '.', "123456.8"},
        {1e7f, 1, '.', "10000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.separator), c.text) << c.value;
}

TEST(ReportPageTest, RowsFollowTheComputedPointsAndTheSeparator) {
    WorkingState state;
    state.RecordingPath = "run.wav";
    // Curve points 0..12: computed points 0..10, listed j = 2 and 7.
    for (int i = 0; i <= 12; ++i) {
        state.CurveTime.push_back(static_cast<float>(i));
        state.CurveRpm.push_back(1000.0f + static_cast<float>(i));
    }
    // Point 4 backs row j = 2 and point 9 backs row j = 7; their times and rpm hit the rounding
    // cases.
    state.CurveTime[4] = 1.235f;
    state.CurveTime[9] = 1.125f;
    state.CurveRpm[4] = 2500.25f;
    for (int j = 0; j <= 10; ++j) {
        state.PowerCurve.push_back(-1.25f * static_cast<float>(j));
        state.TorqueCurve.push_back(100.25f);
    }
    EXPECT_EQ(ListedPoints(state), (std::vector<std::size_t>{2, 7}));
    WorkingState texts;
    Trans trans("");
    trans.Language = "CZ";
    ReportInputs inputs = DefaultInputs();
    inputs.decimalSeparator = ',';
    // For j = 2: 1.235 gives 1,24, 2500.25 gives 2500,2 (an exact half, so even), power is -2,5
    // and 100.25 gives 100,2. For j = 7: 1.125 gives 1,12, rpm is 1009,0 and -8.75 gives -8,8.
    EXPECT_EQ(BuildReportPieces(state, inputs, trans)[18],
              "<tr><td align=center>1,24</td><td align=center>2500,2</td><td "
              "align=center>-2,5</td><td align=center>100,2</td></tr>"
              "<tr><td align=center>1,12</td><td align=center>1009,0</td><td "
              "align=center>-8,8</td><td align=center>100,2</td></tr>");

    // A computation that stopped at point 7 lists only j = 2.
    state.PowerCurve.resize(7);
    state.TorqueCurve.resize(7);
    // With seven power values, indices 0 to 6, j = 7 has none, so only j = 2 remains; an empty
    // state lists no rows.
    EXPECT_EQ(ListedPoints(state), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(ListedPoints(WorkingState{}).empty());
}

TEST(ReportPageTest, OutsideTextsAreEscaped) {
    EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(EscapeHtml("Čelní 13"), "Čelní 13");  // Windows-1250 letters stay
    // CR and LF become numeric references, so the page stays one line. Characters outside
    // Windows-1250, such as Cyrillic, become decimal references, while € and the Czech letters
    // stay.
    EXPECT_EQ(EscapeHtml("line\r\nnext"), "line&#13;&#10;next");
    EXPECT_EQ(EscapeHtml("Привет €"), "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090; €");

    WorkingState state = ComputedRun();
    state.RecordingPath = "/runs/<b>'x'&y.wav";
    Trans trans("");
    trans.Language = "CZ";
    ReportInputs inputs = DefaultInputs();
    inputs.vehicle.finalDrive = "3.9<script>";
    const auto pieces = BuildReportPieces(state, inputs, trans);
    // pieces[4] is the file line and pieces[9] the final-drive row, and both are escaped.
    // pieces[15] holds the image, whose source is URL-encoded instead.
    EXPECT_EQ(pieces[4], "<center>Soubor: /runs/&lt;b&gt;&#39;x&#39;&amp;y.wav</center><br>");
    EXPECT_EQ(pieces[9], "<tr><td>Stálý převod:</td><td>3.9&lt;script&gt;</td></tr>");
    EXPECT_EQ(pieces[15],
              "</td><td><img src='/runs/%3Cb%3E%27x%27%26y.wav_report.bmp' border=1></td></tr>");
}

// The chart is named by its path URL-encoded: a "#" no longer ends the name, a byte that is not
// UTF-8 no longer turns into "?"; the page's text shows the path escaped as before.
TEST(ReportPageTest, ChartReferenceIsUrlEncodedAndTheTextEscaped) {
    struct Case {
        const char* path;
        const char* reference;
        const char* text;
    };
    // Letters, digits, /, ., ~, _ and - stay. The other bytes here become upper-case %XX: # as
    // %23, byte 0xFF as %FF, % as %25, and UTF-8 í as %C3%AD.
    const Case cases[] = {
        {"/runs/h#1.wav", "/runs/h%231.wav_report.bmp", "/runs/h#1.wav"},
        {"/runs/b\377d.wav", "/runs/b%FFd.wav_report.bmp", "/runs/b\377d.wav"},
        {"/runs/a b?c%41.wav", "/runs/a%20b%3Fc%2541.wav_report.bmp", "/runs/a b?c%41.wav"},
        {"/runs/jízda~1_2-3.wav", "/runs/j%C3%ADzda~1_2-3.wav_report.bmp", "/runs/jízda~1_2-3.wav"},
        {"/runs/x'&y\".wav", "/runs/x%27%26y%22.wav_report.bmp", "/runs/x&#39;&amp;y&quot;.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WorkingState state = ComputedRun();
        state.RecordingPath = c.path;
        Trans trans("");
        trans.Language = "CZ";
        const auto pieces = BuildReportPieces(state, DefaultInputs(), trans);
        EXPECT_EQ(pieces[15],
                  std::string("</td><td><img src='") + c.reference + "' border=1></td></tr>");
        EXPECT_EQ(pieces[4], std::string("<center>Soubor: ") + c.text + "</center><br>");
    }
}

TEST(ReportPageTest, WrittenAsOneWindows1250LineEndedByCrLf) {
    test::TempDir dir;
    WorkingState state = ComputedRun();
    state.RecordingPath = (dir / "jízda.wav").string();
    Trans trans("");
    trans.Language = "CZ";
    const std::string page = BuildReportPage(state, DefaultInputs(), trans);
    const auto path = std::filesystem::path(ReportHtmlPath(state.RecordingPath));
    // The report and chart names append _report.html and _report.bmp to the whole recording path,
    // keeping its .wav.
    EXPECT_EQ(path, dir / "jízda.wav_report.html");
    EXPECT_EQ(ReportBitmapPath("a.wav"), "a.wav_report.bmp");

    std::filesystem::create_directory(dir / "old");
    ASSERT_FALSE(WriteReportPage(path, page).has_value());
    const auto bytes = test::ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The first CR or LF found is the final pair, so the page holds no line break of its own.
    EXPECT_EQ(text.find_first_of("\r\n"), text.size() - 2);  // one line
    EXPECT_EQ(Cp1250ToUtf8(text), page + "\r\n");
    // "Maximální výkon": í is 0xED and ý is 0xFD in Windows-1250, one byte each.
    EXPECT_NE(text.find("Maxim\xE1ln\xED v\xFDkon"), std::string::npos);
    EXPECT_NE(text.find("j\xEDzda.wav</center>"), std::string::npos);
    // The file line is stored in Windows-1250, but the chart reference keeps the UTF-8 bytes
    // percent-encoded, so í appears in two forms.
    EXPECT_NE(text.find("j%C3%ADzda.wav_report.bmp"), std::string::npos);

    // A folder where the file should go: a message naming it, nothing else left behind.
    const auto blocked = dir / "old" / "x.wav_report.html";
    std::filesystem::create_directory(blocked);
    const auto error = WriteReportPage(blocked, page);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("x.wav_report.html"), std::string::npos);
    // Only the blocking folder remains in old, so the failed write left no other file there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "old"),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace torqvista
