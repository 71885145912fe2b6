#include "recordings/recording_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <span>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "recordings/wav_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::Bytes;
using test::Concat;
using test::TempDir;
using test::WavFile;

Bytes Header(const Bytes& file) { return Bytes(file.begin(), file.begin() + 44); }

struct BufferCase {
    const char* name;
    int channels;
    int rate;
    int bits;
    Bytes data;
    Bytes samples;  // SampleBuffer from index 44 to N
};

class SampleBufferContents : public ::testing::TestWithParam<BufferCase> {};

TEST_P(SampleBufferContents, HoldHeaderFirstChannelSamplesAndTrailingZeros) {
    const BufferCase& c = GetParam();
    const Bytes file = WavFile(1, c.channels, c.rate, c.bits, c.data);
    const RecordingLoadResult r = LoadRecordingBytes("run.wav", file);
    ASSERT_EQ(r.status, LoadStatus::kAccepted) << r.message;
    EXPECT_EQ(r.SampleBuffer, Concat(Header(file), c.samples));
    EXPECT_EQ(r.FileBytes, Concat(file, {0}));
    EXPECT_EQ(r.ChannelCount, c.channels);
    EXPECT_EQ(r.SampleRate, c.rate);
    EXPECT_EQ(r.BitsPerSample, c.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SampleBufferContents,
    ::testing::Values(
        // Taken over byte for byte: N = L.
        BufferCase{"Mono8At44100", 1, 44100, 8, {1, 128, 255}, {1, 128, 255, 0}},
        BufferCase{"Mono8At22050Doubled", 1, 22050, 8, {10, 20}, {10, 10, 20, 20, 0}},
        // D / 2 = 2.5 rounds to 2: the incomplete frame is dropped and one 0 follows.
        BufferCase{"Stereo8IncompleteFrame", 2, 44100, 8, {10, 99, 20, 98, 30}, {10, 20, 0}},
        BufferCase{"Stereo8At22050", 2, 22050, 8, {10, 99, 20, 98}, {10, 10, 20, 20, 0}},
        // High byte with the sign bit flipped: 0x80 -> 0, 0x7F -> 255.
        BufferCase{"Mono16", 1, 44100, 16, {0x00, 0x80, 0xFF, 0x7F}, {0, 255, 0}},
        // Odd byte counts: 5 / 2 = 2.5 rounds to 2, 7 / 2 = 3.5 rounds to 4; the last byte is
        // never used.
        BufferCase{"Mono16OddDown", 1, 44100, 16, {0x00, 0x80, 0xFF, 0x7F, 0x7F}, {0, 255, 0}},
        BufferCase{"Mono16OddUp",
                   1,
                   44100,
                   16,
                   {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x01, 0x7F},
                   {0, 255, 0x81, 0, 0}},
        BufferCase{"Stereo16At22050",
                   2,
                   22050,
                   16,
                   {0x34, 0x12, 0x78, 0x56, 0xCD, 0xAB, 0xEF, 0x01},
                   {0x92, 0x92, 0x2B, 0x2B, 0}},
        BufferCase{
            "Stereo16HalfFrameLeft", 2, 44100, 16, {0x34, 0x12, 0x78, 0x56, 1, 2}, {0x92, 0, 0}},
        BufferCase{
            "Stereo16At22050ByteLeft", 2, 22050, 16, {0x34, 0x12, 0x78, 0x56, 9}, {0x92, 0x92, 0}},
        // L = 44: the header and one 0.
        BufferCase{"NoData", 2, 22050, 16, {}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The block-wise conversion against a direct reading of the rule, for every accepted shape, over
// enough frames to cross the progress blocks and with a partial frame at the end.
TEST(SampleBuffer, MatchesFrameByFrameRuleForLongRecordings) {
    std::mt19937 rng(7);
    Bytes data(300007);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    for (const int bits : {8, 16}) {
        for (const int channels : {1, 2}) {
            for (const int rate : {22050, 44100}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) +
                             " channels, " + std::to_string(rate) + " Hz");
                const Bytes file = WavFile(1, channels, rate, bits, data);
                const std::size_t frame = static_cast<std::size_t>(bits / 8 * channels);
                const std::size_t repeat = rate == 22050 ? 2 : 1;
                Bytes expected = Header(file);
                for (std::size_t at = 0; at + frame <= data.size(); at += frame) {
                    const std::uint8_t v =
                        bits == 8 ? data[at] : static_cast<std::uint8_t>(data[at + 1] ^ 0x80);
                    expected.insert(expected.end(), repeat, v);
                }
                const double n =
                    44 + std::nearbyint(double(data.size()) / (bits / 8) / channels * repeat);
                expected.resize(static_cast<std::size_t>(n) + 1, 0);
                const auto r = LoadRecordingBytes("long.wav", file);
                ASSERT_TRUE(r.accepted());
                EXPECT_TRUE(r.SampleBuffer == expected);
            }
        }
    }
}

TEST(SampleBuffer, ReportsProgressByBlocksNotPerSample) {
    const Bytes file = WavFile(1, 2, 44100, 16, Bytes(4 * 200000 + 3, 0x11));
    std::vector<std::uint64_t> done;
    const auto r = LoadRecordingBytes("p.wav", file, [&](std::uint64_t d, std::uint64_t total) {
        EXPECT_EQ(total, file.size());
        done.push_back(d);
        return true;
    });
    ASSERT_TRUE(r.accepted());
    ASSERT_FALSE(done.empty());
    EXPECT_LT(done.size(), 20u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), file.size() - 3);  // the end of the last complete frame

    // 8-bit mono 44100 Hz is taken over as it is: no conversion, no progress frame.
    bool called = false;
    const auto copied = LoadRecordingBytes("c.wav", WavFile(1, 1, 44100, 8, Bytes(300000, 7)),
                                           [&](std::uint64_t, std::uint64_t) {
                                               called = true;
                                               return true;
                                           });
    ASSERT_TRUE(copied.accepted());
    EXPECT_FALSE(called);
}

TEST(HeaderCheck, RejectsWithTheMessageChosenByTheLowerCaseDigSuffix) {
    struct Case {
        const char* what;
        int tag, channels, rate, bits;
    };
    const Case bad[] = {{"format tag 3", 3, 1, 44100, 16}, {"3 channels", 1, 3, 44100, 16},
                        {"0 channels", 1, 0, 44100, 8},    {"48000 Hz", 1, 1, 48000, 16},
                        {"24 bits", 1, 2, 22050, 24},      {"negative rate", 1, 1, -44100, 8}};
    const std::pair<const char*, std::string_view> names[] = {
        {"run.wav", kWavRejectedMessage},
        {"run.dig", kDigRejectedMessage},
        {"run_digi.DIG", kWavRejectedMessage},  // upper case does not count
        {"rundig", kDigRejectedMessage},        // the last three characters, not the extension
        {"run.dig.wav", kWavRejectedMessage}};
    for (const Case& c : bad) {
        for (const auto& [name, message] : names) {
            SCOPED_TRACE(std::string(c.what) + " in " + name);
            const auto r =
                LoadRecordingBytes(name, WavFile(c.tag, c.channels, c.rate, c.bits, {1, 2, 3, 4}));
            EXPECT_EQ(r.status, LoadStatus::kRejected);
            EXPECT_EQ(r.message, message);
            EXPECT_TRUE(r.SampleBuffer.empty());
            EXPECT_TRUE(r.FileBytes.empty());
        }
    }
}

TEST(HeaderCheck, LongerFormatChunkAndExtraChunksAreTakenAsSamples) {
    // A format chunk of 18 bytes pushes "data" to offset 38: the loader still reads the fields
    // at their fixed offsets and takes everything from offset 44 on as samples.
    Bytes longFmt = WavFile(1, 1, 44100, 8, {});
    longFmt[16] = 18;
    longFmt.resize(36);
    longFmt.insert(longFmt.end(), {0, 0, 'd', 'a', 't', 'a', 3, 0, 0, 0, 7, 8, 9});
    const auto a = LoadRecordingBytes("fmt18.wav", longFmt);
    ASSERT_TRUE(a.accepted());
    EXPECT_EQ(a.SampleBuffer, Concat(longFmt, {0}));

    // A LIST chunk before the data chunk: its payload and the data chunk's header become
    // 16-bit samples too.
    Bytes list = WavFile(1, 1, 44100, 16, {});
    list.resize(36);
    list.insert(list.end(), {'L', 'I', 'S', 'T', 4, 0, 0, 0, 0x00, 0x7F, 0x00, 0x00,  //
                             'd', 'a', 't', 'a', 2, 0, 0, 0, 0x00, 0x80});
    const auto b = LoadRecordingBytes("list.wav", list);
    ASSERT_TRUE(b.accepted());
    EXPECT_EQ(b.SampleBuffer,
              Concat(Header(list), {255, 128, 'a' ^ 0x80, 'a' ^ 0x80, 128, 128, 0, 0}));
}

TEST(HeaderCheck, ShortFilesReadAsZerosWhereTheyEnd) {
    EXPECT_EQ(LoadRecordingBytes("empty.wav", {}).message, kWavRejectedMessage);
    EXPECT_EQ(LoadRecordingBytes("empty.dig", {}).message, kDigRejectedMessage);
    Bytes file = WavFile(1, 1, 44100, 8, {});
    // Cut before the bits field: bits read 0.
    EXPECT_EQ(LoadRecordingBytes("cut.wav", Bytes(file.begin(), file.begin() + 34)).status,
              LoadStatus::kRejected);
    // Cut after the bits field: the header passes. The buffer still holds a whole header
    // (padded with zeros) and a trailing 0, so readers from index 44 find the end.
    const Bytes cut(file.begin(), file.begin() + 36);
    for (const int rate : {44100, 22050}) {
        Bytes f = cut;
        f[24] = static_cast<std::uint8_t>(rate & 0xFF);
        f[25] = static_cast<std::uint8_t>(rate >> 8);
        const auto r = LoadRecordingBytes("cut.wav", f);
        ASSERT_TRUE(r.accepted());
        Bytes expected = f;
        expected.resize(45, 0);
        EXPECT_EQ(r.SampleBuffer, expected);
        EXPECT_EQ(r.FileBytes, Concat(f, {0}));
    }
}

TEST(LoadRecording, ReadsPathsWithSpacesAndCzechCharacters) {
    TempDir dir;
    const Bytes file = WavFile(1, 1, 22050, 8, {5, 6});
    const auto path = dir / "měření č. 1 – ŽÁK.wav";
    test::WriteBytes(path, file);
    const std::string utf8 = (dir.path().string() + "/měření č. 1 – ŽÁK.wav");
    const auto r = LoadRecording(utf8);
    ASSERT_TRUE(r.accepted()) << r.message;
    EXPECT_EQ(r.RecordingPath, utf8);
    EXPECT_EQ(r.SampleBuffer, Concat(Header(file), {5, 5, 6, 6, 0}));

    test::WriteBytes(dir / "špatný.dig", WavFile(1, 1, 48000, 8, {1}));
    EXPECT_EQ(LoadRecording(dir.path().string() + "/špatný.dig").message, kDigRejectedMessage);
}

TEST(LoadRecording, UnreadableFilesFailNamingTheFileAndChangeNothing) {
    TempDir dir;
    WorkingState state;
    MainWindowVars window;
    const Bytes earlier = WavFile(1, 2, 44100, 16, {0, 0x10, 0, 0x20});
    test::WriteBytes(dir / "earlier.wav", earlier);
    ASSERT_TRUE(ApplyRecording(LoadRecording((dir / "earlier.wav").string()), state, window));
    const WorkingState before = state;

    // A file where a folder should be fails for root too.
    std::vector<std::string> paths = {(dir / "missing.wav").string(), dir.path().string(),
                                      (dir / "earlier.wav" / "inside.wav").string()};
    if (::geteuid() != 0) {  // root reads files regardless of their permissions
        test::WriteBytes(dir / "locked.wav", earlier);
        std::filesystem::permissions(dir / "locked.wav", std::filesystem::perms::none);
        paths.push_back((dir / "locked.wav").string());
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto r = LoadRecording(path);
        EXPECT_EQ(r.status, LoadStatus::kFailed);
        EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
        EXPECT_FALSE(ApplyRecording(std::move(r), state, window));
        EXPECT_EQ(state.RecordingPath, before.RecordingPath);
        EXPECT_EQ(state.SampleBuffer, before.SampleBuffer);
        EXPECT_EQ(window.ChannelCount, 2);
    }
}

// Reading in pieces gives what reading the whole file gives, in every layout, with an
// incomplete last frame and across the pieces' edges.
TEST(StreamRecording, GivesTheSameResultAsTheWholeFileRead) {
    TempDir dir;
    std::mt19937 random(7);
    for (const auto& [channels, rate, bits] :
         std::vector<std::tuple<int, int, int>>{{1, 44100, 8},
                                                {2, 44100, 8},
                                                {1, 22050, 8},
                                                {2, 22050, 8},
                                                {1, 44100, 16},
                                                {2, 44100, 16},
                                                {1, 22050, 16},
                                                {2, 22050, 16}}) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{600001}}) {
            SCOPED_TRACE(std::to_string(channels) + " " + std::to_string(rate) + " " +
                         std::to_string(bits) + " " + std::to_string(size));
            Bytes data(size);
            for (auto& b : data) b = static_cast<std::uint8_t>(random());
            const auto path = (dir / "run.wav").string();
            test::WriteBytes(path, WavFile(1, channels, rate, bits, data));
            std::vector<std::pair<std::uint64_t, std::uint64_t>> wholeReports, streamReports;
            const auto whole = LoadRecording(path, [&](std::uint64_t done, std::uint64_t total) {
                wholeReports.emplace_back(done, total);
                return true;
            });
            const auto streamed =
                StreamRecording(path, [&](std::uint64_t done, std::uint64_t total) {
                    streamReports.emplace_back(done, total);
                    return true;
                });
            ASSERT_TRUE(streamed.accepted()) << streamed.message;
            EXPECT_EQ(streamed.SampleBuffer, whole.SampleBuffer);
            EXPECT_EQ(streamReports, wholeReports);
            EXPECT_EQ(streamed.ChannelCount, channels);
            EXPECT_EQ(streamed.SampleRate, rate);
            EXPECT_EQ(streamed.BitsPerSample, bits);
            EXPECT_TRUE(streamed.FileBytes.empty());
        }
    }
}

// A file cut short while it is read (another program truncating or copying over it) is a read
// error with a message, not a crash.
TEST(StreamRecording, AFileThatShrinksWhileReadIsAReadError) {
    TempDir dir;
    const auto path = (dir / "run.wav").string();
    test::WriteBytes(path, WavFile(1, 2, 44100, 16, Bytes(4 * 300000, 7)));
    bool cut = false;
    const auto result = StreamRecording(path, [&](std::uint64_t, std::uint64_t) {
        if (!cut) std::filesystem::resize_file(path, 1000);
        cut = true;
        return true;
    });
    EXPECT_TRUE(cut);
    EXPECT_EQ(result.status, LoadStatus::kFailed);
    EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
    EXPECT_TRUE(result.SampleBuffer.empty());
}

// The sink sees every sample of the buffer once, in order, the trailing zeros included, on the
// calling thread; from a file in every layout, and from a pipe, whose length is known only at
// its end.
TEST(StreamRecording, HandsEverySampleToTheSinkInOrder) {
    TempDir dir;
    std::mt19937 random(9);
    struct Case {
        int channels, rate, bits;
        std::size_t size;
    };
    const auto caller = std::this_thread::get_id();
    for (const bool piped : {false, true}) {
        for (const Case& c : {Case{1, 44100, 8, 600001}, Case{2, 22050, 8, 3},
                              Case{2, 44100, 16, 1100003}, Case{1, 22050, 16, 0}}) {
            SCOPED_TRACE(std::to_string(c.channels) + " " + std::to_string(c.rate) + " " +
                         std::to_string(c.bits) + " " + std::to_string(c.size) +
                         (piped ? " piped" : ""));
            Bytes data(c.size);
            for (auto& b : data) b = static_cast<std::uint8_t>(random());
            const Bytes file = WavFile(1, c.channels, c.rate, c.bits, data);
            const auto path = dir / (piped ? "pipe.wav" : "run.wav");
            std::thread writer;
            if (piped) {
                std::filesystem::remove(path);
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                writer = std::thread([&] { test::WriteBytes(path, file); });
            } else {
                test::WriteBytes(path, file);
            }
            Bytes seen;
            bool elsewhere = false;
            const auto streamed =
                StreamRecording(path.string(), {}, [&](std::span<const std::uint8_t> samples) {
                    seen.insert(seen.end(), samples.begin(), samples.end());
                    elsewhere = elsewhere || std::this_thread::get_id() != caller;
                });
            if (writer.joinable()) writer.join();
            ASSERT_TRUE(streamed.accepted()) << streamed.message;
            EXPECT_EQ(Concat(Header(file), seen), streamed.SampleBuffer);
            EXPECT_EQ(streamed.SampleBuffer, LoadRecordingBytes("run.wav", file).SampleBuffer);
            EXPECT_FALSE(elsewhere);
        }
    }
}

// The pieces are read ahead of the conversion: a file cut short once its last piece has been
// read, while the load still converts, is no longer the file that was read, and fails as one cut
// earlier does.
TEST(StreamRecording, AFileCutAfterItsLastPieceWasReadIsAReadError) {
    TempDir dir;
    const auto path = (dir / "run.wav").string();
    test::WriteBytes(path, WavFile(1, 2, 44100, 16, Bytes(4 * 300000, 7)));
    bool cut = false;
    const auto result = StreamRecording(path, [&](std::uint64_t done, std::uint64_t total) {
        if (done == total) {
            std::filesystem::resize_file(path, 1000);
            cut = true;
        }
        return true;
    });
    EXPECT_TRUE(cut);
    EXPECT_EQ(result.status, LoadStatus::kFailed);
    EXPECT_NE(result.message.find(std::string(kFileBecameShorter)), std::string::npos)
        << result.message;
    EXPECT_TRUE(result.SampleBuffer.empty());
}

// A load abandoned by throwing from the progress callback, as the progress rules allow, stops
// the reading ahead before the exception leaves, whether the pieces go through a ring of their
// own or straight into the buffer.
TEST(StreamRecording, ThrowingFromTheProgressCallbackAbandonsTheLoad) {
    TempDir dir;
    for (const int bits : {16, 8}) {
        const auto path = (dir / "run.wav").string();
        test::WriteBytes(path, WavFile(1, bits == 16 ? 2 : 1, 44100, bits, Bytes(4000000, 7)));
        int calls = 0;
        auto stop = [&](std::uint64_t, std::uint64_t) {
            if (++calls == 2) throw std::runtime_error("abandoned");
            return true;
        };
        int pieces = 0;
        auto sink = [&](std::span<const std::uint8_t>) {
            if (++pieces == 2) throw std::runtime_error("abandoned");
        };
        EXPECT_THROW(bits == 16 ? StreamRecording(path, stop) : StreamRecording(path, {}, sink),
                     std::runtime_error)
            << bits;
    }
}

// The header is checked before the rest is read: a source without end, or one still being
// written, is refused as soon as its first 44 bytes are there.
TEST(LoadRecording, ARejectedHeaderIsRefusedBeforeTheRestIsRead) {
    TempDir dir;
    const auto fifo = dir / "endless.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        std::atomic<bool> done{false};
        std::atomic<bool> closed{false};
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const Bytes bad = WavFile(1, 1, 48000, 8, {});
            (void)!::write(fd, bad.data(), bad.size());
            // Holds the pipe open (as an endless source would) for up to ten seconds.
            for (int i = 0; i < 1000 && !done; ++i) ::usleep(10000);
            closed = true;
            ::close(fd);
        });
        const auto result =
            streamed ? StreamRecording(fifo.string()) : LoadRecording(fifo.string());
        const bool beforeTheEnd = !closed;
        done = true;
        writer.join();
        EXPECT_EQ(result.status, LoadStatus::kRejected);
        EXPECT_TRUE(beforeTheEnd);
    }
}

TEST(ApplyRecording, ReplacesOnlyTheRecordingAndTheHeaderVariables) {
    WorkingState state;
    state.RecordingPath = "old.wav";
    state.SampleBuffer = {1, 2, 3};
    state.PulseTime = {0, 0.5f};
    state.MaxPower = 90;
    MainWindowVars window;
    window.PointCount = 12;

    EXPECT_FALSE(
        ApplyRecording(LoadRecordingBytes("bad.wav", WavFile(3, 1, 44100, 8, {})), state, window));
    EXPECT_EQ(state.RecordingPath, "old.wav");
    EXPECT_EQ(state.SampleBuffer, (Bytes{1, 2, 3}));
    EXPECT_EQ(window.SampleRate, 0);

    const Bytes file = WavFile(1, 2, 22050, 16, {0, 0, 0, 0});
    EXPECT_TRUE(ApplyRecording(LoadRecordingBytes("new.wav", file), state, window));
    EXPECT_EQ(state.RecordingPath, "new.wav");
    EXPECT_EQ(state.SampleBuffer, Concat(Header(file), {128, 128, 0}));
    EXPECT_EQ(window.ChannelCount, 2);
    EXPECT_EQ(window.SampleRate, 22050);
    EXPECT_EQ(window.BitsPerSample, 16);
    // Results of an earlier analysis stay until the next analysis.
    EXPECT_EQ(state.PulseTime, (std::vector<float>{0, 0.5f}));
    EXPECT_EQ(state.MaxPower, 90);
    EXPECT_EQ(window.PointCount, 12);
}

}  // namespace
}  // namespace torqvista

namespace torqvista {
namespace {

// A recording stopped before it could write its lengths leaves 0 or 0xFFFFFFFF in them: every
// way of opening it reads the samples to the end of the file and reports it completed; lengths
// that are merely wrong, or a file with nothing after its header, are not reported.
TEST(HeaderCheck, LengthsLeftOpenAreCompletedToTheEndOfTheFile) {
    struct Case {
        const char* name;
        std::uint32_t riff, data;
        const char* dataTag;
        std::size_t samples;
        bool completed;
        const char* file = "cut.wav";
    };
    const std::vector<Case> cases = {
        {"both 0", 0, 0, "data", 600, true},
        {"named in upper case DIG", 0, 0, "data", 600, true, "CUT.DIG"},
        {"both 0xFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, "data", 600, true},
        {"RIFF length alone", 0, 36 + 600, "data", 600, true},
        {"data length alone", 36 + 600, 0xFFFFFFFF, "data", 601, true},
        {"the lengths written", 36 + 600, 600, "data", 600, false},
        {"lengths larger than the file", 100000, 99964, "data", 600, false},
        {"no data chunk at 36", 36 + 600, 0, "LIST", 600, false},
        {"nothing after the header", 0, 0, "data", 0, false},
        // Its bytes are the program's own intervals, not a recording.
        {"a DIG file", 36, 0, "data", 600, false, "cut.wav_digi.dig"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(c.samples);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
        Bytes file = WavFile(1, 1, 44100, 8, data);
        for (int i = 0; i < 4; ++i) {
            file[4 + i] = static_cast<std::uint8_t>(c.riff >> (8 * i));
            file[40 + i] = static_cast<std::uint8_t>(c.data >> (8 * i));
            file[36 + i] = static_cast<std::uint8_t>(c.dataTag[i]);
        }
        const auto path = (dir / c.file).string();
        test::WriteBytes(path, file);

        const auto bytes = LoadRecordingBytes(path, file);
        const auto read = LoadRecording(path);
        const auto streamed = StreamRecording(path);
        const auto checked = CheckRecording(path);
        for (const RecordingLoadResult* r : {&bytes, &read, &streamed, &checked}) {
            ASSERT_TRUE(r->accepted());
            EXPECT_EQ(r->HeaderCompleted, c.completed);
        }
        for (const RecordingLoadResult* r : {&bytes, &read, &streamed})
            EXPECT_EQ(r->SampleBuffer, Concat(file, {0}));
    }
}

}  // namespace
}  // namespace torqvista
