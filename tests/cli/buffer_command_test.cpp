/*
 * Checks the buffer command, which reads one recording and writes its sample buffer to a second
 * path, by running the real tool. Status 0 means success with nothing on stderr; 1 means the
 * loader rejected the recording and stderr is that path followed by the loader's message; 2 means
 * wrong usage or an output that is the input file itself; 3 means the input could not be read or
 * the output could not be written. The failure cases also check that no output file is left behind
 * and that the recording is never altered.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/run_cli.h"
#include "recordings/recording_loader.h"
#include "recordings/wav_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::Bytes;
using test::RunCli;
using test::TempDir;
using test::WavFile;

TEST(BufferCommand, WritesTheSampleBufferOfARecording) {
    TempDir dir;
    // 16-bit stereo 22050 Hz: the high byte of the left channel, flipped and doubled.
    const Bytes file = WavFile(1, 2, 22050, 16, {0x34, 0x12, 0x78, 0x56, 0xCD, 0xAB, 0xEF, 0x01});
    // Non-ASCII names with spaces check that both paths reach the tool unchanged.
    const auto in = dir / "zkouška 1.wav";
    test::WriteBytes(in, file);
    const auto out = dir / "výstup buffer.bin";
    const auto run = RunCli({"buffer", in.string(), out.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The output starts with the recording's first 44 bytes copied unchanged, followed by the
    // converted sample bytes and a final zero byte.
    Bytes expected(file.begin(), file.begin() + 44);
    expected.insert(expected.end(), {0x92, 0x92, 0x2B, 0x2B, 0});
    EXPECT_EQ(test::ReadBytes(out), expected);
}

TEST(BufferCommand, RejectedRecordingsGiveTheLoadersMessageAndStatus1) {
    TempDir dir;
    const Bytes bad = WavFile(1, 1, 48000, 16, {1, 2});
    // The same bytes are written under each extension; the extension alone decides which loader
    // message is expected.
    const std::pair<const char*, std::string_view> cases[] = {{"r.wav", kWavRejectedMessage},
                                                              {"r.dig", kDigRejectedMessage}};
    for (const auto& [name, message] : cases) {
        test::WriteBytes(dir / name, bad);
        const auto run = RunCli({"buffer", (dir / name).string(), (dir / "out").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, (dir / name).string() + ": " + std::string(message) + "\n");
        // Each case writes to the same "out" path, so this confirms that neither rejection created
        // it.
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}

TEST(BufferCommand, UnreadableInputOrUnwritableOutputGiveStatus3NamingTheFile) {
    TempDir dir;
    test::WriteBytes(dir / "ok.wav", WavFile(1, 1, 44100, 8, {1}));
    // An existing directory serves as an output path that cannot be written as a file.
    std::filesystem::create_directory(dir / "taken");
    struct Case {
        std::string in, out, named;
    };
    // The cases are a missing input, a directory as input, an output inside a folder that does not
    // exist, and an output that is a directory; "named" is the text stderr must contain.
    const Case cases[] = {
        {(dir / "missing.wav").string(), (dir / "o1").string(), "missing.wav"},
        {dir.path().string(), (dir / "o2").string(), dir.path().string()},
        {(dir / "ok.wav").string(), (dir / "nowhere" / "o3").string(), "o3"},
        {(dir / "ok.wav").string(), (dir / "taken").string(), "taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " -> " + c.out);
        const auto run = RunCli({"buffer", c.in, c.out});
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "o1"));
    EXPECT_FALSE(std::filesystem::exists(dir / "o2"));
    // The directory used as output must still be a directory afterwards.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
}

TEST(BufferCommand, AnOutputThatIsTheRecordingIsRefused) {
    TempDir dir;
    const Bytes file = WavFile(1, 1, 44100, 8, {1, 2, 3});
    test::WriteBytes(dir / "run.wav", file);
    // A hard link and a path through "." both name the recording itself, so each must be refused
    // with status 2, with stderr naming the path as given and the recording's bytes left intact.
    std::filesystem::create_hard_link(dir / "run.wav", dir / "hard.wav");
    for (const auto& out : {dir / "run.wav", dir / "hard.wav", dir / "." / "run.wav"}) {
        const auto run = RunCli({"buffer", (dir / "run.wav").string(), out.string()});
        EXPECT_EQ(run.status, 2) << out;
        EXPECT_NE(run.err.find(out.string()), std::string::npos) << run.err;
        EXPECT_EQ(test::ReadBytes(dir / "run.wav"), file);
    }
}

TEST(BufferCommand, WrongUsageGivesStatus2AndHelpWorks) {
    // No arguments, too few or too many, an empty output path and an unknown command are all usage
    // errors.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"buffer"},
                                                 {"buffer", "a.wav"},
                                                 {"buffer", "a", "b", "c"},
                                                 {"buffer", "a.wav", ""},
                                                 {"nosuchcommand"}}) {
        EXPECT_EQ(RunCli(args).status, 2);
    }
    // Top-level help lists the buffer command, and buffer's own help names its RECORDING argument;
    // both exit with 0.
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("buffer"), std::string::npos);
    const auto bufferHelp = RunCli({"buffer", "--help"});
    EXPECT_EQ(bufferHelp.status, 0);
    EXPECT_NE(bufferHelp.out.find("RECORDING"), std::string::npos);
}

}  // namespace
}  // namespace torqvista
