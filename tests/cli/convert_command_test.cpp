#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"convert", text.string(), out.string()},
             {"convert", (dir / "missing.wav").string(), out.string()},
             {"convert", stereo.string(), out.string(), "--channel", "3"}}) {
        const auto run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(args[1]), std::string::npos) << run.err;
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

}  // namespace
}  // namespace torqvista
