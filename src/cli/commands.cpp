/*
 * Pieces shared by every command: registration of all subcommands, a guard for the three standard
 * descriptors, writing to standard output with an error text, the load-failure message, and two
 * option parsers. GuardStandardStreams must run before anything opens a file. It also records
 * whether standard output was missing at start, so that WriteStandardOutput reports a failure
 * instead of silently writing into /dev/null.
 */
#include "cli/commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/file_io.h"

namespace torqvista::cli {

// Each command registers itself from its own file.
void AddBufferCommand(CLI::App& app, int& exitCode);    // buffer_command.cpp
void AddAnalyseCommand(CLI::App& app, int& exitCode);   // analyse_command.cpp
void AddSimulateCommand(CLI::App& app, int& exitCode);  // simulate_command.cpp
void AddConvertCommand(CLI::App& app, int& exitCode);   // convert_command.cpp
void AddRecordCommand(CLI::App& app, int& exitCode);    // record_command.cpp
void AddCompareCommand(CLI::App& app, int& exitCode);   // compare_command.cpp

void AddCommands(CLI::App& app, int& exitCode) {
    AddBufferCommand(app, exitCode);
    AddAnalyseCommand(app, exitCode);
    AddSimulateCommand(app, exitCode);
    AddConvertCommand(app, exitCode);
    AddRecordCommand(app, exitCode);
    AddCompareCommand(app, exitCode);
}

namespace {
// Set only by GuardStandardStreams. It stays false when descriptor 1 was open at start.
bool gStdoutClosed = false;
}

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // A descriptor counts as missing only when fcntl fails with EBADF; open descriptors and
        // any other error are left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) gStdoutClosed = true;
        // Standard input gets a read-only /dev/null, standard output and standard error a
        // write-only one.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // Lower descriptors were filled in earlier rounds, so open normally returns fd itself;
        // dup2 covers any other number. If open fails, the descriptor stays closed.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
    // errno is read straight after the failed write, before strerror or anything else can change
    // it.
    const int err = gStdoutClosed ? EBADF : WriteAllToDescriptor(STDOUT_FILENO, text) ? 0 : errno;
    if (err == 0) return std::nullopt;
    return std::string("Cannot write to standard output: ") + std::strerror(err);
}

std::string LoadFailureText(const RecordingLoadResult& loaded, const TextTranslator& translate) {
    if (loaded.status == LoadStatus::kRejected) return loaded.RecordingPath + ": " + loaded.message;
    return loaded.message.Text(translate);
}

std::string RefuseEmptyFileName(std::string& name) {
    return name.empty() ? "a file name is needed" : "";
}

std::optional<double> ReadOptionNumber(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // from_chars does not take a leading '+', so one is dropped: "  +2.5 " becomes "2.5", giving
    // 2.5, while "++1" still fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, text from_chars cannot parse, trailing characters ("3x"), and the
    // infinities and NaN that from_chars would accept ("inf").
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace torqvista::cli
