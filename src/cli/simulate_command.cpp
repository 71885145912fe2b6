// torqvista-cli simulate OUT.wav: a recording of a full-throttle run of known torque, for users
// without a car at hand and for tests.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/vehicle_options.h"
#include "simulation/run_simulator.h"

namespace torqvista::cli {
namespace {

struct SimulateOptions {
    std::string out;
    std::string torque;
    std::string sensor = "burst";
    SimulationOptions run;
};

int RunSimulate(SimulateOptions& o) {
    if (!o.torque.empty()) {
        std::string error;
        if (!ParseTorqueCurve(o.torque, o.run.torque, error)) {
            throw CLI::ValidationError("--torque", error);
        }
    }
    o.run.sensor = o.sensor == "ttl"            ? SimulatedSensor::Ttl
                   : o.sensor == "ttl-inverted" ? SimulatedSensor::TtlInverted
                                                : SimulatedSensor::Burst;
    const SimulationResult result = SimulateRun(o.run);
    if (!result.ok()) throw CLI::ValidationError("simulate", result.error);
    const auto error = WriteFileAtomically(
        PathFromUtf8(o.out),
        std::string_view(reinterpret_cast<const char*>(result.wav.data()), result.wav.size()));
    if (error) {
        std::cerr << *error << '\n';
        return kExitFile;
    }
    std::printf("full throttle: %.6f s to %.6f s\n", result.throttleFrom, result.throttleTo);
    return kExitOk;
}

}  // namespace

void AddSimulateCommand(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<SimulateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "simulate",
        "Write a WAV recording of a simulated run: 1 s steady, full throttle to the end speed, "
        "1 s of falling speed; prints the full-throttle interval");
    cmd->add_option("OUT", o->out, "The WAV file to write")->required();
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
    cmd->add_option("--rate", o->run.sampleRate, "Sample rate")
        ->check(CLI::IsMember({44100, 22050}))
        ->capture_default_str();
    cmd->add_option("--bits", o->run.bitsPerSample, "Bits per sample")
        ->check(CLI::IsMember({8, 16}))
        ->capture_default_str();
    cmd->add_option("--channels", o->run.channels, "Channels")
        ->check(CLI::IsMember({1, 2}))
        ->capture_default_str();
    cmd->footer("Exit status: 0 written; 2 wrong usage; 3 the file could not be written.");
    cmd->callback([o, &exitCode] { exitCode = RunSimulate(*o); });
}

}  // namespace torqvista::cli
