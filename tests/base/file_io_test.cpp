#include "base/file_io.h"

#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::ReadBytes;
using test::TempDir;

TEST(FileIo, ReadsWholeFilesAndNamesTheFileOnFailure) {
    TempDir dir;
    test::WriteBytes(dir / "a b č.bin", {1, 2, 3});
    const auto ok = ReadWholeFile(dir / "a b č.bin");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    const auto missing = ReadWholeFile(dir / "missing.wav");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);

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
        std::barrier start(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                EXPECT_FALSE(WriteFileAtomically(w % 2 == 0 ? first : second,
                                                 contents[static_cast<std::size_t>(w)]));
            });
        }
        for (auto& writer : writers) writer.join();
        const auto bytes = ReadBytes(first);
        const std::string now(bytes.begin(), bytes.end());
        bool whole = false;
        for (const auto& content : contents) whole = whole || now == content;
        ASSERT_TRUE(whole) << "round " << round << ": " << now.size() << " bytes, starting "
                           << now.front() << ", ending " << now.back();
        ASSERT_EQ(std::filesystem::hard_link_count(first), 2u);
    }
}

}  // namespace
}  // namespace torqvista
