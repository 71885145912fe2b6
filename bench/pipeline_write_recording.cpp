// Writes the benchmarks' ten-minute recording to the path given, for the command-line timing.

#include <cstdio>
#include <fstream>

#include "pipeline_recording.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.wav\n", argv[0]);
        return 2;
    }
    const auto bytes = torqvista::bench::TenMinuteRecording();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 3;
}
