#pragma once
// The translation object. The program's texts are Czech; for another interface language each
// text is looked up in the file "Trans_" + code + ".txt" in the program's folder. An entry there
// is ":>" + Czech text + "=" + translation + ";". A text without an entry, a missing or
// unreadable file, or the language "CZ" leaves the Czech text as it is; nothing is ever reported.
//
// Texts are UTF-8 throughout; the files are Windows-1250 and are converted when read.

#include <string>
#include <string_view>

#include "base/file_error.h"
#include "translation/translatable_window.h"

namespace torqvista {

class Trans {
  public:
    // `resourceFolder` is the program's own folder followed by a path separator; the executable
    // passes it in.
    explicit Trans(std::string resourceFolder);

    std::string Language;  // "CZ", "EN", "SK"; empty until the main window sets it
    // The whole text of the current language's translation file; empty when not read yet or when
    // there is none. It always belongs to Language: the next translation after a change of
    // language reads the new file.
    std::string LanguageData;
    std::string ResourceFolder;  // program folder with a trailing separator
    std::string Terminator = ";";

    // Translates a window's caption and each control's caption and tool tip.
    void TranslateForm(TranslatableWindow& frm);

    // The translation of CaptionText found in the table text LD, or CaptionText itself.
    std::string Translate(std::string_view LD, std::string_view CaptionText) const;

    // The value after VariableName in VariableList: from the first occurrence of the name
    // (ignoring case), after the next "=", up to FieldDelimiter (Terminator when empty), with
    // leading and trailing blanks removed. Empty when the name does not occur.
    std::string ReturnParameter(std::string_view VariableList, std::string_view VariableName,
                                std::string_view FieldDelimiter) const;

    // The text after / before the first occurrence of FindString, ignoring case. RightPart is
    // empty when FindString does not occur; LeftPart is then all of WholeString.
    static std::string RightPart(std::string_view WholeString, std::string_view FindString);
    static std::string LeftPart(std::string_view WholeString, std::string_view FindString);

    // A whole file as UTF-8 text. "ERROR" when no ordinary file of that name exists (the name is
    // matched without regard to case); "Invalid resource file path: " + filename when the folder
    // cannot be searched; an empty text when the file cannot be opened or read.
    std::string ReadFile(const std::string& filename) const;

    // The current language's file read with ReadFile, or an empty text when there is none.
    std::string OpenFile() const;

    // Message translation: the text unchanged for "CZ", else its translation.
    std::string TranslateText(std::string_view text);

  private:
    // Makes LanguageData belong to the current language, reading the file when it is empty or
    // was read for another language. A missing file leaves it empty, so it is looked for again
    // at the next translation.
    void LoadLanguageData();

    std::string dataLanguage_;  // the language LanguageData was read for
};

// The module-level message wrapper the windows call before showing a composed text.
std::string TranslateText(Trans& trans, std::string_view text);

// The translation into `trans`'s current language as a function, for messages that fill their
// values in after translating.
TextTranslator Translator(Trans& trans);

// A file error in the current language: its message and any reason of the program's own
// translated, the file and the system's reason filled in as they are.
std::string TranslateError(Trans& trans, const FileError& error);

}  // namespace torqvista
