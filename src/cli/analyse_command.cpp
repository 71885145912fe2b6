// torqvista-cli analyse RECORDING: the whole measurement as the window runs it after an
// analysis (load, detection, outlier pass, stretch, curve, power), with JSON, data-file and
// digitised outputs.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/pulse_detection.h"
#include "analysis/speed_chart_axis.h"
#include "analysis/speed_chart_geometry.h"
#include "analysis/stretch_sampling.h"
#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/auto_stretch_options.h"
#include "cli/commands.h"
#include "cli/correction_options.h"
#include "cli/drawing_options.h"
#include "cli/json_numbers.h"
#include "cli/report_options.h"
#include "cli/terminal_progress.h"
#include "cli/tool_modules.h"
#include "cli/user_decimal_separator.h"
#include "cli/vehicle_options.h"
#include "measurement/measurement.h"
#include "output/data_export.h"
#include "power/power_computation.h"
#include "power/stretch_resolution.h"
#include "recordings/dig_writer.h"
#include "recordings/digi_wav_writer.h"
#include "recordings/recording_loader.h"
#include "translation/trans.h"

namespace torqvista::cli {
namespace {

using json = nlohmann::ordered_json;

// %g keeps six significant digits without trailing zeros: 1234.5 prints as "1234.5" and 1234567 as
// "1.23457e+06". It is used for the marker defaults and for the limits in messages.
std::string FormatTwips(double twips) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", twips);
    return text;
}

// CLI11 fills these fields while parsing. RunAnalyse then reads them and also writes to some of
// them, such as vehicle.unit, which it sets from unit.
struct AnalyseOptions {
    std::string recording;
    DetectionInputs detection;
    // The markers are kept as texts so that the help shows the defaults and RunAnalyse parses them
    // by the same rule as --from and --to.
    std::vector<std::string> markers = {FormatTwips(kDefaultMarker1Twips),
                                        FormatTwips(kDefaultMarker2Twips)};
    std::string from;
    std::string to;
    bool timesGiven = false;        // --from and --to were given, even as empty texts
    std::vector<std::string> view;  // --view FROM TO, or --view stretch
    VehicleInputs vehicle;
    std::string unit = "kW";
    std::string json;
    bool series = false;
    std::string dat;
    std::string decimalSeparator;
    std::string dig;
    std::string digiWav;
    DrawingOptions drawing;
    CorrectionOptions correction;
    AutoStretchOptions autoStretch;
    ReportOptions report;
};

// Returns at most count elements, fewer when the vector is shorter, each converted through
// JsonFloat.
template <typename T>
json FloatArray(const std::vector<T>& values, std::size_t count) {
    json array = json::array();
    for (std::size_t i = 0; i < count && i < values.size(); ++i)
        array.push_back(JsonFloat(values[i]));
    return array;
}

// Builds the JSON report from the state left by analysis and power. ordered_json keeps the keys in
// the order they are inserted here. The arrays are cut to PulseCount, CurveLast + 1 and PointCount
// entries.
json BuildJson(const AnalyseOptions& o, const WorkingState& state, const MainWindowVars& vars,
               const StretchSampling& stretch, const PowerResult& power,
               const ChosenCorrection& correction, const AutoStretchChoice* automatic,
               bool resolutionWarning) {
    // PulseCount is a float and the cast truncates it. The loop indexes PulseValid directly, so
    // the state must hold at least count flags.
    const auto count = static_cast<std::size_t>(state.PulseCount);
    std::size_t valid = 0;
    for (std::size_t i = 0; i < count; ++i) valid += state.PulseValid[i] ? 1 : 0;
    const std::string& path = state.RecordingPath;

    json pulses = {{"count", JsonFloat(state.PulseCount)},
                   {"valid_count", valid},
                   {"rpm_ceiling", JsonFloat(state.RpmCeiling)},
                   {"last_pulse", JsonFloat(state.LastPulse)}};
    // The per-pulse arrays are added only with --series, and the validity flags are written as
    // JSON booleans.
    if (o.series) {
        pulses["time"] = FloatArray(state.PulseTime, count);
        pulses["rpm"] = FloatArray(state.PulseRpm, count);
        pulses["sample"] = FloatArray(state.PulseSample, count);
        json flags = json::array();
        for (std::size_t i = 0; i < count; ++i)
            flags.push_back(static_cast<bool>(state.PulseValid[i]));
        pulses["valid"] = flags;
    }

    // Writes one [x, y] pair, in speed chart pixels, for each of the PointCount stretch points.
    json points = json::array();
    for (int i = 0; i < vars.PointCount; ++i) {
        const ChartPoint& p = state.RpmPoints[static_cast<std::size_t>(i)];
        points.push_back(json::array({JsonDouble(p.x), JsonDouble(p.y)}));
    }
    // CurveTime and CurveRpm run from 0 to CurveLast inclusive, hence the + 1.
    const auto curveCount = static_cast<std::size_t>(state.CurveLast) + 1;

    // This stays null when the power computation completed; otherwise it names the point where it
    // stopped and the reason.
    json stopped = nullptr;
    if (!power.complete()) {
        stopped = {{"point", power.point}, {"reason", PowerStopReason(power.stop)}};
    }
    json stretchJson = {{"from", JsonFloat(stretch.from)},
                        {"to", JsonFloat(stretch.to)},
                        {"point_count", vars.PointCount},
                        {"order", CurveOrder(vars.PointCount)},
                        {"points", points}};
    // Details of the automatic choice are added only when --auto-stretch picked the stretch.
    if (automatic != nullptr) AddAutoStretchJson(stretchJson, *automatic);
    // The view is reported as the chart's axis derives it from the state, including how many
    // seconds one pixel spans.
    const SpeedChartAxis axis(state);
    stretchJson["view"] = {{"from", JsonDouble(axis.from())},
                           {"to", JsonDouble(axis.to())},
                           {"seconds_per_pixel", JsonDouble(axis.TimeQuantum())}};
    return {
        {"recording",
         {{"path", path},
          {"dig", IsDigRecording(path)},
          {"channels", vars.ChannelCount},
          {"sample_rate", vars.SampleRate},
          {"bits_per_sample", vars.BitsPerSample},
          {"buffer_last_index", state.SampleBuffer.size() - 1}}},
        {"pulses", pulses},
        {"stretch", stretchJson},
        {"resolution_warning", resolutionWarning},
        {"curve",
         {{"last", JsonFloat(state.CurveLast)},
          {"time", FloatArray(state.CurveTime, curveCount)},
          {"rpm", FloatArray(state.CurveRpm, curveCount)}}},
        {"power",
         {{"unit", o.unit},
          {"max_power", state.MaxPower},
          {"max_power_rpm", state.MaxPowerRpm},
          {"max_torque", state.MaxTorque},
          {"max_torque_rpm", state.MaxTorqueRpm},
          {"power_scale", JsonDouble(state.PowerScale)},
          {"torque_scale", JsonDouble(state.TorqueScale)},
          {"rpm_scale", state.RpmScale},
          {"rpm", FloatArray(state.PowerCurveRpm, state.PowerCurveRpm.size())},
          {"power", FloatArray(state.PowerCurve, state.PowerCurve.size())},
          {"torque", FloatArray(state.TorqueCurve, state.TorqueCurve.size())},
          {"stopped", stopped}}},
        {"correction", CorrectionJson(correction, o.vehicle)},
        // The vehicle's data as given, so that a comparison keeps what the run was computed with.
        {"vehicle",
         {{"final_drive", o.vehicle.finalDrive},
          {"gear", o.vehicle.gear},
          {"rim", o.vehicle.rim},
          {"tyre_width", o.vehicle.tyreWidth},
          {"tyre_profile", o.vehicle.tyreProfile},
          {"mass", o.vehicle.mass},
          {"area", o.vehicle.area},
          {"cd", o.vehicle.cd},
          {"losses", o.vehicle.losses},
          {"temperature", o.vehicle.temperature},
          {"pressure", o.vehicle.pressure},
          {"altitude", o.vehicle.altitude}}},
    };
}

// A separator the data file's readers can tell from the numbers and the spaces between them.
bool IsUsableSeparator(char c) {
    // ispunct already excludes digits, letters and spaces, and + and - are excluded because they
    // could be read as signs. For example, ',' is usable but ' ' is not.
    return std::ispunct(static_cast<unsigned char>(c)) != 0 && c != '+' && c != '-';
}

// A text that does not parse becomes a CLI11 ValidationError that names the option, and it is
// reported like any other usage error.
double NumberOption(const char* name, const std::string& text) {
    const auto value = ReadOptionNumber(text);
    if (!value) throw CLI::ValidationError(name, "\"" + text + "\" is not a number");
    return *value;
}

// An output named "-" goes to standard output.
constexpr std::string_view kStandardOutput = "-";

// The order matters: all options and outputs are checked before the recording is read, and the
// drawing module is opened before analysis. Then come the stretch, power and writing steps. Later
// file failures can raise the exit status but never lower it.
int RunAnalyse(AnalyseOptions& o) {
    // When --decimal-separator is empty the locale's separator is used, falling back to '.'. A
    // given separator must be one usable character or the option is refused.
    char separator = '.';
    if (o.decimalSeparator.empty()) {
        separator = UserDecimalSeparator();
        if (!IsUsableSeparator(separator)) separator = '.';
    } else if (o.decimalSeparator.size() == 1 && IsUsableSeparator(o.decimalSeparator[0])) {
        separator = o.decimalSeparator[0];
    } else {
        throw CLI::ValidationError("--decimal-separator",
                                   "must be one punctuation character other than + and - (such "
                                   "as . or ,) so that the numbers stay readable");
    }
    // This also checks the count when RunAnalyse is called with options filled in some other way.
    if (o.markers.size() != 2) throw CLI::ValidationError("--markers", "needs two offsets");
    const double marker1 = NumberOption("--markers", o.markers[0]);
    const double marker2 = NumberOption("--markers", o.markers[1]);
    // times becomes true with --from/--to or with an automatic stretch. Without either, from and
    // to stay 0 and the markers decide the stretch.
    bool times = o.timesGiven;
    double from = times ? NumberOption("--from", o.from) : 0;
    double to = times ? NumberOption("--to", o.to) : 0;
    // vehicle.unit takes the index 0 for kW, 1 for HP and 2 for PS.
    if (o.unit == "kW") {
        o.vehicle.unit = 0;
    } else if (o.unit == "HP") {
        o.vehicle.unit = 1;
    } else if (o.unit == "PS") {
        o.vehicle.unit = 2;
    } else {
        throw CLI::ValidationError("--unit", "must be kW, HP or PS");
    }
    // A refused correction ends the run with the rejected status before any file is checked or
    // read.
    const ChosenCorrection correction = ChooseCorrection(o.correction, o.vehicle);
    if (!correction.refusal.empty()) {
        std::cerr << correction.refusal << '\n';
        return kExitRejected;
    }
    // Each named output goes either to a file or to standard output, and only one may claim "-".
    // With --json - --dat -, --dat is refused and the message names --json.
    const std::vector<std::pair<std::string, std::string*>> outputs = {
        {"--json", &o.json}, {"--dat", &o.dat}, {"--dig", &o.dig}, {"--digi-wav", &o.digiWav}};
    std::vector<std::filesystem::path> files;
    const std::string* toStdout = nullptr;
    for (const auto& [name, value] : outputs) {
        if (value->empty()) continue;
        if (*value != kStandardOutput) {
            files.push_back(PathFromUtf8(*value));
        } else if (toStdout != nullptr) {
            throw CLI::ValidationError(name,
                                       "standard output (-) is already taken by " + *toStdout);
        } else {
            toStdout = &name;
        }
    }
    // The chart and report files join the list so that clashes with the recording, or between
    // outputs, are found before anything is read.
    if (!o.drawing.chart.empty()) files.push_back(PathFromUtf8(o.drawing.chart));
    for (auto& file : ReportOutputFiles(o.report, o.recording)) files.push_back(std::move(file));
    if (const auto clash = RefuseClashingOutputs({PathFromUtf8(o.recording)}, files)) {
        std::cerr << *clash << '\n';
        return kExitUsage;
    }

    // The messages follow --lang as the drawn texts do, through the same translation files.
    Trans messages(ProgramFolder());
    messages.Language = o.drawing.lang;
    const TextTranslator translate = Translator(messages);
    // Every file output's writability is checked before reading, so an unusable path costs no
    // analysis.
    if (const auto unwritable = RefuseUnwritableOutputs(files)) {
        // The file error as any other, in the language asked for; nothing has been written.
        std::cerr << unwritable->Text(translate) << '\n';
        return kExitFile;
    }
    // The drawing module is opened before the recording is read: without it nothing is drawn,
    // and nothing else is written either.
    const bool drawing = o.drawing.any() || o.report.any();
    const DrawingModule* drawingModule = nullptr;
    if (drawing) {
        std::string error;
        drawingModule = OpenDrawingModule(error);
        if (drawingModule == nullptr) {
            std::cerr << "torqvista-cli: " << error << '\n';
            return kExitFailure;
        }
    }

    // state and vars are references into measurement, which lives until the run ends.
    Measurement measurement;
    WorkingState& state = measurement.state();
    const MainWindowVars& vars = measurement.vars();
    TerminalProgress reading("reading");
    const ProgressCallback readingBar = reading.callback();
    // Without bars to draw, each piece of the recording is analysed as soon as it is read, while
    // the next ones are read; with them, reading and detection each show their own.
    const Status opened =
        measurement.Open(o.recording, readingBar, readingBar ? nullptr : &o.detection);
    // The reading bar is finished before any message, so the message starts on its own line.
    reading.finish();
    if (!opened) {
        // It counts as a rejection when there is no file error or the file error names no file. A
        // rejection is prefixed with the recording's name and exits with the rejected status; a
        // file failure exits with the file status.
        const FileError* failure = opened.error().file();
        const bool rejected = failure == nullptr || failure->file().empty();
        // A rejected header stands as the loader words it, after the file's name; a file that
        // cannot be read is a file error.
        std::cerr << (rejected ? o.recording + ": " : std::string())
                  << opened.error().Text(translate) << '\n';
        return rejected ? kExitRejected : kExitFile;
    }
    // A completed recording is only noted on stderr; the run goes on.
    if (measurement.RecordingCompleted())
        std::cerr << o.recording << ": " << messages.TranslateText(kCompletedRecordingMessage)
                  << '\n';

    TerminalProgress detecting("detecting pulses"), checking("checking outliers");
    // checkingOutliers stays empty when the checking bar has no callback.
    AnalysisProgress bars{detecting.callback(), {}};
    if (ProgressCallback next = checking.callback()) {
        // The outlier pass's bar starts on a line of its own.
        bars.checkingOutliers = [&detecting, next](std::uint64_t done, std::uint64_t total) {
            detecting.finish();
            next(done, total);
        };
    }
    const AnalysisOutcome analysis = measurement.Analyse(o.detection, bars);
    // Both bars are finished before any outcome message is printed.
    detecting.finish();
    checking.finish();
    if (analysis.status != AnalysisStatus::Done) {
        // The threshold refusals are translated as the window shows them; the too-few-pulses
        // message stands as it is in every language.
        std::cerr << (analysis.status == AnalysisStatus::InputRejected
                          ? messages.TranslateText(analysis.message)
                          : analysis.message)
                  << '\n';
        return kExitRejected;
    }
    // A successful automatic choice replaces from and to and turns on times; a failed one prints
    // its message and exits with the rejected status.
    std::optional<AutoStretchChoice> automatic;
    if (o.autoStretch.enabled) {
        std::string message;
        automatic = ChooseAutoStretch(state, o.autoStretch, message);
        if (!automatic) {
            std::cerr << message << '\n';
            return kExitRejected;
        }
        times = true;
        from = automatic->run().from;
        to = automatic->run().to;
    }
    const SpeedChartGeometry& geometry = kSpeedChartGeometry;
    // These are the default marker offsets on the chart's outer width; a given or fitted stretch
    // replaces them below.
    MarkerOffsets markers{marker1, marker2, geometry.outerWidthTwips};
    // The chart's view: given, fitted to the stretch, or (the default) the whole recording.
    if (o.view.size() == 1 && o.view[0] != "stretch") {
        throw CLI::ValidationError("--view", "takes FROM TO in seconds, or \"stretch\"");
    }
    // The view is fitted to the stretch with --view stretch, or with --auto-stretch and no --view;
    // --auto-stretch --view 0 10 keeps the given view.
    const bool fitView = (o.view.size() == 1) || (o.view.empty() && automatic);
    if (o.view.size() == 2) {
        const double viewFrom = NumberOption("--view", o.view[0]);
        const double viewTo = NumberOption("--view", o.view[1]);
        // The negated comparison also refuses NaN. The isfinite test refuses spans that overflow,
        // such as -1e308 to 1e308, whose difference is infinite.
        if (!(viewTo > viewFrom) || !std::isfinite(viewTo - viewFrom)) {
            throw CLI::ValidationError("--view", "needs FROM below TO, in seconds");
        }
        measurement.SetView({viewFrom, viewTo});
        markers.viewFrom = viewFrom;
        markers.viewSpan = viewTo - viewFrom;
    }
    // The window places markers only on the chart, so a stretch lies within the recording's
    // time axis; one reaching beyond it would turn a great many pulses into points.
    const double lastTime = ChartEndTime(state);
    // Only automatic times are clamped into the time axis; times given by the user are checked
    // below and refused instead.
    if (automatic) {
        from = std::clamp(from, 0.0, lastTime);
        to = std::clamp(to, 0.0, lastTime);
    }
    // from and to may come in either order, since only their minimum and maximum are checked. With
    // lastTime 12.5, --from 2 --to 14 is refused.
    if (times) {
        if (std::min(from, to) < 0 || std::max(from, to) > lastTime) {
            throw CLI::ValidationError(
                "--from/--to", "the stretch must lie within the recording's time axis, 0 s to " +
                                   FormatTwips(lastTime) + " s");
        }
        if (fitView) measurement.SetView(StretchView(from, to));
        measurement.SetStretch(static_cast<float>(from), static_cast<float>(to));
        // The writers take marker offsets: the same times on the whole recording's time axis.
        markers = {lastTime > 0 ? from * geometry.outerWidthTwips / lastTime : 0,
                   lastTime > 0 ? to * geometry.outerWidthTwips / lastTime : 0,
                   geometry.outerWidthTwips};
    } else {
        // The markers may be given in either order, but both must lie within 0 to outerWidthTwips.
        if (std::min(marker1, marker2) < 0 ||
            std::max(marker1, marker2) > geometry.outerWidthTwips) {
            throw CLI::ValidationError("--markers", "the markers must lie on the chart, 0 to " +
                                                        FormatTwips(geometry.outerWidthTwips) +
                                                        " twips");
        }
        // The markers stand on the chart; a view fitted to their stretch comes after.
        measurement.SetStretchAtOffsets(marker1, marker2);
        if (fitView)
            measurement.SetView(StretchView(static_cast<float>(measurement.stretchTime1()),
                                            static_cast<float>(measurement.stretchTime2())));
    }
    // The sampled stretch is kept by reference for the JSON report.
    const StretchSampling& stretch = measurement.SampleStretch();
    // The program's own correction passes no factor; any other passes its chosen factor.
    const std::optional<double> factor = correction.own ? std::nullopt : correction.factor;
    // The chart and the report name a correction other than the program's own.
    const std::string correctionLabel = CorrectionLabel(correction.formula->standard, translate);
    // The chart's power update computes the power itself; without a drawn output it is computed
    // here. One application object for every drawn output: a second one would not draw alike.
    const auto drawn = drawing ? drawingModule->start(ProgramFolder()) : nullptr;
    // With a drawn output, its chart update yields the power; otherwise the measurement computes
    // it with the same vehicle data and factor.
    const PowerResult power =
        drawn ? drawn->Draw(state, o.drawing.lang, o.vehicle, separator, factor, correctionLabel)
              : measurement.ComputePower(o.vehicle, factor);

    // A stopped computation is checked too: on a coarse chart the stop is the chart's doing.
    const ResolutionCheck resolution = measurement.CheckResolution(o.vehicle, factor);
    // The coarseness warning is printed only and does not change the exit status.
    if (resolution.tooCoarse) {
        const SpeedChartAxis axis(state, geometry);
        std::cerr << "warning: the chart is too coarse for this stretch (" << axis.TimeQuantum()
                  << " s per pixel for points 0.2 s apart): its power and torque are wrong; "
                     "use --view stretch\n";
    }

    // The status starts at 0 and a stopped computation sets it to the rejected status.
    int status = kExitOk;
    if (!power.complete()) {
        std::cerr << "power computation stopped at point " << power.point << ": "
                  << PowerStopReason(power.stop) << '\n';
        status = kExitRejected;
    }
    // A file that cannot be written outranks a refusal.
    auto report = [&status, &translate](const std::optional<FileError>& error,
                                        int code = kExitFile) {
        if (error) {
            std::cerr << error->Text(translate) << '\n';
            status = std::max(status, code);
        }
    };
    // An output named "-" goes to standard output; any other name is written atomically to its
    // file.
    auto write = [&](const std::string& name, const std::string& text) {
        if (name == kStandardOutput) {
            report(WriteStandardOutput(text));
        } else {
            report(WriteFileAtomically(PathFromUtf8(name), text));
        }
    };
    // The JSON is written even when power stopped, indented by one space, with invalid UTF-8
    // replaced rather than thrown on.
    if (!o.json.empty()) {
        // File names are bytes: any that are not UTF-8 show as U+FFFD.
        write(o.json, BuildJson(o, state, vars, stretch, power, correction,
                                automatic ? &*automatic : nullptr, resolution.tooCoarse)
                              .dump(1, ' ', false, json::error_handler_t::replace) +
                          "\n");
    } else if (toStdout == nullptr && power.complete()) {
        std::ostringstream line;
        line << "max power " << state.MaxPower << ' ' << o.unit << " at " << state.MaxPowerRpm
             << " rpm, max torque " << state.MaxTorque << " Nm at " << state.MaxTorqueRpm
             << " rpm\n";
        report(WriteStandardOutput(line.str()));
    }
    if (!o.dat.empty()) write(o.dat, BuildDataFileText(state, separator));
    // The digitised outputs take the pulse series together with the marker offsets fixed above.
    const DigitisedSeries series{state.PulseTime, state.PulseRpm, state.LastPulse, markers};
    // Each output is checked first, and a refusal gives the rejected status. For standard output
    // the bytes are built in memory; for a file the writer builds and writes them itself, both
    // without a progress bar.
    const auto digitised = [&](const std::string& name, auto check, auto build, auto writeFile) {
        if (name.empty()) return;
        if (const auto refused = check(series)) {
            report(RefusedOutput(name, *refused), kExitRejected);
        } else if (name == kStandardOutput) {
            std::string bytes;
            if (const auto refused = build(series, bytes, ProgressCallback{})) {
                report(RefusedOutput(name, *refused), kExitRejected);
            }
            if (!bytes.empty()) report(WriteStandardOutput(bytes));
        } else {
            report(writeFile(PathFromUtf8(name), series, ProgressCallback{}));
        }
    };
    digitised(o.dig, CheckDigitisedSeries, BuildDigBytes, WriteDigFile);
    digitised(o.digiWav, CheckDigiWavSeries, BuildDigiWavBytes, WriteDigiWavFile);
    // A failure of either the chart writer or the report writer sets the status to the file
    // status.
    if (drawn) {
        // Drawn once for the chart file and the report alike.
        if (drawn->WriteChart(o.drawing) != kExitOk) status = kExitFile;
        if (drawn->WriteReport(o.report, state, o.vehicle, separator, correctionLabel) != kExitOk)
            status = kExitFile;
    }
    return status;
}

}  // namespace

// The options live in a shared_ptr captured by the callback, so they outlive this function while
// the app parses. exitCode must outlive parsing too.
void AddAnalyseCommand(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<AnalyseOptions>();
    CLI::App* cmd = app.add_subcommand(
        "analyse", "Analyse a recording as the window does: pulses, stretch, curve, power");
    cmd->add_option("RECORDING", o->recording, "WAV or DIG recording")->required();

    cmd->add_option("--peak", o->detection.peak, "Peak threshold (text, read as the box)")
        ->capture_default_str();
    cmd->add_option("--rest", o->detection.rest, "Rest threshold")->capture_default_str();
    cmd->add_option("--rest-samples", o->detection.restSamples, "Rest duration in samples")
        ->capture_default_str();
    cmd->add_option("--pulses-per-rev", o->detection.live.pulsesPerRev, "Pulses per revolution")
        ->capture_default_str();
    cmd->add_flag("--ttl", o->detection.live.ttl, "TTL logic signal");
    cmd->add_flag("--invert", o->detection.live.invert, "Inverted TTL signal");

    // --markers takes exactly two values, and --from and --to exclude it and require each other.
    auto* markers = cmd->add_option("--markers", o->markers,
                                    "Left edges of limit1 and limit2 in twips from the chart's "
                                    "left edge")
                        ->expected(2)
                        ->capture_default_str();
    auto* from = cmd->add_option("--from", o->from, "Stretch start in seconds");
    auto* to = cmd->add_option("--to", o->to, "Stretch end in seconds");
    from->excludes(markers);
    to->excludes(markers);
    from->needs(to);
    to->needs(from);
    AddAutoStretchOptions(cmd, o->autoStretch, {markers, from, to});
    cmd->add_option("--view", o->view,
                    "The speed chart's view: FROM TO in seconds, or \"stretch\" (the stretch "
                    "fills the middle 80 % of the chart; the default with --auto-stretch); "
                    "without it the chart shows the whole recording")
        ->expected(1, 2);

    AddVehicleOptions(cmd, o->vehicle);
    AddCorrectionOptions(cmd, o->correction);
    cmd->add_option("--unit", o->unit, "Power unit")
        ->check(CLI::IsMember({"kW", "HP", "PS"}))
        ->capture_default_str();

    // The fileName validator refuses empty names for every file output.
    const CLI::Validator fileName(RefuseEmptyFileName, "FILE");
    auto* jsonOption = cmd->add_option("--json", o->json,
                                       "Write the results as JSON to FILE (- for standard output)")
                           ->check(fileName);
    // --series only adds arrays to the JSON, so it requires --json.
    cmd->add_flag("--series", o->series, "Add the pulse arrays to the JSON")->needs(jsonOption);
    cmd->add_option("--dat", o->dat, "Write the data file (- for standard output)")
        ->check(fileName);
    cmd->add_option("--decimal-separator", o->decimalSeparator,
                    "Decimal separator of the data file (default: the locale's)");
    cmd->add_option("--dig", o->dig, "Write the marked range as a DIG file")->check(fileName);
    cmd->add_option("--digi-wav", o->digiWav, "Write the marked range as a digitised WAV file")
        ->check(fileName);
    AddDrawingOptions(cmd, o->drawing);
    AddReportOptions(cmd, o->report);
    cmd->footer(
        "An output may not be the recording itself, and no two outputs the same file.\n"
        "Exit status: 0 done; 1 the recording was rejected, the analysis refused, the power "
        "computation stopped or a digitised output was refused (the program's message on "
        "stderr; JSON is still written); 2 wrong usage; 3 a file could not be read or written; "
        "4 memory ran out.");
    cmd->callback([o, from, &exitCode] {
        // The count is taken from the option itself, so --from "" --to "" still counts as given,
        // and NumberOption then refuses the empty text.
        o->timesGiven = from->count() > 0;
        exitCode = RunAnalyse(*o);
    });
}

}  // namespace torqvista::cli
