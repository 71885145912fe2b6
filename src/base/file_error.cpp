/*
 * Fills numbered placeholders in message texts and builds FileError values. The string base of a
 * FileError holds the filled Czech text, while the unfilled message, the file and the reason are
 * kept so that Text can translate and refill them later.
 */
#include "base/file_error.h"

#include <ostream>

namespace torqvista {
namespace {

std::string Translated(const TextTranslator& translate, std::string_view text) {
    return translate ? translate(text) : std::string(text);
}

}  // namespace

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For "%1 and %3" with values {"a"}, the result is "a and %3"; an inserted value is never
        // scanned again.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string MessageText::Text(const TextTranslator& translate) const {
    return FillPlaceholders(Translated(translate, text), values);
}

std::ostream& operator<<(std::ostream& out, const MessageText& message) {
    return out << message.Text();
}

FileError::FileError(std::string_view message, std::string file, std::string systemReason)
    : std::string(FillPlaceholders(message, {file, systemReason})),
      message_(message),
      file_(std::move(file)),
      systemReason_(std::move(systemReason)) {}

FileError::FileError(std::string_view message, std::string file, MessageText reason)
    : std::string(FillPlaceholders(message, {file, reason.Text()})),
      message_(message),
      file_(std::move(file)),
      ownReason_(std::move(reason)),
      ownReasonGiven_(true) {}

std::string FileError::Text(const TextTranslator& translate) const {
    // An empty message marks the plain-text constructor, whose text is returned without
    // translation.
    if (message_.empty()) return *this;
    // Only the program's own reason is translated; the system's reason is filled in exactly as it
    // was given.
    const std::string reason = ownReasonGiven_ ? ownReason_.Text(translate) : systemReason_;
    return FillPlaceholders(Translated(translate, message_), {file_, reason});
}

}  // namespace torqvista
