#include "ui/report_document.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <climits>

#include "base/file_io.h"
#include "base/output_paths.h"
#include "translation/codepage.h"
#include "ui/readable_text.h"

namespace torqvista {

QImage LoadChartImage(const std::filesystem::path& bitmapPath) {
    QImage image;
    const ReadResult read = ReadWholeFile(bitmapPath);
    if (read.ok() && read.bytes.size() <= static_cast<std::size_t>(INT_MAX)) {
        image.loadFromData(read.bytes.data(), static_cast<int>(read.bytes.size()), "BMP");
    }
    return image;
}

ReportDocumentLoad LoadReportDocument(const std::filesystem::path& htmlPath,
                                      const std::filesystem::path& bitmapPath) {
    ReportDocumentLoad load;
    const ReadResult read = ReadWholeFile(htmlPath);
    if (!read.ok()) {
        load.error = read.error;
        return load;
    }
    const std::string page = Cp1250ToUtf8(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    load.document = MakeReportDocument(page, LoadChartImage(bitmapPath));
    return load;
}

std::unique_ptr<QTextDocument> MakeReportDocument(const std::string& pageUtf8,
                                                  const QImage& chart) {
    auto document = std::make_unique<QTextDocument>();
    // The text layout squeezes the cells beside the chart below the width of their words and
    // breaks "Maximální výkon" inside words; cells kept on one line take the room they need.
    // The page itself stays as written.
    document->setDefaultStyleSheet(QStringLiteral("td { white-space: nowrap; }"));
    document->setHtml(QString::fromStdString(pageUtf8));
    AttachReportImage(*document, chart);
    MakeReadable(*document);
    return document;
}

void AttachReportImage(QTextDocument& document, const QImage& image) {
    // The page's image names, exactly as the document holds them after parsing.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    }
    // Lay the page out again now that the image has its size.
    document.markContentsDirty(0, document.characterCount());
}

namespace {

void PrintOn(const QTextDocument& document, QPrinter& printer) {
    // Laid out anew for the printer: its faces' metrics and the width of a bold stroke differ.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    MakeReadable(*copy, &printer);
    copy->print(&printer);
}

// Prints into a temporary file with the printer's settings, then puts the file in place.
std::optional<FileError> PrintToFile(const QTextDocument& document, QPrinter& printer,
                                     const std::filesystem::path& target) {
    const QTemporaryDir temp;
    if (!temp.isValid())
        return FileError(kCannotWriteFile, target.string(),
                         MessageText{std::string(kNoTemporaryFolder), {}});
    const QString tempFile = temp.filePath(QStringLiteral("report.pdf"));
    const QString asked = printer.outputFileName();
    printer.setOutputFileName(tempFile);
    PrintOn(document, printer);
    printer.setOutputFileName(asked);
    const ReadResult printed = ReadWholeFile(tempFile.toStdString());
    if (!printed.ok() || printed.bytes.empty())
        return FileError(kCannotWriteFile, target.string(),
                         MessageText{std::string(kPrintingMadeNoFile), {}});
    return WriteFileAtomically(target,
                               std::string_view(reinterpret_cast<const char*>(printed.bytes.data()),
                                                printed.bytes.size()));
}

}  // namespace

std::optional<Error> PrintReportDocument(const QTextDocument& document, QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const std::string target = printer.outputFileName().toStdString();
        if (auto error = PrintToFile(document, printer, PathFromUtf8(target))) return *error;
        return std::nullopt;
    }
    const MessageText failed{std::string(kPrintingFailed), {printer.printerName().toStdString()}};
    if (!printer.isValid()) return failed;
    PrintOn(document, printer);
    if (printer.printerState() == QPrinter::Error) return failed;
    return std::nullopt;
}

std::optional<FileError> PrintReportToPdf(const QTextDocument& document,
                                          const std::filesystem::path& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return PrintToFile(document, printer, pdfPath);
}

}  // namespace torqvista
