#include "ui/report_document.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>
#include <vector>

#include "base/bmp_encoder.h"
#include "output/report_page.h"
#include "power/power_computation.h"
#include "support/pdf_facts.h"
#include "support/readable_layout.h"
#include "support/temp_dir.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

// Writes the report of an evenly accelerating run and a 275 × 248 chart bitmap beside
// `recording`, as the report command does.
void WriteReport(const std::string& recording) {
    WorkingState state;
    state.RecordingPath = recording;
    for (int i = 0; i <= 100; ++i) {
        state.CurveTime.push_back(1.0f + 0.05f * static_cast<float>(i));
        state.CurveRpm.push_back(3000.0f + 30.0f * static_cast<float>(i));
    }
    state.CurveLast = 100;
    ComputePower(state, VehicleInputs{});
    Trans trans("");
    trans.Language = "CZ";
    ReportInputs inputs;
    inputs.unitText = "kW";
    inputs.date = "13.12.2026";
    ASSERT_FALSE(WriteReportPage(ReportHtmlPath(recording), BuildReportPage(state, inputs, trans))
                     .has_value());
    const int w = 275, h = 248;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0xFFFFFF);
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(100 * w + x)] = 0xD40000;
    const std::string bmp = EncodeBmp24(w, h, pixels);
    test::WriteBytes(ReportBitmapPath(recording), {bmp.begin(), bmp.end()});
}

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(ReportDocumentTest, ShowsThePageWithItsChartAndPrintsOnePdfPage) {
    test::TempDir dir;
    // A path with characters the page must escape and one the code page cannot hold.
    const std::string recording = (dir / "jízda & 'Ω'.wav").string();
    WriteReport(recording);

    const auto load = LoadReportDocument(ReportHtmlPath(recording), ReportBitmapPath(recording));
    ASSERT_TRUE(load.document) << load.error;
    const QString text = load.document->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Maximální výkon")));
    EXPECT_TRUE(text.contains(QString::fromStdString("Soubor: " + recording)));
    EXPECT_TRUE(text.contains(QStringLiteral("13.12.2026")));
    // The one image of the page carries the chart, whatever its name became in the page.
    std::vector<QImage> images;
    for (QTextBlock block = load.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            images.push_back(
                load.document
                    ->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .value<QImage>());
        }
    }
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), QSize(275, 248));
    EXPECT_EQ(images[0].pixel(10, 100), 0xFFD40000u);

    const auto pdf = dir / "report.pdf";
    ASSERT_FALSE(PrintReportToPdf(*load.document, pdf).has_value());
    const std::string bytes = ReadText(pdf);
    EXPECT_EQ(test::PdfPageCount(bytes), 1);
    EXPECT_TRUE(test::PdfHasImage(bytes));
}

// Paths that a URL would cut short or that are not UTF-8: the page's reference, resolved against
// the page's own address as a browser does, is the bitmap's name byte for byte, and the document
// and its PDF carry the chart itself, not the icon of a missing image.
TEST(ReportDocumentTest, ChartOfAnyPathIsFoundAndPrinted) {
    for (const char* name : {"h#1.wav", "b\377d.wav", "a b?c%41.wav", "jízda.wav"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string recording = (dir / name).string();
        WriteReport(recording);
        const auto load =
            LoadReportDocument(ReportHtmlPath(recording), ReportBitmapPath(recording));
        ASSERT_TRUE(load.document) << load.error;
        std::vector<QString> names;
        for (QTextBlock block = load.document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) names.push_back(format.toImageFormat().name());
            }
        }
        ASSERT_EQ(names.size(), 1u);
        const QUrl page = QUrl::fromLocalFile(QString::fromStdString(ReportHtmlPath(recording)));
        const QByteArray resolved = QByteArray::fromPercentEncoding(
            page.resolved(QUrl(names[0])).path(QUrl::FullyEncoded).toLatin1());
        EXPECT_EQ(resolved.toStdString(), ReportBitmapPath(recording));
        const QImage chart =
            load.document->resource(QTextDocument::ImageResource, QUrl(names[0])).value<QImage>();
        EXPECT_EQ(chart.size(), QSize(275, 248));

        const auto pdf = dir / "report.pdf";
        ASSERT_FALSE(PrintReportToPdf(*load.document, pdf).has_value());
        const std::string bytes = ReadText(pdf);
        EXPECT_TRUE(test::PdfHasImageOfSize(bytes, 275, 248));
        EXPECT_FALSE(test::PdfHasImageOfSize(bytes, 16, 16));
    }
}

// The lines of the block whose text starts with `start`, once laid out; 0 when not found.
int LinesOfBlock(QTextDocument& document, const QString& start) {
    document.size();  // lays the whole page out
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A line kept whole may hold its blanks as no-break spaces.
        const QString text = block.text().replace(QChar::Nbsp, QLatin1Char(' '));
        if (text.startsWith(start) && block.layout() != nullptr) return block.layout()->lineCount();
    }
    return 0;
}

TEST(ReportDocumentTest, LabelsOfTheLeftColumnStayOnOneLineBesideTheChart) {
    test::TempDir dir;
    const std::string recording = (dir / "run.wav").string();
    WriteReport(recording);
    const auto load = LoadReportDocument(ReportHtmlPath(recording), ReportBitmapPath(recording));
    ASSERT_TRUE(load.document) << load.error;
    // The width of the preview's view, and that of a printed page.
    for (const int width : {680, 1000}) {
        load.document->setTextWidth(width);
        for (const char* label : {"Maximální výkon :", "Maximální moment :", "Stálý převod:",
                                  "Převod stupně:", "Rozměr kola:", "Váha vozu v kg:"}) {
            EXPECT_EQ(LinesOfBlock(*load.document, QString::fromUtf8(label)), 1)
                << label << " at " << width;
        }
    }
    // The page on disk keeps its markup as written.
    EXPECT_EQ(ReadText(ReportHtmlPath(recording)).find("nowrap"), std::string::npos);
}

// The report as the preview shows it, in the registered faces: no line runs into the next,
// and bold (the title, the table's heads) shows bold; the page on disk stays as written.
TEST(ReportDocumentTest, ThePageReadsWellInTheClassicFaces) {
    test::TempDir dir;
    const std::string recording = (dir / "run.wav").string();
    WriteReport(recording);
    const std::string page = ReadText(ReportHtmlPath(recording));
    const auto load = LoadReportDocument(ReportHtmlPath(recording), ReportBitmapPath(recording));
    ASSERT_TRUE(load.document) << load.error;
    load.document->setTextWidth(680);
    const std::vector<std::string> faults = test::ReadabilityFaults(*load.document);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    EXPECT_EQ(ReadText(ReportHtmlPath(recording)), page);
}

TEST(ReportDocumentTest, FailuresNameTheFileAndLeaveNothing) {
    test::TempDir dir;
    const auto missing = LoadReportDocument(dir / "none.wav_report.html", dir / "none.bmp");
    EXPECT_FALSE(missing.document);
    EXPECT_NE(missing.error.find("none.wav_report.html"), std::string::npos);

    const std::string recording = (dir / "run.wav").string();
    WriteReport(recording);
    const auto load = LoadReportDocument(ReportHtmlPath(recording), ReportBitmapPath(recording));
    ASSERT_TRUE(load.document);
    test::WriteBytes(dir / "blocker", {'x'});
    const auto error = PrintReportToPdf(*load.document, dir / "blocker" / "out.pdf");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("out.pdf"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
}

}  // namespace
}  // namespace torqvista
