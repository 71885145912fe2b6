#pragma once
// The written report as a Qt text document: the page file read back from its Windows-1250 bytes,
// with the chart image the page names loaded from its bitmap file. The preview window shows it
// and prints it; the command-line tool prints it to a PDF file. Both go through here so that the
// page on paper is the same wherever it is printed from.

#include <QImage>
#include <QTextDocument>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.h"
#include "base/result.h"

class QPrinter;

namespace torqvista {

struct ReportDocumentLoad {
    std::unique_ptr<QTextDocument> document;  // null when the page file cannot be read
    FileError error;                          // the reason, naming the file
};

// The page (UTF-8) as a document, with `chart` as its image.
std::unique_ptr<QTextDocument> MakeReportDocument(const std::string& pageUtf8, const QImage& chart);

// The chart bitmap at `bitmapPath`, read by the path's own bytes (which need not be UTF-8); an
// empty image when it is missing or unreadable.
QImage LoadChartImage(const std::filesystem::path& bitmapPath);

// Reads the page file and gives the image the page names the bitmap at `bitmapPath` (the image
// is looked up by the name the page gives but loaded from the real file). A missing bitmap
// leaves an empty image.
ReportDocumentLoad LoadReportDocument(const std::filesystem::path& htmlPath,
                                      const std::filesystem::path& bitmapPath);

// Puts `image` into `document` under every image name the page uses.
void AttachReportImage(QTextDocument& document, const QImage& image);

// Prints the document with its chart on the printer as it is set up. A printer set up to write a
// file writes it in full through a temporary file or not at all. The failure, or nullopt.
std::optional<Error> PrintReportDocument(const QTextDocument& document, QPrinter& printer);

// Prints the document to a PDF file through the printing system; the file is written in full
// through a temporary file or not at all. An error message naming the file, or nullopt.
std::optional<FileError> PrintReportToPdf(const QTextDocument& document,
                                          const std::filesystem::path& pdfPath);

}  // namespace torqvista
