/*
 * Runs the command-line tool's analyse command through RunCli on recordings made by the tool's own
 * simulate command. It checks the JSON result, the data and recording files written, the exit
 * statuses and the messages on standard error. Simulate reads the full-throttle times the
 * simulator prints, so that analyses can be given that stretch. AnalyseJson adds "--json -" and
 * parses standard output. The statuses seen here are 0 for success, 1 when the analysis itself is
 * refused or stopped, 2 for bad options or clashing outputs, and 3 for files or outputs that
 * cannot be read or written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <tuple>

#include "analysis/pulse_detection.h"
#include "analysis/stretch_sampling.h"
#include "cli/run_cli.h"
#include "recordings/dig_writer.h"
#include "recordings/recording_loader.h"
#include "recordings/wav_fixture.h"
#include "simulation/run_simulator.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using nlohmann::json;
using test::RunCli;
using test::TempDir;

// Holds the simulated recording's path and its full-throttle stretch in seconds, as read from the
// simulator's summary line.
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
    // sscanf must fill both numbers. If the summary line reads differently, fewer are filled and
    // the failure prints the tool's output.
    EXPECT_EQ(std::sscanf(run.out.c_str(), "full throttle: %lf s to %lf s", &s.from, &s.to), 2)
        << run.out;
    return s;
}

json AnalyseJson(const std::vector<std::string>& args, int expectedStatus = 0) {
    std::vector<std::string> all = {"analyse"};
    all.insert(all.end(), args.begin(), args.end());
    // "--json -" goes last so the JSON comes out on standard output for parsing.
    all.insert(all.end(), {"--json", "-"});
    const auto run = RunCli(all);
    EXPECT_EQ(run.status, expectedStatus) << run.err;
    // On a non-zero status a null json is returned unparsed, so callers check is_null before using
    // the result.
    if (run.status != 0) return {};
    return json::parse(run.out);
}

// Median relative error of the computed torque against the simulated curve.
double MedianTorqueError(const json& result, const std::vector<TorquePoint>& truth) {
    std::vector<double> errors;
    const auto& rpm = result["power"]["rpm"];
    const auto& torque = result["power"]["torque"];
    for (std::size_t j = 0; j < rpm.size(); ++j) {
        // Each computed speed is looked up on the simulated curve. The error is taken relative to
        // that true torque.
        const double expected = InterpolateTorque(truth, rpm[j].get<double>());
        errors.push_back(std::fabs(torque[j].get<double>() - expected) / expected);
    }
    // With no points the error is 1, i.e. 100 %, so any limit the caller sets fails.
    if (errors.empty()) return 1;
    // nth_element puts the middle value in place. For 99 points that is index 49, the exact
    // median.
    std::nth_element(errors.begin(), errors.begin() + static_cast<long>(errors.size() / 2),
                     errors.end());
    return errors[errors.size() / 2];
}

TEST(AnalyseCommand, SimulatedRunsInEveryLayoutGiveBackTheirTorque) {
    TempDir dir;
    // The four layouts cover both sample rates, 8 and 16 bits, and mono and stereo.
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
        // The analysis gets the same gear as the simulation and the simulator's own full-throttle
        // stretch.
        const json result = AnalyseJson({run.path, "--gear", "1.5", "--from",
                                         std::to_string(run.from), "--to", std::to_string(run.to)});
        ASSERT_FALSE(result.is_null());
        EXPECT_EQ(result["recording"]["sample_rate"], rate);
        EXPECT_EQ(result["recording"]["bits_per_sample"], bits);
        EXPECT_EQ(result["recording"]["channels"], channels);
        EXPECT_EQ(result["recording"]["dig"], false);
        // Whatever the layout, the curve holds 101 points, its last index being 100, and the power
        // series holds 99 torque values.
        EXPECT_EQ(result["curve"]["last"], 100);
        EXPECT_EQ(result["curve"]["time"].size(), 101u);
        EXPECT_EQ(result["power"]["torque"].size(), 99u);
        EXPECT_TRUE(result["power"]["stopped"].is_null());
        // The median torque error must stay under 2 %, and the peak torque within 3 % of 135.
        EXPECT_LT(MedianTorqueError(result, DefaultTorqueCurve()), 0.02);
        EXPECT_NEAR(result["power"]["max_torque"].get<double>(), 135, 135 * 0.03);
    }
}

TEST(AnalyseCommand, JsonShapeSeriesAndOutputs) {
    TempDir dir;
    // The run is simulated with a TTL sensor and analysed with --ttl. The data file uses ',' as
    // its decimal separator.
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
    // The default stretch starts at lastTime × 210 / 7620. For example, a last pulse at 7.62 s
    // gives 0.21 s.
    EXPECT_NEAR(result["stretch"]["from"].get<double>(), lastTime * 210 / 7620, 1e-4);
    EXPECT_NEAR(result["stretch"]["to"].get<double>(), lastTime * 7395 / 7620, 1e-4);
    EXPECT_EQ(result["stretch"]["points"].size(),
              result["stretch"]["point_count"].get<std::size_t>());
    // The order is the point count divided by 1.1 and rounded to the nearest integer, so 110
    // points give 100.
    EXPECT_EQ(result["stretch"]["order"],
              std::nearbyint(result["stretch"]["point_count"].get<double>() / 1.1));

    const auto datBytes = test::ReadBytes(dat);
    const std::string datText(datBytes.begin(), datBytes.end());
    // The data file holds 97 lines for this run. With ',' chosen as the separator, no dot may
    // appear anywhere in it.
    EXPECT_EQ(std::count(datText.begin(), datText.end(), '\n'), 97);
    EXPECT_NE(datText.find(','), std::string::npos);
    EXPECT_EQ(datText.find('.'), std::string::npos);
    // A plain WAV header is 44 bytes, so a larger file shows that data follows the header.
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
    // The same steps as the tool, with the default markers and chart geometry, leave in
    // state.CurveRpm the floats the tool had to print.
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
    // open + 8 skips the eight characters of "\"rpm\": [" and lands on the first number.
    std::size_t at = out.out.find_first_of("-0123456789", open + 8);
    std::size_t index = 0;
    while (at < close) {
        // Each number ends at a comma, a line end or the closing bracket.
        const std::size_t end = out.out.find_first_of(",\n]", at);
        const std::string text = out.out.substr(at, end - at);
        float read = 0;
        // from_chars must read the whole text into a float. Equality with the computed float then
        // shows that the printed text gives back the exact value.
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), read).ec, std::errc{})
            << text;
        ASSERT_LT(index, state.CurveRpm.size());
        EXPECT_EQ(read, state.CurveRpm[index]) << index << ": " << text;
        // Only the mantissa's digits are counted: the exponent is cut off, the sign and point are
        // removed, and leading zeros are dropped. For example, "0.001234567" counts 7.
        std::string digits = text.substr(0, text.find_first_of("eE"));
        std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_LE(digits.size(), 9u) << text;
        ++index;
        at = out.out.find_first_of("-0123456789", end);
    }
    // All 101 curve speeds must have been read.
    EXPECT_EQ(index, 101u);
}

TEST(AnalyseCommand, RefusalsAndStatuses) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    // One second of 8-bit mono samples all at 128, the 8-bit midpoint, holds no pulses.
    test::WriteBytes(dir / "silent.wav", test::WavFile(1, 1, 44100, 8, test::Bytes(44100, 128)));
    test::WriteBytes(dir / "text.wav", test::Bytes{'h', 'e', 'l', 'l', 'o'});
    // An empty 8-bit WAV header followed by 5000 zero bytes, saved with a .dig name.
    test::WriteBytes(dir / "zeros.dig",
                     test::Concat(test::WavFile(1, 1, 44100, 8, {}), test::Bytes(5000, 0)));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // expected start of stderr
    };
    // Status 3 marks files that cannot be read or written, including "--dat" pointing at a folder
    // and at "/". Status 2 marks option errors, among them stretches outside the recording or
    // beyond the range of a single-precision float.
    const std::vector<Case> cases = {
        {{(dir / "missing.wav").string()}, 3, ""},
        {{(dir / "text.wav").string()},
         1,
         (dir / "text.wav").string() + ": " + std::string(kWavRejectedMessage)},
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
        {{run.path, "--decimal-separator", "0"}, 2, ""},
        {{run.path, "--decimal-separator", "-"}, 2, ""},
        {{run.path, "--decimal-separator", "e"}, 2, ""},
        {{run.path, "--decimal-separator", " "}, 2, ""},
        {{run.path, "--series"}, 2, ""},
        {{run.path, "--json", ""}, 2, ""},
        {{run.path, "--dat", ""}, 2, ""},
        {{run.path, "--dig", ""}, 2, ""},
        {{run.path, "--digi-wav", ""}, 2, ""},
        {{run.path, "--from", "", "--to", "2"}, 2, ""},
        {{run.path, "--from", "", "--to", ""}, 2, ""},
        {{run.path, "--from", "x", "--to", "2"}, 2, ""},
        {{run.path, "--from", "100", "--to", "200"}, 2, ""},  // after the recording's end
        {{run.path, "--from", "-7000", "--to", "3"}, 2, ""},
        {{run.path, "--markers", "-1e5", "7395"}, 2, ""},
        {{run.path, "--markers", "210", "9000"}, 2, ""},
        {{run.path, "--from", "0", "--to", "1e39"}, 2, ""},  // beyond the single range
        {{run.path, "--markers", "0", "1e300"}, 2, ""},
        {{run.path, "--json", (dir / "no" / "out.json").string()}, 3, ""},
        {{run.path, "--dat", (dir / "no" / "out.dat").string()}, 3, ""},
        {{run.path, "--dat", dir.path().string() + "/"}, 3, ""},
        {{run.path, "--dat", "/"}, 3, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"analyse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = RunCli(args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(result.status, c.status) << result.err;
        if (!c.message.empty()) {
            // Where a message is expected, standard error must hold exactly that one line.
            EXPECT_EQ(result.err, c.message + "\n");
        }
        if (c.status == 3) {
            // A file failure must name the failing path, which is the last argument. It must not
            // give the "busy" or "Not a directory" reasons.
            EXPECT_NE(result.err.find(c.args.back()), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("busy"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("Not a directory"), std::string::npos) << result.err;
        }
        if (c.status == 2) {
            // c.args[1] is the first option after the recording, and an option error must name it.
            EXPECT_NE(result.err.find(c.args[1]), std::string::npos) << result.err;
        }
    }
}

// --lang chooses the language of the messages as it does that of the drawn texts: a threshold
// refusal reads as the window shows it, a file error is told in that language with the file's
// name and the system's reason as they are, and the too-few-pulses message stands as it is.
TEST(AnalyseCommand, MessagesFollowTheLanguage) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    test::WriteBytes(dir / "silent.wav", test::WavFile(1, 1, 44100, 8, test::Bytes(44100, 128)));
    const std::string missing = (dir / "missing.wav").string();
    const std::string noFolder = (dir / "no" / "out.json").string();
    // The system's text for a missing file, expected unchanged inside the message in every
    // language.
    const std::string absent = std::strerror(ENOENT);
    struct Case {
        std::vector<std::string> args;
        std::string lang;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{run.path, "--peak", "0"}, "CZ", kPeakLimitMessage},
        {{run.path, "--peak", "0"}, "EN", "Peak level must be between 1 and 128"},
        {{run.path, "--peak", "0"}, "SK", "Hodnota špičky musí byť medzi 1-128"},
        {{run.path, "--rest-samples", "101"},
         "EN",
         "Number of rest samples must be between 1 and 100"},
        {{run.path, "--peak", "20", "--rest", "20"},
         "SK",
         "Hodnota špičky musí byť vyššia ako pokojová hodnota"},
        {{missing}, "EN", "Cannot open the file \"" + missing + "\": " + absent},
        {{run.path, "--json", noFolder},
         "CZ",
         "Soubor \"" + noFolder + "\" nelze zapsat: " + absent},
        {{run.path, "--json", noFolder},
         "EN",
         "Cannot write the file \"" + noFolder + "\": " + absent},
        {{run.path, "--json", noFolder},
         "SK",
         "Súbor \"" + noFolder + "\" nie je možné zapísať: " + absent},
        {{(dir / "silent.wav").string()}, "EN", kTooFewPulsesMessage},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"analyse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // --lang is added after all other arguments.
        args.insert(args.end(), {"--lang", c.lang});
        SCOPED_TRACE(c.args.back() + " " + c.lang);
        EXPECT_EQ(RunCli(args).err, c.message + "\n");
    }
}

TEST(AnalyseCommand, PowerStopIsReportedWithStatus1NotPrintedAsNaN) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--losses", "100"}, {"--final-drive", "0"}, {"--pressure", "abc"}}) {
        const auto out = RunCli({"analyse", run.path, option, value, "--json", "-"});
        EXPECT_EQ(out.status, 1) << out.err;
        EXPECT_NE(out.err.find("stopped"), std::string::npos) << out.err;
        // No NaN is printed and no null stands before other values. The stopped series holds the
        // single torque 0.0.
        EXPECT_EQ(out.out.find("NaN"), std::string::npos);
        EXPECT_EQ(out.out.find("null,"), std::string::npos);
        const json result = json::parse(out.out);
        EXPECT_EQ(result["power"]["stopped"]["point"], 0) << option;
        EXPECT_EQ(result["power"]["stopped"]["reason"], "division by zero") << option;
        EXPECT_EQ(result["power"]["torque"], json::array({0.0})) << option;
    }
    // Without JSON no "max power 0 kW" line: the stop goes to stderr and the status says it.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--pressure", "0"}, {"--pulses-per-rev", "0"}, {"--from", "1", "--to", "1"}}) {
        // A pressure of 0, zero pulses per revolution or a stretch from 1 s to 1 s must also end
        // with status 1 when no JSON is asked for.
        std::vector<std::string> all = {"analyse", run.path};
        all.insert(all.end(), args.begin(), args.end());
        const auto out = RunCli(all);
        EXPECT_EQ(out.status, 1) << args[0] << ": " << out.err;
        EXPECT_EQ(out.out.find("max power"), std::string::npos) << out.out;
    }
}

TEST(AnalyseCommand, SpacesAroundTimesAndStandardOutputForTheDataFile) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    const auto plain = RunCli({"analyse", run.path, "--from", "1", "--to", "3"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{" 1", "3 "}, {"1 ", " 3"}}) {
        const auto spaced = RunCli({"analyse", run.path, "--from", from, "--to", to});
        EXPECT_EQ(spaced.status, 0) << spaced.err;
        // Spaces on either side of the times must not change the analysis, so the output must
        // match the unspaced run byte for byte.
        EXPECT_EQ(spaced.out, plain.out);
    }
    // "-" means standard output for the data file as for the JSON; the summary line stays out
    // of the data.
    const auto dat = RunCli({"analyse", run.path, "--dat", "-", "--decimal-separator", "."});
    EXPECT_EQ(dat.status, 0) << dat.err;
    // "-" must not create a file of that name in the current folder.
    EXPECT_FALSE(std::filesystem::exists("-"));
    EXPECT_EQ(dat.out.find("max power"), std::string::npos);
    // Standard output then holds only the 97 lines of the data file.
    EXPECT_EQ(std::count(dat.out.begin(), dat.out.end(), '\n'), 97) << dat.out;
    // The data file and the JSON cannot both go to standard output, so this is refused as an
    // option error.
    EXPECT_EQ(RunCli({"analyse", run.path, "--dat", "-", "--json", "-"}).status, 2);
}

TEST(AnalyseCommand, OutputsThatAreTheRecordingOrEachOtherAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    const auto original = test::ReadBytes(run.path);
    std::filesystem::create_hard_link(run.path, dir / "hard.wav");
    // The hard link and the relative symlink both reach the recording by another name.
    std::filesystem::create_symlink("run.wav", dir / "alias.wav");
    const std::string json = (dir / "out.json").string();
    const std::string dat = (dir / "out.dat").string();
    // The cases spell the recording directly, through a link, or with "./" in the path; the last
    // two cases give one output under two spellings.
    const std::vector<std::vector<std::string>> cases = {
        {"--dig", run.path},
        {"--dat", run.path},
        {"--json", run.path},
        {"--digi-wav", run.path},
        {"--json", json, "--dat", (dir / "hard.wav").string()},
        {"--dig", (dir / "alias.wav").string()},
        {"--dig", (dir / "." / "run.wav").string()},
        {"--json", json, "--dat", json},
        {"--dat", dat, "--dig", (dir / "." / "out.dat").string()},
    };
    for (const auto& outputs : cases) {
        std::vector<std::string> args = {"analyse", run.path};
        args.insert(args.end(), outputs.begin(), outputs.end());
        const auto result = RunCli(args);
        SCOPED_TRACE(outputs[0] + " " + outputs[1]);
        EXPECT_EQ(result.status, 2) << result.err;
        // The message must name the last path given.
        EXPECT_NE(result.err.find(outputs.back()), std::string::npos) << result.err;
        // The refusal comes before any writing: the recording is unchanged, neither output exists,
        // and nothing went to standard output.
        EXPECT_EQ(test::ReadBytes(run.path), original);
        EXPECT_FALSE(std::filesystem::exists(json));
        EXPECT_FALSE(std::filesystem::exists(dat));
        EXPECT_EQ(result.out, "");
    }
}

// A name the system cannot make is found before any output is written, the report's derived
// names among them: the JSON (written first) and the report's bitmap used to be written before
// the page's longer name failed.
TEST(AnalyseCommand, OutputsThatCannotBeMadeAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    // "_report.bmp" makes a name of 255 bytes, the most a folder entry takes; "_report.html" 256.
    const std::string longName = std::string(244 - 4, 'r') + ".wav";
    // The recording's own 244-byte name can be made; only the report's longer derived name cannot.
    const Simulated run = Simulate(dir, longName, {"--bits", "8", "--channels", "1"});
    const std::string json = (dir / "out.json").string();
    std::string deep = dir.path().string();
    while (deep.size() < 4200) deep += "/.";  // an existing folder, by too long a path
    struct Case {
        std::vector<std::string> outputs;
        std::string named;  // the file the message names
    };
    // The chart's name is 252 + 4 = 256 bytes, one over what a folder entry takes. The deep path
    // runs past 4200 characters. "--digi-wav" aims at the folder made below.
    const std::vector<Case> cases = {
        {{"--report"}, longName + "_report.html"},
        {{"--dat", (dir / "missing" / "out.dat").string()}, "missing/out.dat"},
        {{"--chart", (dir / (std::string(252, 'c') + ".bmp")).string()}, "cccc.bmp"},
        {{"--dig", deep + "/out.dig"}, "/./out.dig"},
        {{"--digi-wav", (dir / "out.dat").string(), "--report-pdf", (dir / "out.pdf").string()},
         "out.dat"},
    };
    // A folder stands where out.dat would go, so a file cannot be written there although its
    // parent exists.
    std::filesystem::create_directory(dir / "out.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs[0]);
        std::vector<std::string> args = {"analyse", run.path, "--json", json};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const auto result = RunCli(args);
        // Each case must fail with status 3, name the file, and write nothing, not even the JSON
        // asked for first.
        EXPECT_EQ(result.status, 3) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(json));
        EXPECT_FALSE(std::filesystem::exists(run.path + "_report.bmp"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  2);  // the recording and the folder in out.dat's place
    }
}

TEST(AnalyseCommand, FailuresOfStandardOutputGiveStatus3) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    // "/dev/full" makes every write fail. The empty target is the case the trace calls "closed".
    for (const char* target : {"/dev/full", ""}) {
        SCOPED_TRACE(*target ? target : "closed");
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"analyse", run.path, "--json", "-"},
                                                   {"analyse", run.path},
                                                   {"analyse", run.path, "--dat", "-"},
                                                   {"simulate", (dir / "again.wav").string()}}) {
            const auto result = RunCli(args, target);
            EXPECT_EQ(result.status, 3) << args.back();
            // Every failure of standard output must be reported as such, for analyse with JSON,
            // with the summary or with the data file, and for simulate.
            EXPECT_NE(result.err.find("standard output"), std::string::npos) << result.err;
        }
    }
}

TEST(AnalyseCommand, FileNamesThatAreNotUtf8StillGiveJson) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    // The bytes 0xFF and 0xFE are not valid UTF-8.
    const std::string odd = (dir / "jízda").string() + "\xff\xfe.wav";
    std::filesystem::copy_file(run.path, odd);
    const auto result = RunCli({"analyse", odd, "--json", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    const json parsed = json::parse(result.out);
    const std::string path = parsed["recording"]["path"];
    // Each invalid byte shows up in the JSON path as U+FFFD, so the result still parses.
    EXPECT_NE(path.find("jízda\uFFFD\uFFFD.wav"), std::string::npos) << path;
}

TEST(AnalyseCommand, ADigitisedWavRefusalNamesTheFileAndIsARefusal) {
    TempDir dir;
    // A DIG recording of 40 000 pulses: more than a digitised WAV file holds.
    const std::vector<float> time(40001, 0.0f), rpm(40001, 3000.0f);
    std::string dig;
    // The check expects a false value back when the DIG bytes are built.
    ASSERT_FALSE(BuildDigBytes({time, rpm, 0, {}}, dig));
    dig.append(40000, static_cast<char>(82));
    const auto big = dir / "long.dig";
    test::WriteBytes(big, test::Bytes(dig.begin(), dig.end()));
    const std::string out = (dir / "long_digi.wav").string();
    const auto result = RunCli({"analyse", big.string(), "--digi-wav", out});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(out), std::string::npos) << result.err;
    // The refusal names the output file and the limit 32768, and the file is not created.
    EXPECT_NE(result.err.find("32768"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(AnalyseCommand, ReversedMarkersSelectTheSameStretch) {
    TempDir dir;
    const Simulated run = Simulate(dir, "run.wav", {"--bits", "8", "--channels", "1"});
    const json forward = AnalyseJson({run.path, "--markers", "1000", "5000"});
    const json backward = AnalyseJson({run.path, "--markers", "5000", "1000"});
    ASSERT_FALSE(forward.is_null());
    // Markers given in either order must give equal stretch and power results.
    EXPECT_EQ(forward["stretch"], backward["stretch"]);
    EXPECT_EQ(forward["power"], backward["power"]);
}

}  // namespace
}  // namespace torqvista
