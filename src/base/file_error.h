#pragma once
// A failed file operation as the user is told of it, in whatever language the window or the tool
// speaks. The value is the message's Czech text, so a caller that shows or checks the text as it
// stands keeps working, and it keeps what a translation needs: the Czech message with %1 for the
// file and %2 for the reason (the key the translation files look it up by), the file, and the
// reason. The reason is either the system's own text, shown as the system gives it, or one of
// the program's Czech texts, translated like the message and filled with its own values.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace torqvista {

// The messages (%1 the file, %2 the reason).
inline constexpr std::string_view kCannotOpenFile = "Soubor \"%1\" nelze otevřít: %2";
inline constexpr std::string_view kCannotReadFile = "Soubor \"%1\" nelze přečíst: %2";
inline constexpr std::string_view kCannotWriteFile = "Soubor \"%1\" nelze zapsat: %2";
inline constexpr std::string_view kNoMemoryForFile = "Pro soubor \"%1\" není dost paměti";
// A printer that did not print (%1 its name).
inline constexpr std::string_view kPrintingFailed = "Tisk na tiskárnu \"%1\" se nezdařil";

// The program's own reasons.
inline constexpr std::string_view kNoFileName = "není zadán název souboru";
inline constexpr std::string_view kFileIsReadOnly = "soubor je jen pro čtení";
inline constexpr std::string_view kContentNotMade = "obsah souboru se nepodařilo vytvořit";
inline constexpr std::string_view kFileBecameShorter = "soubor se během čtení zkrátil";
inline constexpr std::string_view kNotEnoughMemory = "není dost paměti";
inline constexpr std::string_view kEmptyPicture = "obrázek je prázdný";
inline constexpr std::string_view kPictureNotPng = "obrázek nelze uložit ve formátu PNG";
inline constexpr std::string_view kNoTemporaryFolder = "chybí dočasná složka";
inline constexpr std::string_view kPrintingMadeNoFile = "tisk nevytvořil žádný soubor";

// Looks a Czech text up in the current language; none leaves the Czech text.
using TextTranslator = std::function<std::string(std::string_view czech)>;

// One of the program's Czech texts with the values of its placeholders %1, %2, ….
struct MessageText {
    std::string text;
    std::vector<std::string> values;

    // The text in the language of `translate`, filled.
    std::string Text(const TextTranslator& translate = {}) const;
};

// The Czech text, filled.
std::ostream& operator<<(std::ostream& out, const MessageText& message);

// `text` with %1 to %9 replaced by `values` in one pass: a value holding "%2" stays as it is, and
// a placeholder without a value stays too.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values);

class FileError : public std::string {
  public:
    FileError() = default;
    // A text shown as it stands in every language.
    FileError(std::string text) : std::string(std::move(text)) {}
    // `message` with the file and the system's reason.
    FileError(std::string_view message, std::string file, std::string systemReason);
    // `message` with the file and one of the program's reasons.
    FileError(std::string_view message, std::string file, MessageText reason);

    const std::string& file() const { return file_; }

    // The message in the language of `translate` (Czech without one), with the file and the
    // reason filled in after the translation.
    std::string Text(const TextTranslator& translate) const;

  private:
    std::string message_;  // empty for a text shown as it stands
    std::string file_;
    std::string systemReason_;
    MessageText ownReason_;
    bool ownReasonGiven_ = false;
};

}  // namespace torqvista
