#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::RunCli;
using test::TempDir;

// Runs the tool with standard error on a pseudo-terminal; returns what the terminal received.
std::string RunOnTerminal(const std::vector<std::string>& args, int& status) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, slave.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> all = {TORQVISTA_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Read while it runs: a terminal holds only a few kilobytes. The read ends with an error
    // once the tool has exited and the terminal's other side is closed.
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    ::close(master);
    return received;
}

TEST(TerminalProgress, BarsOnATerminalOnlyAndNothingInAPipe) {
    TempDir dir;
    const std::string card = (dir / "card.wav").string();
    const std::string plain = (dir / "plain.wav").string();
    ASSERT_EQ(RunCli({"simulate", card, "--rate", "48000", "--format", "pcm24"}).status, 0);

    int status = -1;
    const std::string bar = RunOnTerminal({"convert", card, plain}, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(bar.find("\rconverting ["), std::string::npos) << bar;
    EXPECT_NE(bar.find("] 100%"), std::string::npos) << bar;

    const std::string bars = RunOnTerminal({"analyse", plain}, status);
    EXPECT_EQ(status, 0);
    for (const char* label : {"\rreading [", "\rdetecting pulses [", "\rchecking outliers ["})
        EXPECT_NE(bars.find(label), std::string::npos) << label << bars;

    // Not a terminal: standard error stays empty.
    const auto piped = RunCli({"convert", card, plain});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(RunCli({"analyse", plain}).err, "");
}

}  // namespace
}  // namespace torqvista
