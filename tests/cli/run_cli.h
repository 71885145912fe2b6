#pragma once
// Runs the built torqvista-cli with the given arguments and collects its exit status, standard
// output and standard error. Standard output may instead go to a given file (such as /dev/full)
// or be closed (an empty name).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace torqvista::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard output goes to a file read back into `out`, or to `stdoutTarget` when given (closed
// when that is empty). `program` is the built tool unless a copy elsewhere is to be run.
inline CliRun RunCli(const std::vector<std::string>& args, const char* stdoutTarget = nullptr,
                     const std::string& program = TORQVISTA_CLI_PATH) {
    TempDir capture;
    const std::string outPath = (capture / "stdout").string();
    const std::string errPath = (capture / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutTarget == nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0644);
    } else if (*stdoutTarget == '\0') {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutTarget, O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0644);

    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    CliRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
            run.status = WEXITSTATUS(wstatus);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto out = ReadBytes(outPath);
    const auto err = ReadBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

}  // namespace torqvista::test
