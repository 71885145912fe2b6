#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.h"
#include "recordings/recording_loader.h"

namespace torqvista::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1;  // the recording was rejected or the analysis refused
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;     // a file could not be read or written
inline constexpr int kExitFailure = 4;  // memory ran out or the program failed otherwise

// Adds every command; a command's callback stores its exit status in exitCode.
void AddCommands(CLI::App& app, int& exitCode);

// Called first in main: a standard stream the program was started without gets /dev/null, so no
// file opened later takes its number; writes meant for a closed standard output still fail.
void GuardStandardStreams();

// Writes to standard output; a message on failure (a full disk, a closed stream ...).
std::optional<std::string> WriteStandardOutput(std::string_view text);

// What the tool says of a recording it could not load: a rejection names the file before the
// loader's own text, which stands as it is; a failure is the error in the language of
// `translate` (Czech without one).
std::string LoadFailureText(const RecordingLoadResult& loaded,
                            const TextTranslator& translate = {});

// Refuses an empty file name: an option given "" is a mistake, not a request for no output.
std::string RefuseEmptyFileName(std::string& name);

// A number option's text, spaces around it allowed; nullopt when it is not a finite number.
std::optional<double> ReadOptionNumber(std::string_view text);

}  // namespace torqvista::cli
