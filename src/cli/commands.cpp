#include "cli/commands.h"

namespace torqvista::cli {

// Each command registers itself from its own file.
void AddBufferCommand(CLI::App& app, int& exitCode);    // buffer_command.cpp
void AddAnalyseCommand(CLI::App& app, int& exitCode);   // analyse_command.cpp
void AddSimulateCommand(CLI::App& app, int& exitCode);  // simulate_command.cpp

void AddCommands(CLI::App& app, int& exitCode) {
    AddBufferCommand(app, exitCode);
    AddAnalyseCommand(app, exitCode);
    AddSimulateCommand(app, exitCode);
}

}  // namespace torqvista::cli
