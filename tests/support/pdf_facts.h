#pragma once
// What a test needs to know of a PDF file written by Qt's printing: its page count (the page
// tree's /Count, which Qt writes uncompressed) and whether it carries an image.

#include <cstdlib>
#include <string>

namespace torqvista::test {

// The /Count of the page tree, or -1 when the bytes hold none.
inline int PdfPageCount(const std::string& pdf) {
    if (pdf.rfind("%PDF-", 0) != 0) return -1;
    const std::size_t pages = pdf.find("/Type /Pages");
    if (pages == std::string::npos) return -1;
    const std::size_t objectEnd = pdf.find("endobj", pages);
    const std::size_t count = pdf.find("/Count ", pages);
    if (count == std::string::npos || count > objectEnd) return -1;
    return std::atoi(pdf.c_str() + count + 7);
}

inline bool PdfHasImage(const std::string& pdf) {
    return pdf.find("/Subtype /Image") != std::string::npos;
}

// Whether an image of that size is among them (Qt writes /Width and /Height on lines of their
// own, in that order).
inline bool PdfHasImageOfSize(const std::string& pdf, int width, int height) {
    return pdf.find("/Width " + std::to_string(width) + "\n/Height " + std::to_string(height) +
                    "\n") != std::string::npos;
}

}  // namespace torqvista::test
