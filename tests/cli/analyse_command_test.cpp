#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "analysis/pulse_detection.h"
#include "analysis/stretch_sampling.h"
#include "cli/run_cli.h"
#include "recordings/recording_loader.h"
#include "recordings/wav_fixture.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::RunCli;
using test::TempDir;

struct Simulated {
    std::string path;
    double from = 0, to = 0;
};

Simulated Simulate(const TempDir& dir, const std::string& name, std::vector<std::string> extra) {
    Simulated s;
    s.path = (dir / name).string();
    std::vector<std::string> args = {"simulate", s.path};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::sscanf(run.out.c_str(), "full throttle: %lf s to %lf s", &s.from, &s.to), 2)
        << run.out;
    return s;
}

json AnalyseJson(const std::vector<std::string>& args, int expectedStatus = 0) {
    std::vector<std::string> all = {"analyse"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--json", "-"});
    const auto run = RunCli(all);
    EXPECT_EQ(run.status, expectedStatus) << run.err;
    if (run.status != 0) return {};
    return json::parse(run.out);
}

// Median relative error of the computed torque against the simulated curve.
double MedianTorqueError(const json& result, const std::vector<TorquePoint>& truth) {
    std::vector<double> errors;
    const auto& rpm = result["power"]["rpm"];
    const auto& torque = result["power"]["torque"];
    for (std::size_t j = 0; j < rpm.size(); ++j) {
        const double expected = InterpolateTorque(truth, rpm[j].get<double>());
        errors.push_back(std::fabs(torque[j].get<double>() - expected) / expected);
    }
    if (errors.empty()) return 1;
    std::nth_element(errors.begin(), errors.begin() + static_cast<long>(errors.size() / 2),
                     errors.end());
    return errors[errors.size() / 2];
}

TEST(AnalyseCommand, SimulatedRunsInEveryLayoutGiveBackTheirTorque) {
    TempDir dir;
    for (const auto& [rate, bits, channels] : std::vector<std::tuple<int, int, int>>{
             {44100, 16, 2}, {44100, 8, 1}, {22050, 16, 1}, {22050, 8, 2}}) {
        const std::string layout =
            std::to_string(rate) + "-" + std::to_string(bits) + "-" + std::to_string(channels);
        SCOPED_TRACE(layout);
        const Simulated run =
            Simulate(dir, "run " + layout + ".wav",
                     {"--rate", std::to_string(rate), "--bits", std::to_string(bits), "--channels",
                      std::to_string(channels), "--gear", "1.5", "--from-rpm", "2000", "--to-rpm",
                      "6000", "--seed", "4"});
        const json result = AnalyseJson({run.path, "--gear", "1.5", "--from",
                                         std::to_string(run.from), "--to", std::to_string(run.to)});
        ASSERT_FALSE(result.is_null());
        EXPECT_EQ(result["recording"]["sample_rate"], rate);
        EXPECT_EQ(result["recording"]["bits_per_sample"], bits);
        EXPECT_EQ(result["recording"]["channels"], channels);
        EXPECT_EQ(result["recording"]["dig"], false);
        EXPECT_EQ(result["curve"]["last"], 100);
        EXPECT_EQ(result["curve"]["time"].size(), 101u);
        EXPECT_EQ(result["power"]["torque"].size(), 99u);
        EXPECT_TRUE(result["power"]["stopped"].is_null());
        EXPECT_LT(MedianTorqueError(result, DefaultTorqueCurve()), 0.02);
        EXPECT_NEAR(result["power"]["max_torque"].get<double>(), 135, 135 * 0.03);
    }
}

TEST(AnalyseCommand, JsonShapeSeriesAndOutputs) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--sensor", "ttl"});
    const std::string dat = (dir / "run.wav.dat").string();
    const std::string dig = (dir / "run.wav_digi.dig").string();
    const std::string digiWav = (dir / "run.wav_digi.wav").string();
    const json result =
        AnalyseJson({run.path, "--ttl", "--series", "--unit", "HP", "--dat", dat,
                     "--decimal-separator", ",", "--dig", dig, "--digi-wav", digiWav});
    ASSERT_FALSE(result.is_null());
    const auto& pulses = result["pulses"];
    const auto count = pulses["count"].get<std::size_t>();
    EXPECT_GT(count, 100u);
    EXPECT_EQ(pulses["last_pulse"].get<std::size_t>(), count - 1);
    for (const char* key : {"time", "rpm", "sample", "valid"})
        EXPECT_EQ(pulses[key].size(), count) << key;
    EXPECT_EQ(result["power"]["unit"], "HP");
    // Default markers: 210 and 7395 twips of 7620.
    const double lastTime = pulses["time"].back().get<double>();
    EXPECT_NEAR(result["stretch"]["from"].get<double>(), lastTime * 210 / 7620, 1e-4);
    EXPECT_NEAR(result["stretch"]["to"].get<double>(), lastTime * 7395 / 7620, 1e-4);
    EXPECT_EQ(result["stretch"]["points"].size(),
              result["stretch"]["point_count"].get<std::size_t>());
    EXPECT_EQ(result["stretch"]["order"],
              std::nearbyint(result["stretch"]["point_count"].get<double>() / 1.1));

    const auto datBytes = test::ReadBytes(dat);
    const std::string datText(datBytes.begin(), datBytes.end());
    EXPECT_EQ(std::count(datText.begin(), datText.end(), '\n'), 97);
    EXPECT_NE(datText.find(','), std::string::npos);
    EXPECT_EQ(datText.find('.'), std::string::npos);
    EXPECT_GT(test::ReadBytes(dig).size(), 44u);
    EXPECT_GT(test::ReadBytes(digiWav).size(), 44u);

    // The DIG file analyses again, as a digitised run.
    const json again = AnalyseJson({dig});
    ASSERT_FALSE(again.is_null());
    EXPECT_EQ(again["recording"]["dig"], true);
    EXPECT_GT(again["pulses"]["count"].get<int>(), 100);
}

TEST(AnalyseCommand, FloatsPrintWithAtMostNineSignificantDigits) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    const auto out = RunCli({"analyse", run.path, "--json", "-"});
    ASSERT_EQ(out.status, 0);

    // The same analysis in this process gives the floats the tool had to print.
    WorkingState state;
    MainWindowVars vars;
    ASSERT_TRUE(ApplyRecording(LoadRecording(run.path), state, vars));
    state.ChartsReady = true;
    DetectionInputs inputs;
    ASSERT_EQ(AnalyseRecording(state, inputs).status, AnalysisStatus::Done);
    SampleStretch(state, vars, kDefaultMarker1Twips, kDefaultMarker2Twips, kSpeedChartGeometry);
    ComputeSpeedCurve(state, vars, kSpeedChartGeometry);

    // Each printed number of the curve's speeds, read as a float, is that float, and has at most
    // nine significant digits.
    const std::size_t open = out.out.find("\"rpm\": [", out.out.find("\"curve\""));
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = out.out.find(']', open);
    std::size_t at = out.out.find_first_of("-0123456789", open + 8);
    std::size_t index = 0;
    while (at < close) {
        const std::size_t end = out.out.find_first_of(",\n]", at);
        const std::string text = out.out.substr(at, end - at);
        float read = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), read).ec, std::errc{})
            << text;
        ASSERT_LT(index, state.CurveRpm.size());
        EXPECT_EQ(read, state.CurveRpm[index]) << index << ": " << text;
        std::string digits = text.substr(0, text.find_first_of("eE"));
        std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_LE(digits.size(), 9u) << text;
        ++index;
        at = out.out.find_first_of("-0123456789", end);
    }
    EXPECT_EQ(index, 101u);
}

TEST(AnalyseCommand, RefusalsAndStatuses) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    test::WriteBytes(dir / "silent.wav", test::WavFile(1, 1, 44100, 8, test::Bytes(44100, 128)));
    test::WriteBytes(dir / "text.wav", test::Bytes{'h', 'e', 'l', 'l', 'o'});
    test::WriteBytes(dir / "zeros.dig",
                     test::Concat(test::WavFile(1, 1, 44100, 8, {}), test::Bytes(5000, 0)));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // expected start of stderr
    };
    const std::vector<Case> cases = {
        {{(dir / "missing.wav").string()}, 3, ""},
        {{(dir / "text.wav").string()}, 1, std::string(kWavRejectedMessage)},
        {{(dir / "silent.wav").string()}, 1, kTooFewPulsesMessage},
        {{(dir / "zeros.dig").string()}, 1, kTooFewPulsesMessage},
        {{run.path, "--peak", "0"}, 1, kPeakLimitMessage},
        {{run.path, "--peak", "20", "--rest", "20"}, 1, kPeakAboveRestMessage},
        {{run.path, "--rest-samples", "101"}, 1, kRestSamplesMessage},
        {{run.path, "--unit", "W"}, 2, ""},
        {{run.path, "--markers", "10"}, 2, ""},
        {{run.path, "--from", "1"}, 2, ""},
        {{run.path, "--from", "1", "--to", "2", "--markers", "1", "2"}, 2, ""},
        {{run.path, "--decimal-separator", "ab"}, 2, ""},
        {{run.path, "--from", "0", "--to", "1e39"}, 2, ""},  // beyond the single range
        {{run.path, "--markers", "0", "1e300"}, 2, ""},
        {{run.path, "--json", (dir / "no" / "out.json").string()}, 3, ""},
        {{run.path, "--dat", (dir / "no" / "out.dat").string()}, 3, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"analyse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = RunCli(args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(result.status, c.status) << result.err;
        if (!c.message.empty()) {
            EXPECT_EQ(result.err, c.message + "\n");
        }
        if (c.status == 3) {
            EXPECT_FALSE(result.err.empty());
        }
    }
}

TEST(AnalyseCommand, PowerStopIsReportedNotPrintedAsNaN) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--losses", "100"}, {"--final-drive", "0"}, {"--pressure", "abc"}}) {
        const auto out = RunCli({"analyse", run.path, option, value, "--json", "-"});
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.out.find("NaN"), std::string::npos);
        EXPECT_EQ(out.out.find("null,"), std::string::npos);
        const json result = json::parse(out.out);
        EXPECT_EQ(result["power"]["stopped"]["point"], 0) << option;
        EXPECT_EQ(result["power"]["stopped"]["reason"], "division by zero") << option;
        EXPECT_EQ(result["power"]["torque"], json::array({0.0})) << option;
    }
}

TEST(AnalyseCommand, ReversedMarkersSelectTheSameStretch) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    const json forward = AnalyseJson({run.path, "--markers", "1000", "5000"});
    const json backward = AnalyseJson({run.path, "--markers", "5000", "1000"});
    ASSERT_FALSE(forward.is_null());
    EXPECT_EQ(forward["stretch"], backward["stretch"]);
    EXPECT_EQ(forward["power"], backward["power"]);
}

TEST(SimulateCommand, WrongValuesAreUsageErrors) {
    TempDir dir;
    const std::string out = (dir / "x.wav").string();
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--rate", "48000"},
                                               {"--bits", "24"},
                                               {"--channels", "3"},
                                               {"--sensor", "optical"},
                                               {"--torque", "1000:x"},
                                               {"--from-rpm", "7000"},
                                               {"--gear", "0"}}) {
        std::vector<std::string> all = {"simulate", out};
        all.insert(all.end(), args.begin(), args.end());
        const auto run = RunCli(all);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_FALSE(std::filesystem::exists(out)) << args[0];
    }
    EXPECT_EQ(RunCli({"simulate", (dir / "no" / "x.wav").string()}).status, 3);
}

}  // namespace
}  // namespace torqvista
