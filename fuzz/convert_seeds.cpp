// Writes the seed recordings for convert_fuzz into a folder: a few hundred frames of pulses in
// every container and sample format the converter meets, so that the fuzzer starts inside each
// reader rather than having to find its magic numbers.
//   convert_fuzz_seeds CORPUS
//   LSAN_OPTIONS=suppressions=fuzz/convert_fuzz.lsan convert_fuzz CORPUS -malloc_limit_mb=64

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/sound_file_writer.h"

int main(int argc, char** argv) {
    using namespace torqvista;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    struct Seed {
        const char* name;
        SoundContainer container;
        SoundSampleFormat format;
        int rate, channels;
    };
    const Seed seeds[] = {
        {"pcm16.wav", SoundContainer::Wav, SoundSampleFormat::Pcm16, 48000, 2},
        {"pcm24.wav", SoundContainer::Wav, SoundSampleFormat::Pcm24, 96000, 1},
        {"float.wav", SoundContainer::Wav, SoundSampleFormat::Float, 44100, 3},
        {"same-rate.wav", SoundContainer::Wav, SoundSampleFormat::Pcm16, 22050, 2},
        {"pcm24.flac", SoundContainer::Flac, SoundSampleFormat::Pcm24, 48000, 2},
        {"pcm16.flac", SoundContainer::Flac, SoundSampleFormat::Pcm16, 8000, 1},
        {"pcm24.aiff", SoundContainer::Aiff, SoundSampleFormat::Pcm24, 48000, 2},
        {"float.w64", SoundContainer::W64, SoundSampleFormat::Float, 48000, 2},
        {"pcm16.rf64", SoundContainer::Rf64, SoundSampleFormat::Pcm16, 32000, 2},
        {"vorbis.ogg", SoundContainer::OggVorbis, SoundSampleFormat::Float, 44100, 2},
    };
    for (const Seed& s : seeds) {
        std::vector<double> samples;
        for (int f = 0; f < 400; ++f) {
            const double t = static_cast<double>(f % 100) / s.rate;
            const double burst = 0.8 * std::exp(-t / 0.00012) * std::cos(2 * M_PI * 3000 * t);
            for (int c = 0; c < s.channels; ++c) samples.push_back(c == 0 ? burst : 0.01 * c);
        }
        std::string bytes;
        if (const auto error =
                EncodeWithSndfile(samples, s.rate, s.channels, s.format, s.container, bytes)) {
            std::fprintf(stderr, "%s: %s\n", s.name, error->c_str());
            return 1;
        }
        std::ofstream(folder / s.name, std::ios::binary).write(bytes.data(), bytes.size());
    }
    return 0;
}
