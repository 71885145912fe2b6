// torqvista-cli: the measurement core without windows. Each command lives in its own file and
// registers itself here.

#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Torqvista command-line tool: the measurement core without windows"};
    app.require_subcommand(1);
    int exitCode = 0;
    torqvista::cli::AddCommands(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : torqvista::cli::kExitUsage;
    }
    return exitCode;
}
