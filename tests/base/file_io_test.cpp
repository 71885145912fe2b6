#include "base/file_io.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace torqvista
