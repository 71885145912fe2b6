#include "cli/commands.h"

namespace torqvista::cli {

// Each command registers itself from its own file.
void AddBufferCommand(CLI::App& app, int& exitCode);  // buffer_command.cpp

void AddCommands(CLI::App& app, int& exitCode) { AddBufferCommand(app, exitCode); }

}  // namespace torqvista::cli
