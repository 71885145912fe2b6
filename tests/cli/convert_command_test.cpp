#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "convert/sound_file_writer.h"
#include "recordings/wav_fixture.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::Bytes;
using test::RunCli;
using test::TempDir;

std::uint32_t Field(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
    return value;
}

// A 16-bit, 44100 Hz WAV as recording programs write it: a LIST chunk before the format block,
// three channels holding 1000, -2000 and 3000 in every frame. The program itself refuses it.
Bytes RecorderWav(int frames) {
    Bytes out;
    Bytes body = {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'};
    test::PutLittleEndian(body, 12, 4);
    body.insert(body.end(), {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 0, 0, 0, 0});
    body.insert(body.end(), {'f', 'm', 't', ' '});
    test::PutLittleEndian(body, 16, 4);
    test::PutLittleEndian(body, 1, 2);
    test::PutLittleEndian(body, 3, 2);
    test::PutLittleEndian(body, 44100, 4);
    test::PutLittleEndian(body, 44100 * 6, 4);
    test::PutLittleEndian(body, 6, 2);
    test::PutLittleEndian(body, 16, 2);
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    test::PutLittleEndian(body, static_cast<std::uint32_t>(frames * 6), 4);
    for (int f = 0; f < frames; ++f) {
        for (const std::int16_t v : {std::int16_t{1000}, std::int16_t{-2000}, std::int16_t{3000}})
            test::PutLittleEndian(body, static_cast<std::uint16_t>(v), 2);
    }
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    test::PutLittleEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(ConvertCommand, ChannelsBitsAndRateOfThePlainWav) {
    TempDir dir;
    const auto in = dir / "recorder.wav";
    const Bytes recorder = RecorderWav(1000);
    test::WriteBytes(in, {recorder.begin(), recorder.end()});
    ASSERT_EQ(RunCli({"analyse", in.string()}).status, 1);  // refused as it is

    struct Case {
        std::vector<std::string> options;
        std::uint32_t rate, bits, channels;
        std::vector<int> firstFrame;  // the samples of a frame well inside the file
    };
    const Case cases[] = {
        {{}, 44100, 16, 1, {1000}},
        {{"--channel", "2"}, 44100, 16, 1, {-2000}},
        {{"--channels", "2"}, 44100, 16, 2, {1000, -2000}},
        // 3000 / 32768 x 128 + 128 = 139.7: byte 140
        {{"--channel", "3", "--bits", "8"}, 44100, 8, 1, {140}},
        {{"--rate", "22050"}, 22050, 16, 1, {1000}},
    };
    for (const Case& c : cases) {
        const auto out = dir / "plain.wav";
        std::vector<std::string> args = {"convert", in.string(), out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto bytes = test::ReadBytes(out);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        EXPECT_EQ(Field(bytes, 20, 2), 1u);
        EXPECT_EQ(Field(bytes, 22, 2), c.channels);
        EXPECT_EQ(Field(bytes, 24, 4), c.rate);
        EXPECT_EQ(Field(bytes, 34, 2), c.bits);
        const std::uint32_t frameBytes = c.channels * c.bits / 8;
        EXPECT_EQ(Field(bytes, 40, 4), bytes.size() - 44);
        EXPECT_NEAR(static_cast<double>(bytes.size() - 44) / frameBytes, 1000.0 * c.rate / 44100,
                    2);
        const std::size_t middle = 44 + (bytes.size() - 44) / frameBytes / 2 * frameBytes;
        for (std::uint32_t ch = 0; ch < c.channels; ++ch) {
            const int sample = c.bits == 8
                                   ? bytes[middle + ch]
                                   : static_cast<std::int16_t>(Field(bytes, middle + 2 * ch, 2));
            EXPECT_NEAR(sample, c.firstFrame[ch], c.rate == 44100 ? 0 : 2);
        }
        // The converted file is one the program opens.
        EXPECT_EQ(RunCli({"analyse", out.string()}).err.find("Nahrávka musí"), std::string::npos);
    }
}

TEST(ConvertCommand, UnreadableInputsAndMissingChannels) {
    TempDir dir;
    const auto text = dir / "notes.wav";
    test::WriteBytes(text, {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
    const auto stereo = dir / "stereo.wav";
    const Bytes wav = test::WavFile(1, 2, 44100, 16, Bytes(400, 0));
    test::WriteBytes(stereo, {wav.begin(), wav.end()});
    const auto out = dir / "out.wav";
    test::WriteBytes(out, {'o', 'l', 'd'});

    // A recording refused for what it holds exits 1; one that cannot be read at all exits 3, as
    // for the other commands.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {{"convert", text.string(), out.string()}, 1, ""},  // libsndfile says why
        {{"convert", (dir / "missing.wav").string(), out.string()}, 3, "No such file"},
        {{"convert", dir.path().string(), out.string()}, 3, "Is a directory"},
        {{"convert", stereo.string(), out.string(), "--channel", "3"}, 1, "no channel 3"},
    };
    for (const Case& c : cases) {
        const auto run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.args[1]), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(test::ReadBytes(out), (std::vector<unsigned char>{'o', 'l', 'd'}));
    }
    EXPECT_EQ(RunCli({"convert", stereo.string(), out.string(), "--rate", "48000"}).status, 2);
    EXPECT_EQ(RunCli({"convert", stereo.string(), stereo.string()}).status, 2);
    EXPECT_EQ(
        RunCli({"convert", stereo.string(), out.string(), "--channel", "1", "--channels", "2"})
            .status,
        2);
    // A folder that takes no file: nothing is left behind.
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_EQ(RunCli({"convert", stereo.string(), (locked / "o.wav").string()}).status, 3);
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
}

json AnalyseSeries(const std::string& path, double from, double to,
                   const std::vector<std::string>& extra) {
    std::vector<std::string> args = {
        "analyse", path, "--from",  std::to_string(from), "--to", std::to_string(to),
        "--json",  "-",  "--series"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << path << ": " << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
}

// Every sensor pulse of the direct run found within one output sample in the converted one, and
// the same maxima.
void ExpectSamePulsesAndMaxima(const json& reference, const json& converted) {
    const auto& want = reference["pulses"]["sample"];
    ASSERT_GT(want.size(), 100u);
    std::vector<double> got;
    for (const auto& s : converted["pulses"]["sample"]) got.push_back(s.get<double>());
    EXPECT_NEAR(static_cast<double>(got.size()), static_cast<double>(want.size()), 3);
    // Stray spikes are one frame long at the recording's own rate, so a spike of the
    // 96 kHz file is a weaker one after conversion: the sensor's pulses are compared.
    double worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!reference["pulses"]["valid"][i].get<bool>()) continue;
        const double x = want[i].get<double>();
        const auto at = std::lower_bound(got.begin(), got.end(), x);
        double nearest = 1e9;
        if (at != got.end()) nearest = *at - x;
        if (at != got.begin()) nearest = std::min(nearest, x - *(at - 1));
        worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, 1.0);
    // On a flat top the point holding a maximum may move to a neighbour of the curve, one curve
    // step away in speed.
    for (const char* key : {"max_power", "max_torque"})
        EXPECT_EQ(converted["power"][key], reference["power"][key]) << key;
    const auto& speeds = reference["power"]["rpm"];
    double step = 0;
    for (std::size_t j = 1; j < speeds.size(); ++j)
        step = std::max(step, speeds[j].get<double>() - speeds[j - 1].get<double>());
    for (const char* key : {"max_power_rpm", "max_torque_rpm"}) {
        EXPECT_NEAR(converted["power"][key].get<double>(), reference["power"][key].get<double>(),
                    step + 1)
            << key;
    }
}

// A run recorded by today's sound cards and converted keeps the pulses and maxima of the same
// run recorded directly at 44.1 kHz.
TEST(ConvertCommand, ConvertedRunsKeepThePulsesTiming) {
    TempDir dir;
    for (const std::string sensor : {"burst", "ttl"}) {
        SCOPED_TRACE(sensor);
        const std::string direct = (dir / "direct.wav").string();
        auto run = RunCli({"simulate", direct, "--seed", "11", "--sensor", sensor});
        ASSERT_EQ(run.status, 0) << run.err;
        double from = 0, to = 0;
        ASSERT_EQ(std::sscanf(run.out.c_str(), "full throttle: %lf s to %lf s", &from, &to), 2);
        const std::vector<std::string> ttl =
            sensor == "ttl" ? std::vector<std::string>{"--ttl"} : std::vector<std::string>{};
        const json reference = AnalyseSeries(direct, from, to, ttl);
        ASSERT_FALSE(reference.is_null());

        for (const auto& [rate, format] : {std::pair{"48000", "pcm24"}, {"96000", "float"}}) {
            SCOPED_TRACE(std::string(rate) + " " + format);
            const std::string card = (dir / "card.wav").string();
            const std::string plain = (dir / "plain.wav").string();
            run = RunCli({"simulate", card, "--seed", "11", "--sensor", sensor, "--rate", rate,
                          "--format", format});
            ASSERT_EQ(run.status, 0) << run.err;
            run = RunCli({"convert", card, plain});
            ASSERT_EQ(run.status, 0) << run.err;
            const json converted = AnalyseSeries(plain, from, to, ttl);
            ASSERT_FALSE(converted.is_null());
            ExpectSamePulsesAndMaxima(reference, converted);
        }
    }
}

// The containers recording programs save in without lossy coding convert as the WAV does. (Ogg
// and MP3 code lossily: the pulse edges smear, so they are left out.)
TEST(ConvertCommand, LosslessContainersKeepThePulsesTiming) {
    TempDir dir;
    const std::string direct = (dir / "direct.wav").string();
    const auto run = RunCli({"simulate", direct, "--seed", "11"});
    ASSERT_EQ(run.status, 0) << run.err;
    double from = 0, to = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "full throttle: %lf s to %lf s", &from, &to), 2);
    const json reference = AnalyseSeries(direct, from, to, {});
    ASSERT_FALSE(reference.is_null());

    SimulationOptions options;
    options.seed = 11;
    ASSERT_EQ(SimulateRun(options).wav, test::ReadBytes(direct));  // the same run as the tool's
    options.sampleRate = 48000;
    const SimulationResult card = SimulateRun(options);
    ASSERT_TRUE(card.ok()) << card.error;
    std::vector<double> samples;
    for (const double level : card.levels) samples.insert(samples.end(), 2, (level - 128) / 128);

    struct Case {
        const char* name;
        SoundContainer container;
        SoundSampleFormat format;
    };
    for (const Case& c : {Case{"run.flac", SoundContainer::Flac, SoundSampleFormat::Pcm24},
                          Case{"run.aiff", SoundContainer::Aiff, SoundSampleFormat::Pcm24},
                          Case{"run.w64", SoundContainer::W64, SoundSampleFormat::Float},
                          Case{"run.rf64", SoundContainer::Rf64, SoundSampleFormat::Pcm16}}) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        const auto error = EncodeWithSndfile(samples, 48000, 2, c.format, c.container, bytes);
        ASSERT_FALSE(error) << *error;
        const auto in = dir / c.name;
        test::WriteBytes(in, {bytes.begin(), bytes.end()});
        const std::string plain = (dir / "plain.wav").string();
        const auto converted = RunCli({"convert", in.string(), plain});
        ASSERT_EQ(converted.status, 0) << converted.err;
        const json result = AnalyseSeries(plain, from, to, {});
        ASSERT_FALSE(result.is_null());
        ExpectSamePulsesAndMaxima(reference, result);
    }
}

// The simulated run (seed 11) as a 48 kHz sound card records it, scaled to -1 .. 1, each frame
// `channels` times.
std::vector<double> CardSamples(int channels) {
    SimulationOptions options;
    options.seed = 11;
    options.sampleRate = 48000;
    const SimulationResult card = SimulateRun(options);
    EXPECT_TRUE(card.ok()) << card.error;
    std::vector<double> samples;
    for (const double level : card.levels) {
        samples.insert(samples.end(), static_cast<std::size_t>(channels), (level - 128) / 128);
    }
    return samples;
}

std::string Encode(const std::vector<double>& samples, int channels, SoundContainer container,
                   SoundSampleFormat format) {
    std::string bytes;
    const auto error = EncodeWithSndfile(samples, 48000, channels, format, container, bytes);
    EXPECT_FALSE(error) << *error;
    return bytes;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    test::WriteBytes(path, {bytes.begin(), bytes.end()});
}

// Where the last FLAC frame before `limit` starts: its sync code, 0xFFF8 for the fixed block
// size libsndfile writes.
std::size_t FlacFrameStart(const std::string& flac, std::size_t limit) {
    for (std::size_t i = limit; i-- > 42;) {
        if (static_cast<unsigned char>(flac[i]) == 0xFF &&
            static_cast<unsigned char>(flac[i + 1]) == 0xF8) {
            return i;
        }
    }
    return 0;
}

// A recording that yields fewer frames than its header declares is refused, not converted in
// part; an old output stays as it was.
TEST(ConvertCommand, RecordingsThatLoseFramesAreRefusedAndNothingIsWritten) {
    TempDir dir;
    const std::string flac =
        Encode(CardSamples(2), 2, SoundContainer::Flac, SoundSampleFormat::Pcm24);
    std::string damaged = flac;
    for (std::size_t i = flac.size() / 2; i < flac.size() / 2 + 40; ++i) damaged[i] ^= 0x5A;
    const std::size_t cut = FlacFrameStart(flac, flac.size() * 2 / 3);
    ASSERT_GT(cut, flac.size() / 2);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a damaged frame", damaged},
        // Cut where a frame starts, the decoder meets a clean end: only the count shows the loss.
        {"cut short", flac.substr(0, cut)},
    };
    const auto in = dir / "run.flac";
    const auto out = dir / "out.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(in, c.bytes);
        Write(out, "old");
        const auto run = RunCli({"convert", in.string(), out.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(in.string() + ": is damaged"), std::string::npos) << run.err;
        EXPECT_EQ(test::ReadBytes(out), (std::vector<unsigned char>{'o', 'l', 'd'}));
        EXPECT_EQ(test::FolderEntries(dir.path()), 2u);
    }
}

// A FLAC written to a pipe cannot go back to fill in its length: its header says 0 samples,
// which means unknown, and the file is read to its end.
TEST(ConvertCommand, AFlacOfUnknownLengthIsReadToItsEnd) {
    TempDir dir;
    const std::vector<double> samples = CardSamples(2);
    const std::string flac = Encode(samples, 2, SoundContainer::Flac, SoundSampleFormat::Pcm16);
    ASSERT_EQ(flac.substr(0, 4), "fLaC");
    ASSERT_EQ(flac[4] & 0x7F, 0);  // the stream information comes first
    std::string piped = flac;
    // Its sample count: the low 4 bits of byte 21 and bytes 22 to 25; the MD5 sum follows.
    piped[21] = static_cast<char>(piped[21] & 0xF0);
    std::fill(piped.begin() + 22, piped.begin() + 42, '\0');
    Write(dir / "known.flac", flac);
    Write(dir / "piped.flac", piped);
    for (const char* name : {"known", "piped"}) {
        const auto run = RunCli({"convert", (dir / (std::string(name) + ".flac")).string(),
                                 (dir / (std::string(name) + ".wav")).string()});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    }
    const auto converted = test::ReadBytes(dir / "piped.wav");
    EXPECT_NEAR((converted.size() - 44) / 2.0, samples.size() / 2 * 44100.0 / 48000, 1);
    EXPECT_EQ(converted, test::ReadBytes(dir / "known.wav"));
}

// A float recording's samples that are no number or infinite are cleaned before the resampler
// sees them; it would spread each over its whole filter, hundreds of samples, pulses included.
TEST(ConvertCommand, NanAndInfiniteSamplesAreCleanedBeforeResampling) {
    TempDir dir;
    const std::string direct = (dir / "direct.wav").string();
    const auto simulated = RunCli({"simulate", direct, "--seed", "11"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    double from = 0, to = 0;
    ASSERT_EQ(std::sscanf(simulated.out.c_str(), "full throttle: %lf s to %lf s", &from, &to), 2);
    const json reference = AnalyseSeries(direct, from, to, {});
    ASSERT_FALSE(reference.is_null());

    SimulationOptions options;
    options.seed = 11;
    options.sampleRate = 48000;
    const SimulationResult card = SimulateRun(options);
    std::vector<double> samples = CardSamples(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::size_t poked = 0;
    for (std::size_t k = 0; k + 1 < card.pulseTimes.size(); k += 10) {
        const auto first = static_cast<std::size_t>(std::ceil(card.pulseTimes[k] * 48000));
        const auto next = static_cast<std::size_t>(std::ceil(card.pulseTimes[k + 1] * 48000));
        if (next >= samples.size()) break;
        // In the burst: its first peak, a zero crossing and the first trough; then the quiet
        // halfway to the next pulse.
        samples[first] = inf;
        samples[first + 4] = nan;
        samples[first + 8] = -inf;
        samples[(first + next) / 2] = nan;
        ++poked;
    }
    ASSERT_GT(poked, 20u);
    const auto in = dir / "nan.wav";
    Write(in, Encode(samples, 1, SoundContainer::Wav, SoundSampleFormat::Float));
    const std::string plain = (dir / "plain.wav").string();
    const auto converted = RunCli({"convert", in.string(), plain});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const json result = AnalyseSeries(plain, from, to, {});
    ASSERT_FALSE(result.is_null());
    ExpectSamePulsesAndMaxima(reference, result);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's own bookkeeping takes far more memory
#else
constexpr bool kSanitized = false;
#endif

// The largest memory a run of the tool reached, in kilobytes, as /usr/bin/time reports it: a
// process started from this one would count this one's memory as its own.
long PeakKilobytes(const std::vector<std::string>& args, const TempDir& dir, int& status) {
    const std::string report = (dir / "peak.txt").string();
    std::vector<std::string> all = {"-f", "%M", "-o", report, TORQVISTA_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    status = RunCli(all, nullptr, "/usr/bin/time").status;
    const auto bytes = test::ReadBytes(report);
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return std::atol(text.substr(text.rfind('\n') + 1).c_str());
}

// Whatever rate or channel count a header declares, the conversion holds a fixed block of
// samples; a length that would not fit a WAV file once converted is refused before any reading.
TEST(ConvertCommand, HeadersOfAnyRateOrChannelCountConvertInAFixedMemory) {
    TempDir dir;
    Bytes tenFrames, manyFrames(400000, 0), wide;
    for (int f = 0; f < 10; ++f) test::PutLittleEndian(tenFrames, 1000, 2);
    for (int f = 0; f < 100; ++f) {
        for (int c = 0; c < 1024; ++c)
            test::PutLittleEndian(wide, static_cast<std::uint32_t>(c * 16), 2);
    }
    struct Case {
        const char* what;
        Bytes wav;
        std::vector<std::string> options;
        int status;
        std::uint32_t frames;  // written
        int sample;            // in the middle of the output
    };
    const Case cases[] = {
        {"1 Hz", test::WavFile(1, 1, 1, 16, tenFrames), {}, 0, 441000, 1000},
        {"1 Hz, too long once converted", test::WavFile(1, 1, 1, 16, manyFrames), {}, 1, 0, 0},
        {"1024 channels",
         test::WavFile(1, 1024, 44100, 16, wide),
         {"--channel", "1000"},
         0,
         100,
         999 * 16},
    };
    const auto in = dir / "in.wav";
    const auto out = dir / "out.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(in, {c.wav.begin(), c.wav.end()});
        std::filesystem::remove(out);
        std::vector<std::string> args = {"convert", in.string(), out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        int status = -1;
        const long peak = PeakKilobytes(args, dir, status);
        ASSERT_EQ(status, c.status);
        if (!kSanitized) {
            EXPECT_LT(peak, 64 * 1024);
        }
        if (c.status != 0) {
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        const auto bytes = test::ReadBytes(out);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(Field(bytes, 40, 4), bytes.size() - 44);
        EXPECT_NEAR((bytes.size() - 44) / 2.0, c.frames, 1);
        const std::size_t middle = 44 + (bytes.size() - 44) / 4 * 2;
        EXPECT_NEAR(static_cast<std::int16_t>(Field(bytes, middle, 2)), c.sample, 2);
    }
}

}  // namespace
}  // namespace torqvista
