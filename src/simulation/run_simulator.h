#pragma once
// A run simulator: the recording a pulse sensor would give during a full-throttle run of a car
// whose engine has a known torque curve. The acceleration is the one for which the program's own
// power model gives that torque back, so analysing the recording checks the whole pipeline.

#include <cstdint>
#include <string>
#include <vector>

#include "power/power_computation.h"

namespace torqvista {

struct TorquePoint {
    double rpm = 0;
    double newtonMetres = 0;
};

enum class SimulatedSensor { Burst, Ttl, TtlInverted };

struct SimulationOptions {
    VehicleInputs vehicle;            // the vehicle boxes' texts, as for the analysis
    std::vector<TorquePoint> torque;  // interpolated linearly, held flat beyond its ends
    double fromRpm = 1500;
    double toRpm = 6500;
    double pulsesPerRev = 2;
    SimulatedSensor sensor = SimulatedSensor::Burst;
    double noise = 2;  // standard deviation in 8-bit steps
    int spurious = 3;  // stray spikes
    int dropped = 3;   // missing pulses during full throttle
    std::uint32_t seed = 1;
    int sampleRate = 44100;  // 44100 or 22050; 48000 or 96000 for recordings to be converted
    int bitsPerSample = 16;  // 8 or 16
    int channels = 2;        // 1 or 2
    // Full-throttle runs in the recording, 1 to 20. Between two runs the engine coasts down; each
    // coast ends lower than the one before, so that the last run has the largest speed rise.
    int runs = 1;
    // Seconds of steady speed before the first run, and of idling at the lowest speed after the
    // last run has fallen for a second: a recorder left running.
    double idleBefore = 1.0;
    double idleAfter = 0.0;
    double wobbleRpm = 0;  // the steady speed wobbles by +/- this, as an idling engine hunts
    // The sensor double-triggers from `doubleTriggerFrom` to `doubleTriggerTo` seconds: every
    // pulse there is followed by an echo at a random point of its interval. Equal: never.
    double doubleTriggerFrom = 0;
    double doubleTriggerTo = 0;
};

struct ThrottleInterval {
    double from = 0;
    double to = 0;
};

struct SimulationResult {
    std::string error;              // empty on success
    std::vector<std::uint8_t> wav;  // the whole WAV file
    double throttleFrom = 0;        // full-throttle interval, seconds from the file's start
    double throttleTo = 0;          // (the first run's where there are several)
    std::vector<ThrottleInterval> throttle;  // every run's, in time order
    std::vector<double> pulseTimes;          // every pulse the sensor gave (spikes not included)
    std::vector<double> levels;  // each frame's level in 8-bit steps, noise included, before
                                 // it is rounded to the WAV's samples
    bool ok() const { return error.empty(); }
};

// "RPM:NM,RPM:NM,..." in rising engine speed; false with a message on a malformed text.
bool ParseTorqueCurve(const std::string& text, std::vector<TorquePoint>& curve, std::string& error);

// A plausible small petrol engine: about 135 Nm at 4000 rpm.
std::vector<TorquePoint> DefaultTorqueCurve();

double InterpolateTorque(const std::vector<TorquePoint>& curve, double rpm);

SimulationResult SimulateRun(const SimulationOptions& options);

}  // namespace torqvista
