// torqvista-cli simulate OUT.wav: a recording of a full-throttle run of known torque, for users
// without a car at hand and for tests.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/numbers.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/tool_modules.h"
#include "cli/vehicle_options.h"
#include "power/correction_standards.h"
#include "simulation/run_simulator.h"

namespace torqvista::cli {
namespace {

// torque and format stay empty unless they are given. doubleTrigger holds the two values of
// --double-trigger, which RunSimulate copies into run.
struct SimulateOptions {
    std::string out;
    std::string torque;
    std::string sensor = "burst";
    std::string format;                 // pcm24 or float: written through libsndfile
    std::vector<double> doubleTrigger;  // from and to, seconds
    SimulationOptions run;
};

// The recording as a sound card of today makes it (48 or 96 kHz, 24-bit or float), for the
// converter; the program itself opens none of these.
std::optional<std::string> SoundCardBytes(const SoundModule& sound, const SimulateOptions& o,
                                          const SimulationResult& run, std::string& bytes) {
    // Without --format the samples are encoded as 16-bit PCM; IsMember limits the text to the two
    // names.
    const SoundSampleFormat format = o.format == "pcm24"   ? SoundSampleFormat::Pcm24
                                     : o.format == "float" ? SoundSampleFormat::Float
                                                           : SoundSampleFormat::Pcm16;
    std::vector<double> samples;
    samples.reserve(run.levels.size() * static_cast<std::size_t>(o.run.channels));
    for (const double level : run.levels) {
        // 8-bit steps around the rest level 128, full scale at 0 and 256.
        const double sample = (level - 128.0) / 128.0;
        for (int c = 0; c < o.run.channels; ++c) samples.push_back(sample);
    }
    // Gives an error message or nullopt; on success, bytes holds the encoded WAV.
    return sound.encode(samples, o.run.sampleRate, o.run.channels, format, SoundContainer::Wav,
                        bytes);
}

// Each option within what a car and a recording can be: beyond it the run's arithmetic leaves
// the numbers (a speed that is not a number, a recording of endless size).
void CheckBounds(const SimulateOptions& o) {
    // The texts are checked in a first pass, so the ReadNumber calls in the bounds table only ever
    // see readable numbers. The first value out of range throws.
    const VehicleInputs& v = o.run.vehicle;
    struct Bound {
        const char* option;
        double value, low, high;
    };
    // The vehicle's texts must be plain numbers here: the run is made from them.
    const std::pair<const char*, const std::string*> texts[] = {{"--final-drive", &v.finalDrive},
                                                                {"--gear", &v.gear},
                                                                {"--rim", &v.rim},
                                                                {"--tyre-width", &v.tyreWidth},
                                                                {"--tyre-profile", &v.tyreProfile},
                                                                {"--mass", &v.mass},
                                                                {"--area", &v.area},
                                                                {"--cd", &v.cd},
                                                                {"--losses", &v.losses},
                                                                {"--temperature", &v.temperature},
                                                                {"--pressure", &v.pressure},
                                                                {"--altitude", &v.altitude}};
    for (const auto& [option, text] : texts) {
        if (!ReadOptionNumber(*text)) {
            throw CLI::ValidationError(option, "\"" + *text + "\" is not a number");
        }
    }
    const Bound bounds[] = {
        {"--final-drive", ReadNumber(v.finalDrive), 0.1, 50},
        {"--gear", ReadNumber(v.gear), 0.1, 50},
        {"--rim", ReadNumber(v.rim), 5, 30},
        {"--tyre-width", ReadNumber(v.tyreWidth), 50, 500},
        {"--tyre-profile", ReadNumber(v.tyreProfile), 10, 100},
        {"--mass", ReadNumber(v.mass), 50, 100000},
        {"--area", ReadNumber(v.area), 100, 20000},
        {"--cd", ReadNumber(v.cd), 0, 2},
        {"--losses", ReadNumber(v.losses), 0, 90},
        {"--temperature", ReadNumber(v.temperature), kRoadAirMinCelsius, kRoadAirMaxCelsius},
        {"--pressure", ReadNumber(v.pressure), kRoadAirMinHpa, kRoadAirMaxHpa},
        {"--altitude", ReadNumber(v.altitude), -500, 9000},
        {"--from-rpm", o.run.fromRpm, 100, 20000},
        {"--to-rpm", o.run.toRpm, 100, 20000},
        {"--pulses-per-rev", o.run.pulsesPerRev, 0.01, 100},
        {"--noise", o.run.noise, 0, 64},
        {"--spurious", static_cast<double>(o.run.spurious), 0, 10000},
        {"--dropped", static_cast<double>(o.run.dropped), 0, 100000},
        {"--idle-before", o.run.idleBefore, 0.001, 3600},
        {"--wobble", o.run.wobbleRpm, 0, 5000},
        {"--double-trigger", o.run.doubleTriggerFrom, 0, 3600},
        {"--double-trigger", o.run.doubleTriggerTo, 0, 3600},
    };
    for (const Bound& b : bounds) {
        // The test is negated so that NaN, which fails every comparison, is refused as well.
        if (!(b.value >= b.low && b.value <= b.high)) {
            char range[64];
            // Worked: --rim 40 fails with "must lie within 5 to 30", since %g drops the trailing
            // zeros.
            std::snprintf(range, sizeof range, "%g to %g", b.low, b.high);
            throw CLI::ValidationError(b.option, std::string("must lie within ") + range);
        }
    }
    // Equal start and end speeds are refused too, as is a NaN on either side.
    if (!(o.run.toRpm > o.run.fromRpm)) {
        throw CLI::ValidationError("--from-rpm/--to-rpm", "the end speed must be above the start");
    }
    // Checked only when --double-trigger was given; the bounds above still test the fields in
    // either case.
    if (!(o.run.doubleTriggerTo > o.run.doubleTriggerFrom) && !o.doubleTrigger.empty()) {
        throw CLI::ValidationError("--double-trigger", "the end must come after the start");
    }
}

// Full-load torque no engine of a road vehicle lies outside: none is below 0, and the strongest,
// the 16-litre diesels of heavy lorries, give about 3700 N m.
constexpr double kMaxEngineTorque = 5000;

// The steps run in this order: copy the double-trigger pair, check the bounds, read the torque
// curve, pick the sensor, simulate, write the file, then print the throttle intervals.
int RunSimulate(SimulateOptions& o) {
    // expected(2) makes the option take exactly two values, so the vector holds either none or
    // both.
    if (o.doubleTrigger.size() == 2) {
        o.run.doubleTriggerFrom = o.doubleTrigger[0];
        o.run.doubleTriggerTo = o.doubleTrigger[1];
    }
    CheckBounds(o);
    // Without --torque, the curve already in o.run.torque is used unchanged.
    if (!o.torque.empty()) {
        std::string error;
        if (!ParseTorqueCurve(o.torque, o.run.torque, error)) {
            throw CLI::ValidationError("--torque", error);
        }
        for (const TorquePoint& point : o.run.torque) {
            // Negated like the bounds check, so a NaN torque value is refused too. Worked: 6000
            // prints "torque values must lie within 0 to 5000 Nm, not 6000".
            if (!(point.newtonMetres >= 0 && point.newtonMetres <= kMaxEngineTorque)) {
                char range[96];
                std::snprintf(range, sizeof range,
                              "torque values must lie within 0 to %g Nm, not %g", kMaxEngineTorque,
                              point.newtonMetres);
                throw CLI::ValidationError("--torque", range);
            }
        }
    }
    // Any text other than the two ttl names gives Burst; IsMember allows only these three names.
    o.run.sensor = o.sensor == "ttl"            ? SimulatedSensor::Ttl
                   : o.sensor == "ttl-inverted" ? SimulatedSensor::TtlInverted
                                                : SimulatedSensor::Burst;
    const SimulationResult result = SimulateRun(o.run);
    // A failure reported by the simulator comes out as a usage error under the name "simulate".
    if (!result.ok()) throw CLI::ValidationError("simulate", result.error);
    std::optional<std::string> error;
    // The sound module is opened only for --format or for 48000 and 96000 Hz. At 44100 and 22050
    // Hz the simulator's own WAV bytes are written, and libsndfile is never loaded.
    if (!o.format.empty() || (o.run.sampleRate != 44100 && o.run.sampleRate != 22050)) {
        std::string missing;
        const SoundModule* sound = OpenSoundModule(missing);
        if (sound == nullptr) {
            std::cerr << "torqvista-cli: " << missing << '\n';
            return kExitFailure;
        }
        std::string bytes;
        error = SoundCardBytes(*sound, o, result, bytes);
        // The file is written only when encoding succeeded; an encoding error also ends in
        // kExitFile below.
        if (!error) error = WriteFileAtomically(PathFromUtf8(o.out), bytes);
    } else {
        // The simulator's WAV bytes are written as they are, viewed as characters without copying.
        error = WriteFileAtomically(
            PathFromUtf8(o.out),
            std::string_view(reinterpret_cast<const char*>(result.wav.data()), result.wav.size()));
    }
    if (error) {
        std::cerr << *error << '\n';
        return kExitFile;
    }
    // One line per run, in time order.
    std::string lines;
    // Each run gives one line with six decimal places, for example "full throttle: 1.000000 s to
    // 7.250000 s".
    for (const ThrottleInterval& interval : result.throttle) {
        char line[128];
        std::snprintf(line, sizeof line, "full throttle: %.6f s to %.6f s\n", interval.from,
                      interval.to);
        lines += line;
    }
    // The lines are written in one call after the file, so nothing is printed unless the recording
    // was saved.
    if (const auto failed = WriteStandardOutput(lines)) {
        std::cerr << *failed << '\n';
        return kExitFile;
    }
    return kExitOk;
}

}  // namespace

void AddSimulateCommand(CLI::App& app, int& exitCode) {
    // The options sit behind a shared_ptr so that the callback, which runs after parsing, fills
    // and reads the same object.
    auto o = std::make_shared<SimulateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "simulate",
        "Write a WAV recording of a simulated run: 1 s steady, full throttle to the end speed, "
        "1 s of falling speed (with the idle options, a recorder left running); prints the "
        "full-throttle interval (one line per run)");
    cmd->add_option("OUT", o->out, "The WAV file to write")
        ->required()
        ->check(CLI::Validator(RefuseEmptyFileName, "FILE"));
    // The vehicle options fill run.vehicle as text; CheckBounds later requires each one to read as
    // a number.
    AddVehicleOptions(cmd, o->run.vehicle);
    cmd->add_option("--torque", o->torque,
                    "Engine torque curve RPM:NM,RPM:NM,... (default "
                    "1000:85,2000:110,3000:125,4000:135,5000:130,6000:118,7000:100)");
    cmd->add_option("--from-rpm", o->run.fromRpm, "Start speed")->capture_default_str();
    cmd->add_option("--to-rpm", o->run.toRpm, "End speed")->capture_default_str();
    cmd->add_option("--pulses-per-rev", o->run.pulsesPerRev, "Sensor pulses per revolution")
        ->capture_default_str();
    cmd->add_option("--sensor", o->sensor, "Sensor signal")
        ->check(CLI::IsMember({"burst", "ttl", "ttl-inverted"}))
        ->capture_default_str();
    cmd->add_option("--noise", o->run.noise, "Noise standard deviation in 8-bit steps")
        ->capture_default_str();
    cmd->add_option("--spurious", o->run.spurious, "Stray spikes")->capture_default_str();
    cmd->add_option("--dropped", o->run.dropped, "Missing pulses")->capture_default_str();
    cmd->add_option("--seed", o->run.seed, "Random seed")->capture_default_str();
    cmd->add_option("--runs", o->run.runs,
                    "Full-throttle runs with coasting in between, each starting lower (1 to 20)")
        ->check(CLI::Range(1, 20))
        ->capture_default_str();
    cmd->add_option("--idle-before", o->run.idleBefore,
                    "Seconds of steady speed before the first run (above 0, up to 3600)")
        ->capture_default_str();
    cmd->add_option("--idle-after", o->run.idleAfter,
                    "Seconds of idling after the last run has fallen for a second (0 to 3600)")
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    cmd->add_option("--wobble", o->run.wobbleRpm,
                    "The steady speed wobbles by +/- this many rpm, as an idling engine hunts "
                    "(period 1.4 s)")
        ->capture_default_str();
    // Takes exactly two values, FROM and TO; RunSimulate copies them into the run and CheckBounds
    // orders them.
    cmd->add_option("--double-trigger", o->doubleTrigger,
                    "The sensor double-triggers from FROM to TO seconds: an echo at a random point "
                    "of every interval there")
        ->expected(2);
    // 48000 and 96000 cannot be written by the simulator alone and send the run through the sound
    // module.
    cmd->add_option("--rate", o->run.sampleRate,
                    "Sample rate; 48000 and 96000 make a file for convert")
        ->check(CLI::IsMember({44100, 22050, 48000, 96000}))
        ->capture_default_str();
    cmd->add_option("--bits", o->run.bitsPerSample, "Bits per sample")
        ->check(CLI::IsMember({8, 16}))
        ->capture_default_str();
    // --format replaces --bits: when it is given, the samples go through the encoder, and
    // bitsPerSample does not decide the file's format.
    cmd->add_option("--format", o->format,
                    "pcm24 or float: a sound card's sample format, for convert (instead of "
                    "--bits)")
        ->check(CLI::IsMember({"pcm24", "float"}));
    cmd->add_option("--channels", o->run.channels, "Channels")
        ->check(CLI::IsMember({1, 2}))
        ->capture_default_str();
    cmd->footer(
        "Every value must describe a possible car and run; others are refused.\nExit status: 0 "
        "written; 2 wrong usage; 3 the file or standard output could not be written; 4 memory "
        "ran out.");
    // Usage errors thrown inside RunSimulate reach the parser's handler in main, which turns them
    // into the usage exit code.
    cmd->callback([o, &exitCode] { exitCode = RunSimulate(*o); });
}

}  // namespace torqvista::cli
