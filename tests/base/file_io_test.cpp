/*
 * Tests the file helpers from base/file_io.h: reading a whole file with an error that names it,
 * atomic writes of a whole string or of streamed output, and the refusal of output paths that
 * clash with an input or with each other. The atomic writers are put under stress from threads
 * writing one file through two hard-linked names, from a child process killed by SIGTERM at
 * several delays, and from a stream callback that throws. After each of these the target must hold
 * either the old content or one whole new content, and the folder must hold no extra entry. Each
 * test works inside its own TempDir.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

TEST(FileIo, ReadsWholeFilesAndNamesTheFileOnFailure) {
    TempDir dir;
    // The name holds spaces and a non-ASCII letter, so the read is also checked on such paths.
    test::WriteBytes(dir / "a b č.bin", {1, 2, 3});
    const auto ok = ReadWholeFile(dir / "a b č.bin");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    // A missing file must fail, and the error text must carry the file's name so a user can tell
    // which file failed.
    const auto missing = ReadWholeFile(dir / "missing.wav");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);

    // A folder passed as the file must fail rather than read as empty bytes.
    const auto folder = ReadWholeFile(dir.path());
    EXPECT_FALSE(folder.ok());
}

// Writers of one hard-linked file, through either of its names, take turns: each leaves the
// whole of its content, never a mix of two (the content of unequal length shows one writer's
// end after another's beginning).
TEST(FileIo, ConcurrentWritersOfAHardLinkedFileLeaveOneWholeContent) {
    TempDir dir;
    const auto first = dir / "out.dat";
    const auto second = dir / "also.dat";
    test::WriteBytes(first, {'o', 'l', 'd'});
    std::filesystem::create_hard_link(first, second);
    constexpr int kWriters = 4;
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w)
        contents.emplace_back(static_cast<std::size_t>(64 << 10) * (kWriters - w), 'a' + w);
    for (int round = 0; round < 50; ++round) {
        // The barrier releases all four writers of a round together, so their writes overlap.
        std::barrier start(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                // Even writers use the first name and odd writers the second, so both names of the
                // link are written at once. The check expects a false value back from each write.
                EXPECT_FALSE(WriteFileAtomically(w % 2 == 0 ? first : second,
                                                 contents[static_cast<std::size_t>(w)]));
            });
        }
        for (auto& writer : writers) writer.join();
        const auto bytes = ReadBytes(first);
        const std::string now(bytes.begin(), bytes.end());
        bool whole = false;
        // whole turns true only when the file equals one writer's content exactly.
        for (const auto& content : contents) whole = whole || now == content;
        ASSERT_TRUE(whole) << "round " << round << ": " << now.size() << " bytes, starting "
                           << now.front() << ", ending " << now.back();
        // A link count still at 2 shows that both names still reach the same file, so no write
        // replaced one name with a new file.
        ASSERT_EQ(std::filesystem::hard_link_count(first), 2u);
    }
}

// A process ended by SIGTERM while it writes leaves the old or the new file, never a part of one
// or a temporary file, wherever the signal falls.
TEST(FileWriters, TerminationDuringAWriteLeavesTheOldOrTheNewFileAndNothingElse) {
    TempDir dir;
    const auto target = dir / "out";
    // 32 MiB of content makes each write take long enough for the signal to land inside it at some
    // of the delays.
    const std::string content(32 << 20, 'n');
    // The delays of 0, 5, 20 and 60 ms put the signal at different points in the child's writes.
    for (const int delayMs : {0, 5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        test::WriteBytes(target, {'o', 'l', 'd'});
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child writes in an endless loop, so it only ends through the signal and never
            // returns into the test framework.
            for (;;) WriteFileAtomically(target, content);
        }
        ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // WIFSIGNALED confirms that the child was ended by the signal.
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::string now = test::ReadText(target);
        EXPECT_TRUE(now == "old" || now == content) << now.size();
        // A single folder entry means the target is there and no temporary file was left behind.
        EXPECT_EQ(test::FolderEntries(dir.path()), 1u);
    }
}

// A command cancelled while it streams its output (its progress callback throws) leaves the old
// file as it was and nothing else.
TEST(FileWriters, ACancelledStreamedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    // A local exception type lets EXPECT_THROW prove that the callback's exception leaves
    // WriteStreamAtomically as it was thrown.
    struct Cancelled {};
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked" : "replaced");
        TempDir dir;
        const auto target = dir / "out";
        test::WriteBytes(target, {'o', 'l', 'd'});
        // In the hard-linked case the write must keep the link, and the cancelled write must still
        // leave the old content.
        if (hardLinked) fs::create_hard_link(target, dir / "other");
        EXPECT_THROW(WriteStreamAtomically(target,
                                           [](OutputSink& sink) -> bool {
                                               // 100000 bytes are appended before the throw, so the
                                               // cancellation comes after output has already been
                                               // streamed.
                                               sink.Append(std::string(100000, 'n'));
                                               throw Cancelled{};
                                           }),
                     Cancelled);
        EXPECT_EQ(test::ReadText(target), "old");
        // The folder holds the target plus "other" when linked, and the target alone otherwise.
        EXPECT_EQ(test::FolderEntries(dir.path()), hardLinked ? 2u : 1u);
    }
}

TEST(FileWriters, RefuseOutputsThatAreTheInputOrEachOther) {
    TempDir dir;
    test::WriteBytes(dir / "run.wav", {'r', 'u', 'n'});
    fs::create_directory(dir / "sub");
    // The symlink's target is relative, so it resolves to run.wav inside the same folder.
    fs::create_symlink("run.wav", dir / "alias.wav");
    fs::create_hard_link(dir / "run.wav", dir / "hard.wav");
    const fs::path run = dir / "run.wav";
    struct Case {
        std::vector<fs::path> outputs;
        std::vector<std::string> named;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {{dir / "a.json", dir / "b.dat"}, {}},
        {{run}, {run.string()}},
        {{dir / "sub" / ".." / "run.wav"}, {"sub/../run.wav", run.string()}},
        {{dir / "a.json", dir / "alias.wav"}, {"alias.wav", run.string()}},
        {{dir / "hard.wav"}, {"hard.wav", run.string()}},
        {{dir / "new.dat", dir / "sub" / ".." / "new.dat"}, {"/new.dat", "sub/../new.dat"}},
        {{dir / "x.dat", dir / "x.dat"}, {"x.dat"}},
        {{"/dev/null", "/dev/null"}, {}},  // nothing to destroy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs.back().string());
        const auto refusal = RefuseClashingOutputs({run}, c.outputs);
        // A refusal must happen exactly when names are expected. value_or("") prints the message
        // when the check fails.
        EXPECT_EQ(refusal.has_value(), !c.named.empty()) << refusal.value_or("");
        for (const std::string& name : c.named)
            EXPECT_NE(refusal.value_or("").find(name), std::string::npos) << *refusal;
    }
}

}  // namespace
}  // namespace torqvista
