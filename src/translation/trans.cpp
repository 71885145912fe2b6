/*
 * Looks up the program's texts in a translation table. The table file is found in the resource
 * folder with its name matched regardless of case, converted from Windows-1250 and kept in
 * LanguageData for the language it was read for. TranslateForm and TranslateText load that text on
 * first use through LoadLanguageData and pass each Czech text to Translate. Translate builds the
 * key ":>" + text + "=" and takes the value up to Terminator through ReturnParameter, RightPart
 * and LeftPart, which all search with FindNoCase. The free functions give windows and file errors
 * the same translation through a Trans they hold by reference.
 */
#include "translation/trans.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/file_io.h"
#include "translation/codepage.h"
#include "translation/text_search.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

// Returned by ReadFile for a file that is not there, so that it differs from the empty text of an
// unreadable file; OpenFile turns it into an empty text.
constexpr std::string_view kNoFile = "ERROR";

// Equal byte length is checked first; the case forms FindNoCase folds have equal length, so a
// match at offset 0 then covers the whole name. Example: "trans_en.TXT" and "Trans_EN.txt" are
// both 12 bytes and match at 0.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FindNoCase(a, b) == 0;
}

// Looks in the folder of `filename` for an ordinary, not hidden file whose name equals the
// wanted one regardless of case. An exact match is preferred, so that of two names differing
// only in case the result does not depend on the order of the directory listing; otherwise
// the smallest name wins for the same reason. Returns nullopt when the folder cannot be searched.
std::optional<std::optional<fs::path>> FindFileNoCase(const std::string& filename) {
    const fs::path wanted(filename);
    const std::string name = wanted.filename().string();
    fs::path folder = wanted.parent_path();
    if (folder.empty()) folder = ".";
    if (name.empty()) return std::optional<fs::path>{};

    std::error_code ec;
    const bool folderExists = fs::exists(folder, ec);
    if (ec) return std::nullopt;
    if (!folderExists) return std::optional<fs::path>{};

    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::optional<fs::path> best;
    std::string bestName;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // An error while stepping through the listing counts as an unsearchable folder, not as a
        // missing file.
        if (ec) return std::nullopt;
        const std::string entryName = it->path().filename().string();
        if (entryName.empty() || entryName[0] == '.') continue;  // hidden
        if (!SameNameNoCase(entryName, name)) continue;
        std::error_code typeEc;
        // An entry whose type cannot be read is skipped rather than failing the search.
        if (!it->is_regular_file(typeEc) || typeEc) continue;
        if (entryName == name) return std::optional<fs::path>{it->path()};
        if (!best || entryName < bestName) {
            best = it->path();
            bestName = entryName;
        }
    }
    if (ec) return std::nullopt;
    return best;
}

// Only spaces are trimmed; tabs and line breaks stay. Example: "  Open file " gives "Open file"; a
// text of blanks alone gives an empty text.
std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Trans::Trans(std::string resourceFolder) : ResourceFolder(std::move(resourceFolder)) {}

std::string Trans::RightPart(std::string_view WholeString, std::string_view FindString) {
    const std::size_t pos = FindNoCase(WholeString, FindString);
    if (pos == std::string_view::npos) return {};
    return std::string(WholeString.substr(pos + FindString.size()));
}

std::string Trans::LeftPart(std::string_view WholeString, std::string_view FindString) {
    const std::size_t pos = FindNoCase(WholeString, FindString);
    if (pos == std::string_view::npos) return std::string(WholeString);
    return std::string(WholeString.substr(0, pos));
}

std::string Trans::ReturnParameter(std::string_view VariableList, std::string_view VariableName,
                                   std::string_view FieldDelimiter) const {
    // The name may stand anywhere in the list; the value begins after the first "=" from that
    // point on.
    const std::size_t pos = FindNoCase(VariableList, VariableName);
    if (pos == std::string_view::npos) return {};
    const std::string value = RightPart(VariableList.substr(pos), "=");
    const std::string_view delimiter = FieldDelimiter.empty() ? Terminator : FieldDelimiter;
    return TrimBlanks(LeftPart(value, delimiter));
}

// Example: with LD ":>Soubor= File ;:>Konec=Exit;" and CaptionText "soubor", the key ":>soubor="
// is found at 0 ignoring case. The text after its "=" is " File ;:>Konec=Exit;", which is cut at
// ";" and trimmed to "File".
std::string Trans::Translate(std::string_view LD, std::string_view CaptionText) const {
    if (CaptionText.empty()) return {};
    std::string key = ":>";
    key += CaptionText;
    key += '=';
    std::string value = ReturnParameter(LD, key, "");
    // An entry whose translation is empty or only blanks also leaves the Czech text.
    if (value.empty()) return std::string(CaptionText);
    return value;
}

std::string Trans::ReadFile(const std::string& filename) const {
    try {
        // found is empty when the folder cannot be searched, and holds an empty path when no
        // matching file exists.
        const auto found = FindFileNoCase(filename);
        if (!found) return "Invalid resource file path: " + filename;
        if (!*found) return std::string(kNoFile);
        const ReadResult read = ReadWholeFile(**found);
        if (!read.ok()) return {};
        return Cp1250ToUtf8(
            std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    } catch (const std::exception&) {
        // Out of memory on a huge file, or a path the library refuses: the texts stay Czech.
        return {};
    }
}

std::string Trans::OpenFile() const {
    std::string text = ReadFile(ResourceFolder + "Trans_" + Language + ".txt");
    // The folder message is returned as it stands; as LanguageData it holds no entries, and
    // because it is not empty it is not read again for that language.
    if (text == kNoFile) return {};
    return text;
}

void Trans::LoadLanguageData() {
    // Empty data is read again on every call, so a file added later is picked up, at the cost of a
    // folder search for each text while there is none.
    if (!LanguageData.empty() && dataLanguage_ == Language) return;
    LanguageData = OpenFile();
    dataLanguage_ = Language;
}

void Trans::TranslateForm(TranslatableWindow& frm) {
    // Only TranslateForm turns an empty Language into "CZ", and it writes that value back for
    // later calls.
    if (Language.empty()) Language = "CZ";
    if (Language == "CZ") return;
    LoadLanguageData();
    const std::string& table = LanguageData;

    // A window or control that refuses a text keeps its old one; the others go on.
    try {
        frm.SetCaption(Translate(table, frm.Caption()));
    } catch (const std::exception&) {
    }
    const std::size_t count = frm.ControlCount();
    for (std::size_t i = 0; i < count; ++i) {
        try {
            if (const auto caption = frm.ControlCaption(i); caption && !caption->empty()) {
                frm.SetControlCaption(i, Translate(table, *caption));
            }
        } catch (const std::exception&) {
        }
        try {
            if (const auto tip = frm.ControlToolTip(i); tip && !tip->empty()) {
                frm.SetControlToolTip(i, Translate(table, *tip));
            }
        } catch (const std::exception&) {
        }
    }
}

std::string Trans::TranslateText(std::string_view text) {
    if (Language == "CZ") return std::string(text);
    LoadLanguageData();
    return Translate(LanguageData, text);
}

std::string TranslateText(Trans& trans, std::string_view text) { return trans.TranslateText(text); }

// The function keeps a reference to trans, which must outlive it; each call translates into the
// language current at that moment.
TextTranslator Translator(Trans& trans) {
    return [&trans](std::string_view text) { return trans.TranslateText(text); };
}

std::string TranslateError(Trans& trans, const FileError& error) {
    return error.Text(Translator(trans));
}

}  // namespace torqvista
