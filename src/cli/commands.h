#pragma once

#include <CLI/CLI.hpp>

namespace torqvista::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRejected = 1;  // the recording was rejected or the analysis refused
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;  // a file could not be read or written

// Adds every command; a command's callback stores its exit status in exitCode.
void AddCommands(CLI::App& app, int& exitCode);

}  // namespace torqvista::cli
