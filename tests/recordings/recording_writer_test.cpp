#include "recordings/recording_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "recordings/wav_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;

Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

// Hands `data` over in uneven blocks, as the sound input does.
void WriteInBlocks(RecordingWriter& writer, const Bytes& data) {
    std::mt19937 random(3);
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t take = std::min<std::size_t>(1 + random() % 9000, data.size() - at);
        writer.Write({data.data() + at, take});
        at += take;
    }
}

// Stopped, the recording is a plain WAV file of its format with its lengths written, in the
// target's place (an old file there replaced, keeping its permissions), and nothing else is left
// in the folder.
TEST(RecordingWriter, StopPutsTheCompleteFileInPlace) {
    TempDir dir;
    const fs::path target = dir / "run.wav";
    test::WriteBytes(target, Bytes(10, 1));
    ::chmod(target.c_str(), 0640);
    for (const RecordingFormat format :
         {RecordingFormat{44100, 16, 1}, RecordingFormat{22050, 8, 2}}) {
        const Bytes data = Noise(300000, static_cast<unsigned>(format.rate));
        RecordingWriter writer;
        ASSERT_FALSE(writer.Start(target, format));
        EXPECT_EQ(writer.growing(), dir / "run.part.wav");
        WriteInBlocks(writer, data);
        EXPECT_EQ(writer.DataBytes(), data.size());
        const RecordingWriter::Ended ended = writer.Stop();
        EXPECT_FALSE(ended.failure);
        EXPECT_FALSE(ended.commit);
        EXPECT_EQ(ended.dataBytes, data.size());
        EXPECT_EQ(test::ReadBytes(target),
                  test::WavFile(1, format.channels, format.rate, format.bits, data));
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// A folder that does not exist, or a folder in the file's place, is refused before anything
// starts, naming the file.
TEST(RecordingWriter, AnUnwritableTargetIsRefusedBeforeItStarts) {
    TempDir dir;
    fs::create_directory(dir / "folder.wav");
    for (const fs::path& target : {dir / "missing" / "run.wav", dir / "folder.wav"}) {
        RecordingWriter writer;
        const auto error = writer.Start(target, {});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file(), target.string());
        EXPECT_FALSE(writer.Recording());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Runs `body` in a child process and returns its exit status.
template <class Body>
int InChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A program killed while recording leaves the growing file, whose open lengths the loader
// completes: every sample written up to then opens.
TEST(RecordingWriter, AKilledRecordingOpensUpToItsLastWrite) {
    TempDir dir;
    const fs::path target = dir / "run.wav";
    const Bytes data = Noise(200001, 8);
    const int status = InChild([&] {
        RecordingWriter writer;
        if (writer.Start(target, {44100, 16, 1})) ::_exit(3);
        WriteInBlocks(writer, data);
        writer.Flush();
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(target));
    const RecordingLoadResult loaded = LoadRecording((dir / "run.part.wav").string());
    ASSERT_TRUE(loaded.accepted());
    EXPECT_TRUE(loaded.HeaderCompleted);
    const Bytes whole = test::WavFile(1, 1, 44100, 16, data);
    const RecordingLoadResult expected = LoadRecordingBytes("run.wav", whole);
    // The header's copy keeps the open lengths; the samples are all there.
    ASSERT_EQ(loaded.SampleBuffer.size(), expected.SampleBuffer.size());
    EXPECT_TRUE(std::equal(loaded.SampleBuffer.begin() + 44, loaded.SampleBuffer.end(),
                           expected.SampleBuffer.begin() + 44));
}

// A write that fails (the file may grow no further: a full disk) ends the recording; Stop says
// why and still puts what was written in place, cut to whole frames, with its lengths. A new
// recording beside the kept one gets a growing file of its own.
TEST(RecordingWriter, AFailedWriteEndsTheRecordingAndKeepsWhatWasWritten) {
    TempDir dir;
    const fs::path target = dir / "full.wav";
    const Bytes data = Noise(100000, 9);
    constexpr std::size_t kLimit = 44 + 50001;  // the last stereo 16-bit frame is cut
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
        RecordingWriter writer;
        if (writer.Start(target, {44100, 16, 2})) ::_exit(3);
        WriteInBlocks(writer, data);
        writer.Flush();
        if (!writer.Failed() || writer.Write(data)) ::_exit(5);
        const auto ended = writer.Stop();
        if (!ended.failure || ended.commit || ended.dataBytes != 50000) ::_exit(6);
        if (ended.failure->find(target.string()) == std::string::npos) ::_exit(7);
        ::_exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadBytes(target),
              test::WavFile(1, 2, 44100, 16, Bytes(data.begin(), data.begin() + 50000)));
    EXPECT_FALSE(fs::exists(dir / "full.part.wav"));
}

}  // namespace
}  // namespace torqvista
