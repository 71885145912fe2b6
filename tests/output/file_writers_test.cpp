// Every file writer goes through one write path; these cases run against each of them: the
// sample buffer, JSON and simulated recordings (written as plain bytes), the data file, the report
// page, the DIG file and the digitised WAV file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "base/file_io.h"
#include "output/data_export.h"
#include "output/report_page.h"
#include "power/power_computation.h"
#include "recordings/dig_writer.h"
#include "recordings/digi_wav_writer.h"
#include "recordings/series_fixture.h"
#include "support/temp_dir.h"
#include "translation/trans.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Writer {
    std::string name;
    std::function<std::optional<std::string>(const fs::path&)> write;
    std::string expected;  // the content a successful write leaves
};

// The writers with their inputs, kept alive for the test's duration.
class AllWriters {
  public:
    AllWriters(const AllWriters&) = delete;
    AllWriters& operator=(const AllWriters&) = delete;
    AllWriters() {
        for (int i = 0; i <= 100; ++i) {
            state_.CurveTime.push_back(1.0f + 0.05f * static_cast<float>(i));
            state_.CurveRpm.push_back(3000.0f + 30.0f * static_cast<float>(i));
        }
        state_.CurveLast = 100;
        ComputePower(state_, VehicleInputs{});
        std::string dig, digiWav;
        EXPECT_FALSE(BuildDigBytes(series_.view(), dig));
        EXPECT_FALSE(BuildDigiWavBytes(series_.view(), digiWav));
        const std::string plain(3000, 'b');
        const std::string streamed = "LEN:" + std::string(2996, 's');
        Trans trans("");
        trans.Language = "CZ";
        page_ = BuildReportPage(state_, ReportInputs{}, trans);
        writers_ = {
            {"bytes", [plain](const fs::path& p) { return WriteFileAtomically(p, plain); }, plain},
            // In pieces, with a length field at the start written last, as a WAV header is.
            {"streamed",
             [streamed](const fs::path& p) {
                 return WriteStreamAtomically(p, [&](OutputSink& sink) {
                     const std::string_view all = streamed;
                     return sink.Append("????") && sink.Append(all.substr(4, 1000)) &&
                            sink.Append(all.substr(1004)) && sink.Overwrite(0, all.substr(0, 4));
                 });
             },
             streamed},
            {"data file", [this](const fs::path& p) { return WriteDataFile(p, state_, '.'); },
             BuildDataFileText(state_, '.')},
            {"report page", [this](const fs::path& p) { return WriteReportPage(p, page_); },
             ReportFileBytes(page_)},
            {"DIG", [this](const fs::path& p) { return WriteDigFile(p, series_.view()); }, dig},
            {"digitised WAV",
             [this](const fs::path& p) { return WriteDigiWavFile(p, series_.view()); }, digiWav},
        };
    }
    const std::vector<Writer>& get() const { return writers_; }

  private:
    WorkingState state_;
    std::string page_;
    test::Series series_ = test::MakeSeries(std::vector<float>(2000, 3000.0f), 30, {0, 7620, 7620});
    std::vector<Writer> writers_;
};

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

mode_t Umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

TEST(FileWriters, ReplaceTheOldFileKeepingItsModeAndLeaveNothingBehind) {
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        const auto target = dir / "out";
        test::WriteBytes(target, {'o', 'l', 'd'});
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(w.write(target));
        EXPECT_EQ(test::ReadText(target), w.expected);
        EXPECT_EQ(ModeOf(target) & 07777, 0600u);
        EXPECT_EQ(test::FolderEntries(dir.path()), 1u);

        // A new file gets the usual mode of new files; a name of 255 bytes works.
        const auto fresh = dir / (std::string(251, 'n') + ".out");
        EXPECT_FALSE(w.write(fresh));
        EXPECT_EQ(test::ReadText(fresh), w.expected);
        EXPECT_EQ(ModeOf(fresh) & 07777, 0666u & ~Umask());
        EXPECT_EQ(test::FolderEntries(dir.path()), 2u);
    }
}

TEST(FileWriters, FollowSymlinksAndKeepHardLinks) {
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        fs::create_directory(dir / "real");
        test::WriteBytes(dir / "real" / "target", {'o', 'l', 'd'});
        fs::create_symlink(fs::path("real") / "target", dir / "link");
        EXPECT_FALSE(w.write(dir / "link"));
        EXPECT_TRUE(fs::is_symlink(dir / "link"));
        EXPECT_EQ(test::ReadText(dir / "real" / "target"), w.expected);
        EXPECT_EQ(test::FolderEntries(dir / "real"), 1u);

        // A link to a file not there yet creates that file.
        fs::create_symlink(fs::path("real") / "later", dir / "dangling");
        EXPECT_FALSE(w.write(dir / "dangling"));
        EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
        EXPECT_EQ(test::ReadText(dir / "real" / "later"), w.expected);

        // Both names of a hard-linked file see the new content.
        test::WriteBytes(dir / "first", {'o', 'l', 'd'});
        fs::create_hard_link(dir / "first", dir / "second");
        EXPECT_FALSE(w.write(dir / "first"));
        EXPECT_EQ(test::ReadText(dir / "second"), w.expected);
        EXPECT_EQ(fs::hard_link_count(dir / "first"), 2u);
    }
}

TEST(FileWriters, WriteIntoAFifoWithoutReplacingIt) {
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        const auto fifo = dir / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        // Opened without waiting for a writer, read until the whole content is there or ten
        // seconds have passed, so a writer that replaces the FIFO cannot hang the test.
        const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(in, 0);
        std::thread reader([&] {
            char chunk[65536];
            for (int waited = 0; received.size() < w.expected.size() && waited < 10000;) {
                const ssize_t n = ::read(in, chunk, sizeof chunk);
                if (n > 0) {
                    received.append(chunk, static_cast<std::size_t>(n));
                } else {
                    ::usleep(1000);
                    ++waited;
                }
            }
        });
        EXPECT_FALSE(w.write(fifo));
        reader.join();
        ::close(in);
        EXPECT_EQ(received, w.expected);
        EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    }
}

// A folder that takes no new file: without write permission, or for root (who may write
// anyway) one marked immutable. Cleared again however the test ends.
class ClosedFolder {
  public:
    explicit ClosedFolder(const fs::path& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            closed_ = true;
            return;
        }
        closed_ = SetImmutable(true);
    }
    ~ClosedFolder() {
        if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_all);
        } else if (closed_) {
            SetImmutable(false);
        }
    }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;
    bool closed() const { return closed_; }

  private:
    bool SetImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    fs::path folder_;
    bool closed_ = false;
};

TEST(FileWriters, WriteInPlaceWhereTheFolderTakesNoNewFile) {
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        fs::create_directory(dir / "closed");
        test::WriteBytes(dir / "closed" / "file", {'o', 'l', 'd'});
        std::optional<std::string> error;
        {
            const ClosedFolder closed(dir / "closed");
            if (!closed.closed()) GTEST_SKIP() << "this file system cannot close a folder to root";
            error = w.write(dir / "closed" / "file");
        }
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(test::ReadText(dir / "closed" / "file"), w.expected);
        EXPECT_EQ(test::FolderEntries(dir / "closed"), 1u);
    }
}

TEST(FileWriters, WriteIntoACharacterDeviceWithoutReplacingIt) {
    TempDir dir;
    const auto device = dir / "null";
    // A node of the null device needs root; CI runs as root.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot create a device node here (needs root)";
    }
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        SCOPED_TRACE(w.name);
        EXPECT_FALSE(w.write(device));
        EXPECT_TRUE(S_ISCHR(ModeOf(device)));
        EXPECT_EQ(test::FolderEntries(dir.path()), 1u);
    }
}

TEST(FileWriters, FailuresKeepTheOldFileNameItAndTheReasonAndLeaveNothingBehind) {
    struct Case {
        std::string what;
        std::function<fs::path(const TempDir&)> prepare;  // returns the target
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a folder in the target's place",
         [](const TempDir& d) {
             fs::create_directory(d / "taken");
             test::WriteBytes(d / "taken" / "inside", {'o', 'l', 'd'});
             return d / "taken";
         },
         "Is a directory"},
        {"a name ending in a slash",
         [](const TempDir& d) {
             fs::create_directory(d / "adir");
             test::WriteBytes(d / "adir" / "inside", {'o', 'l', 'd'});
             return fs::path((d / "adir").string() + "/");
         },
         "Is a directory"},
        {"a missing folder", [](const TempDir& d) { return d / "missing" / "out"; },
         "No such file or directory"},
        {"a regular file where a folder should be",
         [](const TempDir& d) {
             test::WriteBytes(d / "plain", {'o', 'l', 'd'});
             return d / "plain" / "out";
         },
         "Not a directory"},
        {"a read-only file",
         [](const TempDir& d) {
             test::WriteBytes(d / "locked", {'o', 'l', 'd'});
             fs::permissions(d / "locked", fs::perms::owner_read);
             return d / "locked";
         },
         "jen pro čtení"},  // the program's own reason, in its built-in Czech
    };
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(w.name + ": " + c.what);
            TempDir dir;
            const fs::path target = c.prepare(dir);
            std::vector<std::pair<fs::path, std::string>> before;
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                before.emplace_back(e.path(), e.is_regular_file() ? test::ReadText(e.path()) : "");
            const auto error = w.write(target);
            ASSERT_TRUE(error);
            EXPECT_NE(error->find(target.string()), std::string::npos) << *error;
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
            std::vector<std::pair<fs::path, std::string>> after;
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                after.emplace_back(e.path(), e.is_regular_file() ? test::ReadText(e.path()) : "");
            EXPECT_EQ(after, before);
        }
    }
}

// Runs a write in a child process limited to files of 1000 bytes, so the write fails half-way
// whatever the user's rights. With SIGXFSZ ignored the write fails with EFBIG and reports it
// (the child exits 0 when the message names the file); otherwise the signal kills the child in
// the middle of the write. Returns the child's wait status.
int WriteUnderSizeLimit(const Writer& w, const fs::path& target, bool ignoreSignal) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
        const auto error = w.write(target);
        const bool named = error && error->find(target.string()) != std::string::npos &&
                           error->find("File too large") != std::string::npos;
        ::_exit(named ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(FileWriters, AFileSizeLimitHalfWayKeepsTheOldFileAndLeavesNothingBehind) {
    const AllWriters writers;
    for (const Writer& w : writers.get()) {
        ASSERT_GT(w.expected.size(), 1000u) << w.name;
        for (const bool ignoreSignal : {true, false}) {
            for (const bool hardLinked : {false, true}) {
                SCOPED_TRACE(w.name + (ignoreSignal ? ", EFBIG" : ", SIGXFSZ") +
                             (hardLinked ? ", hard-linked" : ""));
                TempDir dir;
                const auto target = dir / "out";
                test::WriteBytes(target, {'o', 'l', 'd'});
                if (hardLinked) fs::create_hard_link(target, dir / "other");
                const int status = WriteUnderSizeLimit(w, target, ignoreSignal);
                if (ignoreSignal) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                } else {
                    EXPECT_TRUE(WIFSIGNALED(status)) << status;
                }
                // Killed in the middle of an in-place write nothing can put the old content
                // back; every other case keeps it.
                if (ignoreSignal || !hardLinked) {
                    EXPECT_EQ(test::ReadText(target), "old");
                }
                EXPECT_EQ(test::FolderEntries(dir.path()), hardLinked ? 2u : 1u);
            }
        }
    }
}

}  // namespace
}  // namespace torqvista
