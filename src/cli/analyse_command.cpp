// torqvista-cli analyse RECORDING: the whole measurement as the window runs it after an
// analysis (load, detection, outlier pass, stretch, curve, power), with JSON, data-file and
// digitised outputs.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/pulse_detection.h"
#include "analysis/speed_chart_geometry.h"
#include "analysis/stretch_sampling.h"
#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/drawing_options.h"
#include "cli/json_numbers.h"
#include "cli/vehicle_options.h"
#include "output/data_export.h"
#include "power/power_computation.h"
#include "recordings/dig_writer.h"
#include "recordings/digi_wav_writer.h"
#include "recordings/recording_loader.h"

namespace torqvista::cli {
namespace {

using json = nlohmann::ordered_json;

struct AnalyseOptions {
    std::string recording;
    DetectionInputs detection;
    std::vector<double> markers = {kDefaultMarker1Twips, kDefaultMarker2Twips};
    std::optional<double> from;
    std::optional<double> to;
    VehicleInputs vehicle;
    std::string unit = "kW";
    std::string json;
    bool series = false;
    std::string dat;
    std::string decimalSeparator;
    std::string dig;
    std::string digiWav;
    DrawingOptions drawing;
};

// A regular file mapped read-only: the loader's conversion reads the samples straight from the
// page cache, without first copying the whole file into memory of its own.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                             MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const std::uint8_t*>(p);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return data_ != nullptr; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Loads the recording as the open command does. The raw bytes are not kept: nothing here reads
// them again. Files that cannot be mapped go through the loader's own reading, which also
// words the failures.
RecordingLoadResult LoadForAnalysis(const std::string& path) {
    const MappedFile file(path);
    if (!file.ok()) return LoadRecording(path);
    return LoadRecordingView(path, file.bytes());
}

// The decimal separator of the user's locale, "." when it is unknown or not one character.
char LocaleDecimalSeparator() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conventions = std::localeconv();
        if (conventions != nullptr && conventions->decimal_point != nullptr &&
            conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0') {
            separator = conventions->decimal_point[0];
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return separator;
}

template <typename T>
json FloatArray(const std::vector<T>& values, std::size_t count) {
    json array = json::array();
    for (std::size_t i = 0; i < count && i < values.size(); ++i)
        array.push_back(JsonFloat(values[i]));
    return array;
}

json BuildJson(const AnalyseOptions& o, const WorkingState& state, const MainWindowVars& vars,
               const StretchSampling& stretch, const PowerResult& power) {
    const auto count = static_cast<std::size_t>(state.PulseCount);
    std::size_t valid = 0;
    for (std::size_t i = 0; i < count; ++i) valid += state.PulseValid[i] ? 1 : 0;
    const std::string& path = state.RecordingPath;

    json pulses = {{"count", JsonFloat(state.PulseCount)},
                   {"valid_count", valid},
                   {"rpm_ceiling", JsonFloat(state.RpmCeiling)},
                   {"last_pulse", JsonFloat(state.LastPulse)}};
    if (o.series) {
        pulses["time"] = FloatArray(state.PulseTime, count);
        pulses["rpm"] = FloatArray(state.PulseRpm, count);
        pulses["sample"] = FloatArray(state.PulseSample, count);
        json flags = json::array();
        for (std::size_t i = 0; i < count; ++i)
            flags.push_back(static_cast<bool>(state.PulseValid[i]));
        pulses["valid"] = flags;
    }

    json points = json::array();
    for (int i = 0; i < vars.PointCount; ++i) {
        const ChartPoint& p = state.RpmPoints[static_cast<std::size_t>(i)];
        points.push_back(json::array({JsonDouble(p.x), JsonDouble(p.y)}));
    }
    const auto curveCount = static_cast<std::size_t>(state.CurveLast) + 1;

    json stopped = nullptr;
    if (!power.complete()) {
        stopped = {{"point", power.point}, {"reason", PowerStopReason(power.stop)}};
    }
    return {
        {"recording",
         {{"path", path},
          {"dig", IsDigRecording(path)},
          {"channels", vars.ChannelCount},
          {"sample_rate", vars.SampleRate},
          {"bits_per_sample", vars.BitsPerSample},
          {"buffer_last_index", state.SampleBuffer.size() - 1}}},
        {"pulses", pulses},
        {"stretch",
         {{"from", JsonFloat(stretch.from)},
          {"to", JsonFloat(stretch.to)},
          {"point_count", vars.PointCount},
          {"order", CurveOrder(vars.PointCount)},
          {"points", points}}},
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
    };
}

int RunAnalyse(AnalyseOptions& o) {
    char separator = '.';
    if (o.decimalSeparator.empty()) {
        separator = LocaleDecimalSeparator();
    } else if (o.decimalSeparator.size() == 1) {
        separator = o.decimalSeparator[0];
    } else {
        throw CLI::ValidationError("--decimal-separator", "must be a single character");
    }
    if (o.markers.size() != 2) throw CLI::ValidationError("--markers", "needs two offsets");
    if (o.from.has_value() != o.to.has_value()) {
        throw CLI::ValidationError("--from/--to", "give both or neither");
    }
    if (o.unit == "kW") {
        o.vehicle.unit = 0;
    } else if (o.unit == "HP") {
        o.vehicle.unit = 1;
    } else if (o.unit == "PS") {
        o.vehicle.unit = 2;
    } else {
        throw CLI::ValidationError("--unit", "must be kW, HP or PS");
    }

    WorkingState state;
    MainWindowVars vars;
    RecordingLoadResult loaded = LoadForAnalysis(o.recording);
    if (loaded.status != LoadStatus::kAccepted) {
        std::cerr << loaded.message << '\n';
        return loaded.status == LoadStatus::kRejected ? kExitRejected : kExitFile;
    }
    ApplyRecording(std::move(loaded), state, vars);
    state.ChartsReady = true;

    const AnalysisResult analysis = AnalyseRecording(state, o.detection);
    if (analysis.status != AnalysisStatus::Done) {
        std::cerr << analysis.message << '\n';
        return kExitRejected;
    }
    const SpeedChartGeometry& geometry = kSpeedChartGeometry;
    StretchSampling stretch;
    MarkerOffsets markers{o.markers[0], o.markers[1], geometry.outerWidthTwips};
    if (o.from) {
        stretch = SampleStretchBetween(state, vars, static_cast<float>(*o.from),
                                       static_cast<float>(*o.to), geometry);
        // The writers take marker offsets: the same times on the chart's time axis.
        const double lastTime = ChartEndTime(state);
        markers.x1 = lastTime > 0 ? *o.from * geometry.outerWidthTwips / lastTime : 0;
        markers.x2 = lastTime > 0 ? *o.to * geometry.outerWidthTwips / lastTime : 0;
    } else {
        stretch = SampleStretch(state, vars, o.markers[0], o.markers[1], geometry);
    }
    // An end at infinity would turn every later pulse into a point, and the curve's order with
    // them: the window cannot place a marker there, so neither can the options.
    if (!std::isfinite(stretch.from) || !std::isfinite(stretch.to)) {
        throw CLI::ValidationError(o.from ? "--from/--to" : "--markers",
                                   "the stretch's times must lie within the single range");
    }
    ComputeSpeedCurve(state, vars, geometry);
    const PowerResult power = ComputePower(state, o.vehicle);
    if (!power.complete()) {
        std::cerr << "power computation stopped at point " << power.point << ": "
                  << PowerStopReason(power.stop) << '\n';
    }

    int status = kExitOk;
    auto report = [&status](const std::optional<std::string>& error) {
        if (error) {
            std::cerr << *error << '\n';
            status = kExitFile;
        }
    };
    if (!o.json.empty()) {
        const std::string text = BuildJson(o, state, vars, stretch, power).dump(1) + "\n";
        if (o.json == "-") {
            std::cout << text;
        } else {
            report(WriteFileAtomically(PathFromUtf8(o.json), text));
        }
    } else {
        std::cout << "max power " << state.MaxPower << ' ' << o.unit << " at " << state.MaxPowerRpm
                  << " rpm, max torque " << state.MaxTorque << " Nm at " << state.MaxTorqueRpm
                  << " rpm\n";
    }
    if (!o.dat.empty()) report(WriteDataFile(PathFromUtf8(o.dat), state, separator));
    const DigitisedSeries series{state.PulseTime, state.PulseRpm, state.LastPulse, markers};
    if (!o.dig.empty()) report(WriteDigFile(PathFromUtf8(o.dig), series));
    if (!o.digiWav.empty()) report(WriteDigiWavFile(PathFromUtf8(o.digiWav), series));
    if (RunDrawingOutputs(o.drawing, state, o.vehicle, separator) != kExitOk) status = kExitFile;
    return status;
}

}  // namespace

void AddAnalyseCommand(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<AnalyseOptions>();
    CLI::App* cmd = app.add_subcommand(
        "analyse", "Analyse a recording as the window does: pulses, stretch, curve, power");
    cmd->add_option("RECORDING", o->recording, "WAV or DIG recording")->required();

    auto* signal = cmd;
    signal->add_option("--peak", o->detection.peak, "Peak threshold (text, read as the box)")
        ->capture_default_str();
    signal->add_option("--rest", o->detection.rest, "Rest threshold")->capture_default_str();
    signal->add_option("--rest-samples", o->detection.restSamples, "Rest duration in samples")
        ->capture_default_str();
    signal->add_option("--pulses-per-rev", o->detection.live.pulsesPerRev, "Pulses per revolution")
        ->capture_default_str();
    signal->add_flag("--ttl", o->detection.live.ttl, "TTL logic signal");
    signal->add_flag("--invert", o->detection.live.invert, "Inverted TTL signal");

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

    AddVehicleOptions(cmd, o->vehicle);
    cmd->add_option("--unit", o->unit, "Power unit")
        ->check(CLI::IsMember({"kW", "HP", "PS"}))
        ->capture_default_str();

    cmd->add_option("--json", o->json, "Write the results as JSON to FILE (- for stdout)");
    cmd->add_flag("--series", o->series, "Add the pulse arrays to the JSON");
    cmd->add_option("--dat", o->dat, "Write the data file");
    cmd->add_option("--decimal-separator", o->decimalSeparator,
                    "Decimal separator of the data file (default: the locale's)");
    cmd->add_option("--dig", o->dig, "Write the marked range as a DIG file");
    cmd->add_option("--digi-wav", o->digiWav, "Write the marked range as a digitised WAV file");
    AddDrawingOptions(cmd, o->drawing);
    cmd->footer(
        "Exit status: 0 done; 1 the recording was rejected or the analysis refused (the "
        "program's message on stderr); 2 wrong usage; 3 a file could not be read or written.");
    cmd->callback([o, &exitCode] { exitCode = RunAnalyse(*o); });
}

}  // namespace torqvista::cli
