// analyse --report and --report-pdf, run as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/pdf_facts.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"

namespace torqvista {
namespace {

using test::RunCli;
using test::TempDir;

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::string SimulatedRun(const TempDir& dir, const std::string& name) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(RunCli({"simulate", path}).status, 0);
    return path;
}

TEST(ReportOptions, WritesTheReportBesideTheRecordingAndPrintsItToPdf) {
    TempDir dir;
    const std::string recording = SimulatedRun(dir, "run.wav");
    const auto run = RunCli({"analyse", recording, "--report", "--report-pdf",
                             (dir / "report.pdf").string(), "--lang", "EN", "--mass", "950"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string html = ReadText(recording + "_report.html");
    ASSERT_GE(html.size(), 2u);
    EXPECT_EQ(html.find_first_of("\r\n"), html.size() - 2);  // one line ended by CR LF
    const std::string page = Cp1250ToUtf8(html);
    EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
    EXPECT_NE(page.find("<center>File:\u00A0" + recording + "</center>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>Weight in kg:</td><td>950</td></tr>"), std::string::npos);
    EXPECT_NE(page.find("<img src='" + recording + "_report.bmp' border=1>"), std::string::npos);

    const std::string bmp = ReadText(recording + "_report.bmp");
    ASSERT_GE(bmp.size(), 26u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    auto le16 = [&bmp](std::size_t at) {
        return static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8;
    };
    EXPECT_EQ(le16(18), 271);  // pct2's client area: 275 × 248 less the border
    EXPECT_EQ(le16(22), 244);

    const std::string pdf = ReadText(dir / "report.pdf");
    EXPECT_EQ(test::PdfPageCount(pdf), 1);
    EXPECT_TRUE(test::PdfHasImage(pdf));
}

// The toolkit's own notes (no XDG_RUNTIME_DIR on a server, what the offscreen platform cannot
// do) never reach standard error: a drawn run that succeeds prints nothing there.
TEST(ReportOptions, DrawnRunsPrintNothingOfTheToolkit) {
    TempDir dir;
    const std::string recording = SimulatedRun(dir, "run.wav");
    ::unsetenv("XDG_RUNTIME_DIR");
    for (const std::vector<std::string>& outputs :
         {std::vector<std::string>{"--chart", (dir / "chart.png").string()},
          std::vector<std::string>{"--report", "--report-pdf", (dir / "report.pdf").string()}}) {
        std::vector<std::string> args = {"analyse", recording};
        args.insert(args.end(), outputs.begin(), outputs.end());
        const auto run = RunCli(args);
        EXPECT_EQ(run.status, 0) << outputs[0];
        EXPECT_EQ(run.err, "") << outputs[0];
    }
}

TEST(ReportOptions, PdfAloneLeavesNoReportFilesAndFailuresAreFileErrors) {
    TempDir dir;
    const std::string recording = SimulatedRun(dir, "run.wav");
    const auto pdfOnly = RunCli({"analyse", recording, "--report-pdf", (dir / "r.pdf").string()});
    ASSERT_EQ(pdfOnly.status, 0) << pdfOnly.err;
    EXPECT_EQ(test::PdfPageCount(ReadText(dir / "r.pdf")), 1);
    EXPECT_FALSE(std::filesystem::exists(recording + "_report.html"));
    EXPECT_FALSE(std::filesystem::exists(recording + "_report.bmp"));

    // A regular file where the PDF's folder should be.
    test::WriteBytes(dir / "blocker", {'x'});
    const auto blocked =
        RunCli({"analyse", recording, "--report-pdf", (dir / "blocker" / "r.pdf").string()});
    EXPECT_EQ(blocked.status, 3);
    EXPECT_NE(blocked.err.find("r.pdf"), std::string::npos) << blocked.err;

    // A recording path that a folder of the report's name blocks: the page cannot be written.
    std::filesystem::create_directory(recording + "_report.html");
    const auto noPage = RunCli({"analyse", recording, "--report"});
    EXPECT_EQ(noPage.status, 3);
    EXPECT_NE(noPage.err.find("run.wav_report.html"), std::string::npos) << noPage.err;
}

}  // namespace
}  // namespace torqvista
