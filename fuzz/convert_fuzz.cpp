// The conversion's input path on arbitrary file contents: libsndfile's reading of every container
// it knows, the checks of what a header declares, the cleaning of the samples, the resampler and
// the WAV that comes out. Besides crashes it checks what the program relies on: a converted file
// is a plain WAV whose header gives its true length and the format asked for; a refused one names
// the file; and the memory stays bounded whatever the header says (run with -malloc_limit_mb).
// The options follow from the input's size, so that every input meets each of them.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/recording_converter.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Keeps the header and counts the rest. A file of a few bytes may declare a rate that makes
// hundreds of megabytes of output: past a few output blocks the sink refuses more, as a full disk
// would, which also runs the conversion's failed-write path.
class HeaderSink final : public torqvista::OutputSink {
  public:
    static constexpr std::uint64_t kRoom = std::uint64_t{1} << 18;
    bool Append(std::string_view bytes) override {
        if (size + bytes.size() > kRoom) {
            full = true;
            return false;
        }
        const std::size_t room = header.size() < 44 ? 44 - header.size() : 0;
        header.append(bytes.substr(0, room));
        size += bytes.size();
        return true;
    }
    bool Overwrite(std::uint64_t offset, std::string_view bytes) override {
        Require(offset + bytes.size() <= size);
        if (offset < header.size()) header.replace(offset, bytes.size(), bytes);
        return true;
    }
    std::string header;
    std::uint64_t size = 0;
    bool full = false;
};

std::uint32_t Field(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torqvista;
    ConvertOptions options;
    options.rate = size % 2 ? 22050 : 44100;
    options.bits = size / 2 % 2 ? 8 : 16;
    options.keepTwo = size / 4 % 4 == 3;
    options.channel = 1 + static_cast<int>(size / 4 % 4);
    HeaderSink sink;
    std::uint64_t lastDone = 0;
    const ConvertResult r = ConvertSoundBytes(
        {data, size}, "fuzz.snd", options, sink, [&](std::uint64_t done, std::uint64_t total) {
            Require(done <= total && total == (size > 0 ? size : 1) && done >= lastDone);
            lastDone = done;
        });
    if (!r.ok()) {
        Require(r.error.find("fuzz.snd") != std::string::npos);
        Require((r.status == ConvertStatus::kWriteFailed) == sink.full);
        return 0;
    }
    const int channels = options.keepTwo ? 2 : 1;
    const std::uint64_t dataBytes =
        static_cast<std::uint64_t>(r.outputFrames) * channels * (options.bits / 8);
    Require(sink.header.size() == 44 && sink.size == 44 + dataBytes);
    Require(sink.header.compare(0, 4, "RIFF") == 0 && sink.header.compare(36, 4, "data") == 0);
    Require(Field(sink.header, 4, 4) == 36 + dataBytes && Field(sink.header, 40, 4) == dataBytes);
    Require(Field(sink.header, 20, 2) == 1 && Field(sink.header, 22, 2) == std::uint32_t(channels));
    Require(Field(sink.header, 24, 4) == std::uint32_t(options.rate));
    Require(Field(sink.header, 34, 2) == std::uint32_t(options.bits));
    Require(r.sourceFrames >= 0 &&
            (r.sourceRate != options.rate || r.outputFrames == r.sourceFrames));
    return 0;
}
