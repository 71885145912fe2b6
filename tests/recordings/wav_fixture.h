/*
 * Builds WAV files in memory as byte vectors for tests. WavFile writes a fixed 44-byte header
 * (RIFF, fmt and data chunks, each field in little-endian order through PutLittleEndian) and then
 * appends the samples unchanged. Concat joins two byte vectors.
 */
#pragma once
// Small recordings built byte by byte for the loader's tests.

#include <cstdint>
#include <string>
#include <vector>

namespace torqvista::test {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `width` bytes of value, least significant first: 0x1234 with width 2 gives 0x34,
// then 0x12.
inline void PutLittleEndian(Bytes& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A canonical 44-byte WAV header followed by `data`.
inline Bytes WavFile(int formatTag, int channels, int sampleRate, int bits, const Bytes& data) {
    Bytes out;
    const auto dataSize = static_cast<std::uint32_t>(data.size());
    // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4.
    const int align = channels * bits / 8;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after these eight bytes: the remaining 36 header bytes plus
    // the data.
    PutLittleEndian(out, 36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(formatTag), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Byte rate, e.g. 44100 * 4 = 176400 for 16-bit stereo.
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate * align), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(align), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(out, dataSize, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace torqvista::test
