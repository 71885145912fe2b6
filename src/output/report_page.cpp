/*
 * Builds the HTML results page and the comparison page from UTF-8 text and writes them in the
 * windows-1250 code page that their META tag declares. Labels pass the translator and then
 * EscapeHtml; user values and file names pass EscapeHtml, image paths EncodeUrlPath and table
 * numbers FormatFixed. EscapeHtml writes each character the code page cannot hold as a numeric
 * reference, so it survives the conversion in ReportFileBytes. BuildReportPieces fills a fixed set
 * of pieces that BuildReportPage joins in order. ComparisonTableHtml serves both the results page
 * and BuildComparisonReportPage.
 */
#include "output/report_page.h"

#include <cmath>
#include <cstdio>

#include "base/file_io.h"
#include "translation/codepage.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
std::size_t SequenceLength(unsigned char lead) {
    // ASCII is one byte; lead bits 110, 1110 and 11110 start 2, 3 and 4 bytes; continuation bytes
    // (10xxxxxx) and 0xF8 and above give 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code point of a well-formed sequence, or nullopt.
std::optional<char32_t> DecodeSequence(std::string_view seq) {
    const auto lead = static_cast<unsigned char>(seq[0]);
    // The lead keeps 5, 4 or 3 payload bits by length, then each continuation adds 6: C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = seq.size() == 2 ? (lead & 0x1F) : seq.size() == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t i = 1; i < seq.size(); ++i) {
        const auto c = static_cast<unsigned char>(seq[i]);
        // A byte not of the form 10xxxxxx makes the whole sequence malformed.
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

// The character reference of an ASCII character the page must not hold as it is, or nullptr.
const char* AsciiReference(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        // Carriage return and line feed become references as well, so no raw line break from a
        // value reaches the page.
        case '\r':
            return "&#13;";
        case '\n':
            return "&#10;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string UnitListText(int unit) { return PowerUnitName(unit); }

// Walks the text one character at a time: ASCII goes through AsciiReference, and a complete
// multi-byte sequence is kept as its bytes when the code page conversion maps it. Otherwise the
// sequence becomes a decimal reference: one that decodes to 0x4E2D and converts to "?" is written
// as &#20013;.
std::string EscapeHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            const char* reference = AsciiReference(static_cast<char>(c));
            if (reference != nullptr) {
                out += reference;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(c);
        if (length == 0 || i + length > utf8.size()) {
            out += static_cast<char>(c);  // malformed: the code page conversion makes it "?"
            ++i;
            continue;
        }
        const std::string_view seq = utf8.substr(i, length);
        const auto cp = DecodeSequence(seq);
        // A sequence with a bad continuation byte has no code point and is copied unchanged, to be
        // replaced at conversion.
        if (cp && Utf8ToCp1250(seq) == "?") {
            out += "&#" + std::to_string(static_cast<std::uint32_t>(*cp)) + ";";
        } else {
            out += seq;
        }
        i += length;
    }
    return out;
}

// Keeps ASCII letters, digits, '-', '.', '_', '~' and '/' and percent-encodes every other byte in
// upper-case hex, one escape per byte. A space becomes %20, a backslash %5C, and the two bytes of
// é become %C3%A9.
std::string EncodeUrlPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// Rounds in double precision to 0, 1 or 2 decimals and splits the digits at the separator:
// 3.14159f with 2 decimals scales to 314 and gives "3.14" with '.'.
std::string FormatFixed(float value, int decimals, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    // A single-precision value times 10 or 100 is exact in double precision, so the rounding
    // sees the value's true distance from a half.
    const double scale = decimals == 2 ? 100.0 : decimals == 1 ? 10.0 : 1.0;
    // nearbyint follows the current rounding mode. In the default mode ties go to the even
    // neighbour, so 0.125f with 2 decimals gives 12.5, then 12, then "0.12".
    const double scaled = std::nearbyint(static_cast<double>(value) * scale);
    // Large enough for any float magnitude times 100 printed without an exponent, about 41 digits.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(scaled));
    std::string whole = digits;
    // Pads so that at least one digit stands before the separator: 0.05f with 2 decimals scales to
    // 5, is padded to "005" and gives "0.05".
    if (whole.size() <= static_cast<std::size_t>(decimals))
        whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
    // The sign comes from the rounded value, so -0.004f with 2 decimals rounds to -0 and prints
    // "0.00" without a minus.
    std::string text = scaled < 0 ? "-" : "";
    text += whole.substr(0, whole.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        text += decimalSeparator;
        text += whole.substr(whole.size() - static_cast<std::size_t>(decimals));
    }
    return text;
}

std::vector<ResultRow> ListedRows(const WorkingState& state) {
    std::vector<ResultRow> listed;
    const std::vector<ResultRow> rows = ResultRows(state);
    // Every fifth row from the first: of 12 rows, indices 0, 5 and 10 are listed.
    for (std::size_t i = 0; i < rows.size(); i += 5) listed.push_back(rows[i]);
    return listed;
}

std::vector<std::string> BuildReportPieces(const WorkingState& state, const ReportInputs& inputs,
                                           Trans& trans) {
    // Labels are escaped after translation, so markup characters in a translation appear as text.
    auto T = [&trans](std::string_view text) { return EscapeHtml(trans.TranslateText(text)); };
    const VehicleInputs& v = inputs.vehicle;
    const char sep = inputs.decimalSeparator;
    // Pieces 0 to 19 are filled below; piece 18 stays empty when there are no rows to list.
    std::vector<std::string> p(kReportPieceCount);

    p[0] =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><META "
        "http-equiv=Content-Type content=\"text/html; charset=windows-1250\"></HEAD><BODY>";
    p[1] = "<font face=tahoma size=2><fieldset><legend>[ <b>Torqvista ";
    p[2] = std::to_string(inputs.version.major) + "." + std::to_string(inputs.version.minor) + "." +
           std::to_string(inputs.version.revision);
    p[3] = "</b> - " + T("výsledky testu") + " ]</legend>";
    p[4] = "<center>" + T("Soubor: ") + EscapeHtml(state.RecordingPath) + "</center><br>";
    // The correction line is added only for a non-empty label.
    if (!inputs.correctionLabel.empty())
        p[4] += "<center>" + EscapeHtml(inputs.correctionLabel) + "</center><br>";
    p[5] = "<table width=100%><tr><td width=100%><table>";
    p[6] = "<tr><td>" + T("Maximální výkon") + " :</td><td align=right>" +
           std::to_string(state.MaxPower) + EscapeHtml(inputs.unitText) + "</td><td>" + T("při") +
           "</td><td align=right>" + std::to_string(state.MaxPowerRpm) + T(" otáčkách") +
           "</td></tr>";
    p[7] = "<tr><td>" + T("Maximální moment") + " :</td><td align=right>" +
           std::to_string(state.MaxTorque) + "Nm</td><td>" + T("při") + "</td><td align=right>" +
           std::to_string(state.MaxTorqueRpm) + T(" otáčkách") + "</td></tr>";
    p[8] = "</table><table>";
    p[9] = "<tr><td>" + T("Stálý převod:") + "</td><td>" + EscapeHtml(v.finalDrive) + "</td></tr>";
    p[10] = "<tr><td>" + T("Převod stupně:") + "</td><td>" + EscapeHtml(v.gear) + "</td></tr>";
    p[11] = "<tr><td>" + T("Rozměr kola:") + "</td><td>" + EscapeHtml(v.rim) + "x" +
            EscapeHtml(v.tyreWidth) + "/" + EscapeHtml(v.tyreProfile) + "</td></tr>";
    p[12] = "<tr><td>" + T("Váha vozu v kg:") + "</td><td>" + EscapeHtml(v.mass) + "</td></tr>";
    p[13] =
        "<tr><td><br>" + T("Vytištěno:") + "</td><td><br>" + EscapeHtml(inputs.date) + "</td></tr>";
    p[14] = "</table>";
    // The image is the bitmap named beside the recording, with its path URL-encoded for the src
    // attribute.
    p[15] = "</td><td><img src='" + EncodeUrlPath(ReportBitmapPath(state.RecordingPath)) +
            "' border=1></td></tr>";
    p[16] = "<tr><td colspan=2><fieldset><legend>[ " + T("Výstup hodnot") + " ]</legend>";
    p[17] = "<table width=100% border=0><tr><th>" + T("Čas") + "</th><th>" + T("Otáčky") +
            "</th><th>" + T("Výkon") + "</th><th>" + T("Moment") + "</th></tr>";
    for (const ResultRow& row : ListedRows(state)) {
        p[18] += "<tr><td align=center>" + FormatFixed(row.time, 2, sep) +
                 "</td><td align=center>" + FormatFixed(row.rpm, 1, sep) +
                 "</td><td align=center>" + FormatFixed(row.power, 1, sep) +
                 "</td><td align=center>" + FormatFixed(row.torque, 1, sep) + "</td></tr>";
    }
    p[19] = "</table></td></tr>";
    // The comparison table is appended to the last piece only when runs are being compared.
    if (!inputs.comparison.empty())
        p[19] += "<tr><td colspan=2>" +
                 ComparisonTableHtml(inputs.comparison, inputs.unitText, trans) + "</td></tr>";
    return p;
}

namespace {

// Empty when there is no difference. A positive one gets "+", a negative one already carries "-"
// from to_string, and 0 prints "0".
std::string SignedText(std::optional<int> difference) {
    if (!difference) return "";
    return (*difference > 0 ? "+" : "") + std::to_string(*difference);
}

}  // namespace

std::string ComparisonTableHtml(const std::vector<MaximaRow>& rows, const std::string& unitText,
                                Trans& trans) {
    // No rows give no table, so the comparison page then holds only its chart and the date.
    if (rows.empty()) return {};
    auto T = [&trans](std::string_view text) { return EscapeHtml(trans.TranslateText(text)); };
    const std::string unit = EscapeHtml(unitText);
    std::string html = "<fieldset><legend>[ " + T("Porovnání jízd") +
                       " ]</legend><table width=100% border=0><tr><th>" + T("Jízda") + "</th><th>" +
                       T("Maximální výkon") + "</th><th>" + T("Rozdíl") + "</th><th>" +
                       T("Maximální moment") + "</th><th>" + T("Rozdíl") + "</th></tr>";
    for (const MaximaRow& row : rows) {
        html += "<tr><td>" + EscapeHtml(row.name) + "</td><td align=center>" +
                std::to_string(row.maxPower.value) + unit + " " + T("při") + " " +
                std::to_string(row.maxPower.rpm) + T(" otáčkách") + "</td><td align=center>" +
                SignedText(row.powerDifference) + "</td><td align=center>" +
                std::to_string(row.maxTorque.value) + "Nm " + T("při") + " " +
                std::to_string(row.maxTorque.rpm) + T(" otáčkách") + "</td><td align=center>" +
                SignedText(row.torqueDifference) + "</td></tr>";
    }
    return html + "</table></fieldset>";
}

std::string BuildComparisonReportPage(const std::vector<MaximaRow>& rows,
                                      const std::string& unitText, const std::string& chartPath,
                                      const ProgramVersion& version, const std::string& date,
                                      Trans& trans) {
    auto T = [&trans](std::string_view text) { return EscapeHtml(trans.TranslateText(text)); };
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><META "
           "http-equiv=Content-Type content=\"text/html; charset=windows-1250\"></HEAD><BODY>"
           "<font face=tahoma size=2><fieldset><legend>[ <b>Torqvista " +
           std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision) + "</b> - " + T("Porovnání jízd") +
           " ]</legend><center><img src='" + EncodeUrlPath(chartPath) + "' border=1></center><br>" +
           ComparisonTableHtml(rows, unitText, trans) + "<br>" + T("Vytištěno:") + " " +
           EscapeHtml(date) + "</fieldset></font></BODY></HTML>";
}

std::string BuildReportPage(const WorkingState& state, const ReportInputs& inputs, Trans& trans) {
    std::string page;
    for (const std::string& piece : BuildReportPieces(state, inputs, trans)) page += piece;
    return page;
}

std::string ReportHtmlPath(std::string_view recordingPathUtf8) {
    // The page and its bitmap are named after the full recording path: "run.wav" gives
    // "run.wav_report.html".
    return std::string(recordingPathUtf8) + "_report.html";
}

std::string ReportBitmapPath(std::string_view recordingPathUtf8) {
    return std::string(recordingPathUtf8) + "_report.bmp";
}

// Converts the whole page to windows-1250, the charset its META tag declares, and ends it with
// CRLF.
std::string ReportFileBytes(std::string_view pageUtf8) { return Utf8ToCp1250(pageUtf8) + "\r\n"; }

std::optional<FileError> WriteReportPage(const std::filesystem::path& path,
                                         std::string_view pageUtf8) {
    return WriteFileAtomically(path, ReportFileBytes(pageUtf8));
}

}  // namespace torqvista
