// The recording loader on arbitrary file contents, through the same in-memory entry point the
// file loader uses. Besides crashes it checks what readers of the sample buffer rely on: a whole
// header, only complete frames converted, and a trailing 0.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recordings/recording_loader.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torqvista;
    const std::vector<std::uint8_t> bytes(data, data + size);
    // The file name decides only the rejection text; alternate it by the size.
    const char* name = size % 2 ? "fuzz.dig" : "fuzz.wav";
    RecordingLoadResult r = LoadRecordingBytes(name, bytes);
    const RecordingHeader header = ReadRecordingHeader(bytes);
    if (!IsAcceptedHeader(header)) {
        Require(r.status == LoadStatus::kRejected);
        Require(r.message == RejectionMessage(name));
        Require(r.SampleBuffer.empty() && r.FileBytes.empty());
        return 0;
    }
    Require(r.accepted());
    Require(r.FileBytes.size() == size + 1 && r.FileBytes.back() == 0);
    Require(size == 0 || std::memcmp(r.FileBytes.data(), data, size) == 0);
    const std::vector<std::uint8_t>& buffer = r.SampleBuffer;
    Require(buffer.size() == SampleBufferUpperIndex(size, header) + 1);
    Require(buffer.size() >= 45 && buffer.back() == 0);
    for (std::size_t i = 0; i < 44; ++i) Require(buffer[i] == (i < size ? data[i] : 0));

    // Every complete frame's first-channel sample, repeated at 22050 Hz, then zeros.
    const std::size_t frame = std::size_t(header.BitsPerSample / 8) * header.ChannelCount;
    const std::size_t repeat = header.SampleRate == 22050 ? 2 : 1;
    const std::size_t frames = size > 44 ? (size - 44) / frame : 0;
    std::size_t at = 44;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t offset = 44 + f * frame;
        const std::uint8_t v = header.BitsPerSample == 8
                                   ? data[offset]
                                   : static_cast<std::uint8_t>(data[offset + 1] ^ 0x80);
        for (std::size_t k = 0; k < repeat; ++k) Require(buffer[at++] == v);
    }
    for (; at < buffer.size(); ++at) Require(buffer[at] == 0);
    return 0;
}
