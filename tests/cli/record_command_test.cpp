// The record command against a private sound server (tests/support/pulse_server.h): what is fed
// into its input is what the file holds.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <future>

#include "analysis/pulse_detection.h"
#include "cli/run_cli.h"
#include "recordings/recording_loader.h"
#include "recordings/wav_fixture.h"
#include "simulation/run_simulator.h"
#include "support/pulse_server.h"
#include "ui/sound_input.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::PulseServer;
using test::RunCli;

// The sample data of a simulated run, 16-bit mono at 44100 Hz as the test server takes it.
Bytes RunSamples(double idleAfter = 0) {
    SimulationOptions options;
    options.channels = 1;
    options.idleAfter = idleAfter;
    const SimulationResult run = SimulateRun(options);
    return Bytes(run.wav.begin() + 44, run.wav.end());
}

std::vector<float> PulseSamples(const std::vector<std::uint8_t>& file) {
    const RecordingLoadResult loaded = LoadRecordingBytes("run.wav", file);
    WorkingState state;
    state.RecordingPath = "run.wav";
    state.SampleBuffer = loaded.SampleBuffer;
    RunPulseDetection(state, 40, 20, 60, LiveDetectionInputs{});
    return state.PulseSample;
}

TEST(RecordCommand, ListsTheInputsIdFirst) {
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const auto run = RunCli({"record", "--list-devices"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("tvtest\t")) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// Without a server there is no input: a clear message before anything starts, and no file.
TEST(RecordCommand, NoServerIsSaidBeforeAnythingStarts) {
    test::TempDir dir;
    PulseServer server;
    server.Stop();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"record", "--list-devices"},
          std::vector<std::string>{"record", (dir / "run.wav").string(), "--seconds", "1"}}) {
        const auto run = RunCli(args);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, std::string(kNoSoundInput) + "\n");
    }
    // In the language asked for.
    const auto english =
        RunCli({"record", (dir / "run.wav").string(), "--seconds", "1", "--lang", "EN"});
    EXPECT_EQ(english.status, 4);
    EXPECT_EQ(english.err, "No sound input is available\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The recording starts at the first sample fed and holds exactly the seconds asked for, byte for
// byte, in a complete WAV file; an unknown input is refused before anything starts.
TEST(RecordCommand, RecordsWhatWasFedByteForByte) {
    test::TempDir dir;
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    ASSERT_GT(fed.size(), 44100u * 2 * 3);
    server.Feed(fed);
    const fs::path out = dir / "run.wav";
    const auto run = RunCli({"record", out.string(), "--seconds", "3", "--device", "tvtest"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes expected =
        test::WavFile(1, 1, 44100, 16, Bytes(fed.begin(), fed.begin() + 44100 * 2 * 3));
    EXPECT_EQ(test::ReadBytes(out), expected);
    EXPECT_EQ(PulseSamples(test::ReadBytes(out)), PulseSamples(expected));

    const auto unknown =
        RunCli({"record", (dir / "other.wav").string(), "--seconds", "1", "--device", "nothing"});
    EXPECT_EQ(unknown.status, 4);
    EXPECT_EQ(unknown.err, FillPlaceholders(kSoundInputMissing, {"nothing"}) + "\n");
    EXPECT_FALSE(fs::exists(dir / "other.wav"));
    EXPECT_FALSE(fs::exists(dir / "other.part.wav"));
}

// In 8-bit and stereo formats the server converts the input; the pulses fall on the same samples
// as in what was fed.
TEST(RecordCommand, OtherFormatsKeepThePulseTiming) {
    const Bytes fed = RunSamples();
    const Bytes fedFile =
        test::WavFile(1, 1, 44100, 16, Bytes(fed.begin(), fed.begin() + 44100 * 2 * 3));
    const std::vector<float> expected = PulseSamples(fedFile);
    ASSERT_GT(expected.size(), 100u);
    struct Case {
        const char* bits;
        const char* channels;
    };
    for (const Case c : {Case{"8", "1"}, Case{"16", "2"}, Case{"8", "2"}}) {
        SCOPED_TRACE(std::string(c.bits) + " bits, " + c.channels + " channels");
        test::TempDir dir;
        PulseServer server;
        ASSERT_TRUE(server.ready()) << server.log();
        server.Feed(fed);
        const fs::path out = dir / "run.wav";
        const auto run = RunCli({"record", out.string(), "--seconds", "3", "--device", "tvtest",
                                 "--bits", c.bits, "--channels", c.channels});
        ASSERT_EQ(run.status, 0) << run.err;
        const RecordingHeader header = ReadRecordingHeader(test::ReadBytes(out));
        EXPECT_EQ(header.BitsPerSample, std::stoi(c.bits));
        EXPECT_EQ(header.ChannelCount, std::stoi(c.channels));
        EXPECT_EQ(PulseSamples(test::ReadBytes(out)), expected);
    }
}

// A server that goes away mid-recording ends it with a message; what was recorded is kept, whole
// and opened as any recording.
TEST(RecordCommand, AServerStoppedMidRecordingKeepsWhatWasRecorded) {
    test::TempDir dir;
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    const std::size_t part = 44100 * 2;
    server.Feed(Bytes(fed.begin(), fed.begin() + part));
    const fs::path out = dir / "run.wav";
    auto running = std::async(std::launch::async, [&] {
        return RunCli({"record", out.string(), "--seconds", "10", "--device", "tvtest"});
    });
    // Once the part fed is on disk the input waits for more: the server goes then.
    const fs::path growing = dir / "run.part.wav";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(fs::exists(growing) && fs::file_size(growing) >= 44 + part) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    server.Stop();
    const auto run = running.get();
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, std::string(kSoundInputEnded) + "\n");
    EXPECT_EQ(test::ReadBytes(out),
              test::WavFile(1, 1, 44100, 16, Bytes(fed.begin(), fed.begin() + part)));
    EXPECT_FALSE(fs::exists(growing));
}

// A disk that fills (here a file-size limit) ends the recording with a message naming the file;
// what fitted is kept in whole frames with its lengths.
TEST(RecordCommand, AFullDiskKeepsWhatFitted) {
    test::TempDir dir;
    PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    server.Feed(fed);
    const fs::path out = dir / "run.wav";
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 44 + 50001;  // the tool inherits it
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto run = RunCli({"record", out.string(), "--seconds", "3", "--device", "tvtest"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(out.string()), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadBytes(out),
              test::WavFile(1, 1, 44100, 16, Bytes(fed.begin(), fed.begin() + 50000)));
}

TEST(RecordCommand, UsageErrors) {
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"record", "run.wav"},
             std::vector<std::string>{"record", "--seconds", "2"},
             std::vector<std::string>{"record", "run.wav", "--seconds", "0"},
             std::vector<std::string>{"record", "run.wav", "--seconds", "2", "--rate", "48000"},
             std::vector<std::string>{"record", "--list-devices", "run.wav"},
         }) {
        EXPECT_EQ(RunCli(args).status, 2) << args.back();
    }
}

}  // namespace
}  // namespace torqvista
