/*
 * Returns an Error's text: translated messages and file errors go through the translator, and
 * untranslated text is returned unchanged.
 */
#include "base/result.h"

namespace torqvista {

std::string Error::Text(const TextTranslator& translate) const {
    if (const auto* message = std::get_if<MessageText>(&what_)) return message->Text(translate);
    if (const auto* error = std::get_if<FileError>(&what_)) return error->Text(translate);
    return std::get<Untranslated>(what_).text;
}

}  // namespace torqvista
