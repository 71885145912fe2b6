#pragma once
// The benchmarks' recording: ten minutes of 16-bit stereo 44100 Hz made of repeated simulated
// runs from 4500 to 7000 rpm at 2 pulses per revolution (about 115 000 pulses).

#include <cstdint>
#include <cstring>
#include <vector>

#include "simulation/run_simulator.h"

namespace torqvista::bench {

inline std::vector<std::uint8_t> TenMinuteRecording() {
    SimulationOptions options;
    options.fromRpm = 4500;
    options.toRpm = 7000;
    options.vehicle.gear = "1.3";
    options.sampleRate = 44100;
    options.bitsPerSample = 16;
    options.channels = 2;
    const SimulationResult run = SimulateRun(options);
    const std::size_t frameBytes = 4;
    const std::size_t frames = 600 * 44100;
    std::vector<std::uint8_t> out(run.wav.begin(), run.wav.begin() + 44);
    out.reserve(44 + frames * frameBytes);
    const std::size_t runBytes = run.wav.size() - 44;
    while (out.size() < 44 + frames * frameBytes) {
        const std::size_t take = std::min(runBytes, 44 + frames * frameBytes - out.size());
        out.insert(out.end(), run.wav.begin() + 44, run.wav.begin() + 44 + static_cast<long>(take));
    }
    const auto data = static_cast<std::uint32_t>(frames * frameBytes);
    const std::uint32_t riff = 36 + data;
    std::memcpy(&out[4], &riff, 4);
    std::memcpy(&out[40], &data, 4);
    return out;
}

}  // namespace torqvista::bench
