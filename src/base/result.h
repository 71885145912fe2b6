#pragma once
// Operations that can fail return a Result: their value, or the Error the user is told of. The
// core returns it, the window shows it in a message box and the tool prints it, both through the
// same translation, so they say the same thing.

#include <string>
#include <utility>
#include <variant>

#include "base/file_error.h"

namespace torqvista {

class Error {
  public:
    // One of the program's Czech messages (with its values), translated when shown.
    Error(MessageText message) : what_(std::move(message)) {}
    // A file that could not be read or written, with the system's reason.
    Error(FileError error) : what_(std::move(error)) {}
    // A text shown as it stands in every language (the loader's rejections, the too-few-pulses
    // message).
    static Error AsItStands(std::string text) { return Error(Untranslated{std::move(text)}); }

    // The text in the language of `translate`; Czech without one.
    std::string Text(const TextTranslator& translate = {}) const;

    // The failed file, when it is a file's failure.
    const FileError* file() const { return std::get_if<FileError>(&what_); }

  private:
    struct Untranslated {
        std::string text;
    };
    explicit Error(Untranslated text) : what_(std::move(text)) {}

    std::variant<MessageText, FileError, Untranslated> what_;
};

template <typename T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : value_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(value_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(value_); }
    T& value() { return std::get<T>(value_); }
    const T& operator*() const { return value(); }
    T& operator*() { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<Error>(value_); }

  private:
    std::variant<T, Error> value_;
};

// The result of an operation that gives nothing back when it succeeds.
struct Done {};
using Status = Result<Done>;

}  // namespace torqvista
