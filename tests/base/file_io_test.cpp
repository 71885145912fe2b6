#include "base/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(FileIo, AtomicWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto target = dir / "out.dat";
    test::WriteBytes(target, {'o', 'l', 'd'});
    EXPECT_FALSE(WriteFileAtomically(target, "new content"));
    const auto bytes = ReadBytes(target);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto target = dir / "out.dat";
    test::WriteBytes(target, {'o', 'l', 'd'});
    // A producer that fails midway must not touch the target.
    const auto error = WriteFileAtomically(target, [](std::string& chunk) {
        chunk = "partial";
        return false;
    });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("out.dat"), std::string::npos);
    EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder that cannot be written gives a message naming the file.
    if (::geteuid() != 0) {
        std::filesystem::permissions(
            dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(WriteFileAtomically(target, "x"));
    }
    EXPECT_TRUE(WriteFileAtomically(dir / "no-such-folder" / "x.dat", "x"));
}

}  // namespace
}  // namespace torqvista
