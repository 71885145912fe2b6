#include "cli/commands.h"

namespace torqvista::cli {

void AddCommands(CLI::App& app, int& exitCode) {
    (void)app;
    (void)exitCode;
}

}  // namespace torqvista::cli
