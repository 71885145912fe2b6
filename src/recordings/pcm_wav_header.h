#pragma once
// The plain 44-byte header of an uncompressed PCM WAV file, the only layout the loader opens:
// RIFF, a 16-byte format block, then the data block of `dataBytes`.

#include <array>
#include <cstdint>

namespace torqvista {

inline std::array<std::uint8_t, 44> PcmWavHeader(int rate, int bits, int channels,
                                                 std::uint32_t dataBytes) {
    std::array<std::uint8_t, 44> h{};
    auto put = [&h](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto text = [&h](std::size_t at, const char* s) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(s[i]);
    };
    text(0, "RIFF");
    put(4, 36 + dataBytes, 4);
    text(8, "WAVE");
    text(12, "fmt ");
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, static_cast<std::uint32_t>(channels), 2);
    put(24, static_cast<std::uint32_t>(rate), 4);
    put(28, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put(32, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(34, static_cast<std::uint32_t>(bits), 2);
    text(36, "data");
    put(40, dataBytes, 4);
    return h;
}

}  // namespace torqvista
