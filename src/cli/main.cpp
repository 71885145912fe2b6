// torqvista-cli: the measurement core without windows. Each command lives in its own file and
// registers itself here.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/commands.h"

int main(int argc, char** argv) {
    torqvista::cli::GuardStandardStreams();
    // A file-size limit then fails the write with a message instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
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
    } catch (const std::bad_alloc&) {
        std::fputs("torqvista-cli: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torqvista-cli: %s\n", e.what());
    } catch (...) {
        std::fputs("torqvista-cli: unexpected failure\n", stderr);
    }
    return torqvista::cli::kExitFailure;
}
