#pragma once
// A private PulseAudio server for the recording tests, in a temporary folder of its own: one
// input, "tvtest", a pipe source that records whatever is written into its FIFO. While it lives
// the process's PULSE_SERVER, XDG_RUNTIME_DIR and HOME point at it (so the tool run from the test
// and Qt in the test itself reach it, never a user's server); they are restored at the end. It
// is stopped by its own process id. Each test starts a fresh one: the pipe source reads its FIFO
// only while something records, so data left over would reach the next test.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace torqvista::test {

// The format of the server's input.
struct PulseServerOptions {
    int rate = 44100;
    int channels = 1;
    const char* format = "s16le";
};

class PulseServer {
  public:
    explicit PulseServer(PulseServerOptions options = {}) {
        const std::filesystem::path folder = dir_.path();
        socket_ = (folder / "socket").string();
        fifo_ = (folder / "fifo").string();
        const std::string script = (folder / "server.pa").string();
        {
            std::ofstream out(script);
            out << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_
                << "\nload-module module-pipe-source source_name=tvtest file=" << fifo_
                << " format=" << options.format << " rate=" << options.rate
                << " channels=" << options.channels << "\n";
        }
        for (const char* name : {"PULSE_SERVER", "XDG_RUNTIME_DIR", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("HOME", folder.c_str(), 1);

        const std::string log = (folder / "server.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "-F",
                                         script,
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--realtime=no",
                                         "--high-priority=no",
                                         "--log-target=stderr"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once the pipe source, loaded after the socket, has made its FIFO.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && !std::filesystem::exists(fifo_) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ready_ = pid_ > 0 && std::filesystem::exists(fifo_) && std::filesystem::exists(socket_);
    }

    ~PulseServer() {
        Stop();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::string log() const {
        const auto bytes = ReadBytes(dir_ / "server.log");
        return {bytes.begin(), bytes.end()};
    }

    // Writes `bytes` into the input from a thread of its own, which gives up after `limit`
    // (nobody records, the server stopped). Feeds follow each other in order.
    void Feed(std::vector<std::uint8_t> bytes,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        WaitFed();
        feeder_ = std::thread([this, bytes = std::move(bytes), limit] {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            int fd = -1;
            while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
                fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::size_t at = 0;
            while (fd >= 0 && at < bytes.size() && std::chrono::steady_clock::now() < deadline) {
                const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
                if (n > 0) {
                    at += static_cast<std::size_t>(n);
                } else {
                    pollfd room{fd, POLLOUT, 0};
                    ::poll(&room, 1, 20);
                }
            }
            fed_ += at;
            if (fd >= 0) ::close(fd);
        });
    }
    void WaitFed() {
        if (feeder_.joinable()) feeder_.join();
    }
    std::size_t fed() const { return fed_; }

    // Stops the server by its process id (at once: a server that goes away mid-recording).
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        WaitFed();
    }

  private:
    TempDir dir_;
    std::string socket_, fifo_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::thread feeder_;
    std::atomic<std::size_t> fed_{0};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace torqvista::test
