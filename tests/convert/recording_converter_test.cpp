// The converter as the window's import will call it: from a file to a file with a progress
// callback that may cancel, or from bytes in memory into any sink.

#include "convert/recording_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A simulated run as a 48 kHz 16-bit stereo recording: many read blocks long.
std::vector<std::uint8_t> CardRecording() {
    SimulationOptions options;
    options.sampleRate = 48000;
    const SimulationResult run = SimulateRun(options);
    EXPECT_TRUE(run.ok()) << run.error;
    return run.wav;
}

class RecordingConverter : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = CardRecording();
        test::WriteBytes(in_, {bytes_.begin(), bytes_.end()});
        test::WriteBytes(out_, {'o', 'l', 'd'});
    }
    void ExpectOldOutputAndNothingElse() {
        EXPECT_EQ(test::ReadBytes(out_), (std::vector<unsigned char>{'o', 'l', 'd'}));
        EXPECT_EQ(test::FolderEntries(dir_.path()), 2u);
    }

    TempDir dir_;
    fs::path in_ = dir_ / "run.wav";
    fs::path out_ = dir_ / "out.wav";
    std::vector<std::uint8_t> bytes_;
};

TEST_F(RecordingConverter, FileAndMemoryGiveTheSameFileAndTheProgressEndsFull) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const ConvertResult result = ConvertRecording(
        in_, out_, {},
        [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); });
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.sourceRate, 48000);
    EXPECT_EQ(result.sourceChannels, 2);
    EXPECT_EQ(result.sourceFrames, static_cast<std::int64_t>((bytes_.size() - 44) / 4));
    const auto written = test::ReadBytes(out_);
    EXPECT_EQ(written.size(), 44 + 2 * static_cast<std::size_t>(result.outputFrames));

    // Over the input's bytes, rising, full only at the end.
    const std::uint64_t size = bytes_.size();
    ASSERT_GT(reports.size(), 5u);
    EXPECT_EQ(reports.back(), std::make_pair(size, size));
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, size);
        EXPECT_LT(reports[i].first, size);
        EXPECT_LE(reports[i].first, reports[i + 1].first);
    }

    StringSink sink;
    const ConvertResult fromMemory = ConvertSoundBytes(bytes_, "run.wav", {}, sink);
    ASSERT_TRUE(fromMemory.ok()) << fromMemory.error;
    EXPECT_EQ(std::vector<unsigned char>(sink.content.begin(), sink.content.end()), written);
}

// Throwing from the progress callback cancels: the exception passes on and nothing is written.
TEST_F(RecordingConverter, ACancelledConversionLeavesTheOldFileAndNothingElse) {
    struct Cancelled {};
    int reports = 0;
    EXPECT_THROW(ConvertRecording(in_, out_, {},
                                  [&](std::uint64_t, std::uint64_t) {
                                      if (++reports == 3) throw Cancelled{};
                                  }),
                 Cancelled);
    EXPECT_EQ(reports, 3);
    ExpectOldOutputAndNothingElse();
}

// A recording cut while it is read (a copy still running, a full disk) yields fewer frames than
// its header declared when it was opened: the read fails, as the loader's does.
TEST_F(RecordingConverter, AFileThatBecomesShorterWhileItIsReadIsRefused) {
    bool cut = false;
    const ConvertResult result = ConvertRecording(in_, out_, {}, [&](std::uint64_t, std::uint64_t) {
        if (!std::exchange(cut, true)) fs::resize_file(in_, bytes_.size() / 2);
    });
    EXPECT_EQ(result.status, ConvertStatus::kReadFailed);
    EXPECT_NE(result.error.find(in_.string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("became shorter while it was read"), std::string::npos)
        << result.error;
    ExpectOldOutputAndNothingElse();
}

}  // namespace
}  // namespace torqvista
