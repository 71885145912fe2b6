#pragma once
// The program's built-in Czech texts in one place, so that the translation files can be checked
// against them. Every text a window or command shows through TranslateForm or TranslateText is
// listed as translated; the texts the program shows as they stand in every language are listed
// apart, and the translation files must hold no entry for them.

#include <span>
#include <string_view>

namespace torqvista {

struct CatalogueText {
    std::string_view text;   // exactly as the program shows it, blanks included
    std::string_view where;  // the window, control or command that shows it
};

// Texts that follow the interface language (captions, tool tips, menu items, progress captions,
// validation messages, report texts, grid column captions, maximum labels). Each text once.
std::span<const CatalogueText> TranslatedTexts();

// Texts shown untranslated: the loader's messages, the too-few-pulses message, the grid's own
// message and popup menu, the file dialog's texts, and the captions kept as they are on purpose
// (the language menu names each language in its own tongue; "OK" and the maker's byline read
// the same everywhere).
std::span<const CatalogueText> UntranslatedTexts();

}  // namespace torqvista
