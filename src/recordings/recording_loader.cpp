#include "recordings/recording_loader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/file_io.h"
#include "base/numbers.h"
#include "base/output_paths.h"

namespace torqvista {
namespace {

// Frames converted between two progress reports: often enough for a smooth bar, rare enough to
// cost nothing against the loop.
constexpr std::size_t kFramesPerReport = std::size_t{1} << 16;

std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                               std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t at = offset + i;
        const std::uint32_t byte = at < bytes.size() ? bytes[at] : 0;
        value |= byte << (8 * i);
    }
    return value;
}

// The first channel's sample of each frame, as an offset-128 byte written `Repeat` times. For
// 16-bit data that is the high byte of the little-endian sample with its sign bit flipped.
template <std::size_t FrameSize, std::size_t SampleOffset, std::uint8_t Flip, std::size_t Repeat>
void ConvertFrames(const std::uint8_t* data, std::size_t frames, std::uint8_t* out,
                   std::uint64_t fileLength, const ProgressCallback& progress) {
    for (std::size_t first = 0; first < frames;) {
        const std::size_t last = std::min(frames, first + kFramesPerReport);
        const std::uint8_t* in = data + first * FrameSize + SampleOffset;
        std::uint8_t* to = out + first * Repeat;
        for (std::size_t f = first; f < last; ++f) {
            const std::uint8_t v = static_cast<std::uint8_t>(*in ^ Flip);
            in += FrameSize;
            for (std::size_t r = 0; r < Repeat; ++r) *to++ = v;
        }
        first = last;
        if (progress) progress(kRecordingHeaderSize + first * FrameSize, fileLength);
    }
}

}  // namespace

RecordingHeader ReadRecordingHeader(std::span<const std::uint8_t> fileBytes) {
    RecordingHeader header;
    header.FormatTag = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 20, 2));
    header.ChannelCount = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 22, 2));
    header.SampleRate = static_cast<std::int32_t>(ReadLittleEndian(fileBytes, 24, 4));
    header.BitsPerSample = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 34, 2));
    return header;
}

bool IsAcceptedHeader(const RecordingHeader& header) {
    return (header.ChannelCount == 1 || header.ChannelCount == 2) &&
           (header.SampleRate == 44100 || header.SampleRate == 22050) && header.FormatTag == 1 &&
           (header.BitsPerSample == 8 || header.BitsPerSample == 16);
}

std::string_view RejectionMessage(std::string_view pathUtf8) {
    return pathUtf8.ends_with("dig") ? kDigRejectedMessage : kWavRejectedMessage;
}

std::size_t SampleBufferUpperIndex(std::uint64_t fileLength, const RecordingHeader& header) {
    if (fileLength <= kRecordingHeaderSize) return kRecordingHeaderSize;
    const double d = static_cast<double>(fileLength - kRecordingHeaderSize);
    const double b = header.BitsPerSample == 16 ? 2 : 1;
    const double ch = header.ChannelCount;
    const double k = header.SampleRate == 22050 ? 2 : 1;
    return kRecordingHeaderSize + static_cast<std::size_t>(RoundHalfEven(d / b / ch * k));
}

std::vector<std::uint8_t> BuildSampleBuffer(std::span<const std::uint8_t> fileBytes,
                                            const RecordingHeader& header,
                                            const ProgressCallback& progress) {
    const std::uint64_t length = fileBytes.size();
    const std::size_t upper = SampleBufferUpperIndex(length, header);
    std::vector<std::uint8_t> buffer(upper + 1, 0);
    const std::size_t headerBytes = std::min<std::size_t>(fileBytes.size(), kRecordingHeaderSize);
    if (headerBytes > 0) std::memcpy(buffer.data(), fileBytes.data(), headerBytes);
    if (length <= kRecordingHeaderSize) return buffer;

    const bool wide = header.BitsPerSample == 16;
    const bool stereo = header.ChannelCount == 2;
    const bool doubled = header.SampleRate == 22050;
    const std::uint8_t* data = fileBytes.data() + kRecordingHeaderSize;
    const std::size_t dataBytes = fileBytes.size() - kRecordingHeaderSize;
    std::uint8_t* out = buffer.data() + kRecordingHeaderSize;

    if (!wide && !stereo && !doubled) {
        // Already 8-bit mono 44100 Hz: the buffer is the file itself and, with nothing to
        // convert, no progress is shown.
        std::memcpy(out, data, dataBytes);
        return buffer;
    }

    const std::size_t frameSize = (wide ? 2 : 1) * (stereo ? 2 : 1);
    const std::size_t repeat = doubled ? 2 : 1;
    // Only complete frames count; the rounding of N always leaves room for them and a 0.
    const std::size_t frames =
        std::min(dataBytes / frameSize, (upper - kRecordingHeaderSize) / repeat);

    const int shape = (wide ? 4 : 0) | (stereo ? 2 : 0) | (doubled ? 1 : 0);
    switch (shape) {
        case 1:
            ConvertFrames<1, 0, 0, 2>(data, frames, out, length, progress);
            break;
        case 2:
            ConvertFrames<2, 0, 0, 1>(data, frames, out, length, progress);
            break;
        case 3:
            ConvertFrames<2, 0, 0, 2>(data, frames, out, length, progress);
            break;
        case 4:
            ConvertFrames<2, 1, 0x80, 1>(data, frames, out, length, progress);
            break;
        case 5:
            ConvertFrames<2, 1, 0x80, 2>(data, frames, out, length, progress);
            break;
        case 6:
            ConvertFrames<4, 1, 0x80, 1>(data, frames, out, length, progress);
            break;
        case 7:
            ConvertFrames<4, 1, 0x80, 2>(data, frames, out, length, progress);
            break;
        default:
            break;
    }
    return buffer;
}

RecordingLoadResult LoadRecordingView(std::string pathUtf8, std::span<const std::uint8_t> bytes,
                                      const ProgressCallback& progress) {
    RecordingLoadResult result;
    result.RecordingPath = std::move(pathUtf8);
    const RecordingHeader header = ReadRecordingHeader(bytes);
    if (!IsAcceptedHeader(header)) {
        result.status = LoadStatus::kRejected;
        result.message = RejectionMessage(result.RecordingPath);
        return result;
    }
    try {
        result.SampleBuffer = BuildSampleBuffer(bytes, header, progress);
    } catch (const std::bad_alloc&) {
        result.SampleBuffer = {};
        result.status = LoadStatus::kFailed;
        result.message = "Not enough memory to load \"" + result.RecordingPath + "\"";
        return result;
    }
    result.ChannelCount = header.ChannelCount;
    result.SampleRate = header.SampleRate;
    result.BitsPerSample = header.BitsPerSample;
    result.status = LoadStatus::kAccepted;
    return result;
}

RecordingLoadResult LoadRecordingBytes(std::string pathUtf8, std::vector<std::uint8_t> bytes,
                                       const ProgressCallback& progress) {
    RecordingLoadResult result = LoadRecordingView(std::move(pathUtf8), bytes, progress);
    if (!result.accepted()) return result;
    try {
        bytes.push_back(0);
    } catch (const std::bad_alloc&) {
        RecordingLoadResult failed;
        failed.status = LoadStatus::kFailed;
        failed.message = "Not enough memory to load \"" + result.RecordingPath + "\"";
        failed.RecordingPath = std::move(result.RecordingPath);
        return failed;
    }
    result.FileBytes = std::move(bytes);
    return result;
}

RecordingLoadResult LoadRecording(const std::string& pathUtf8, const ProgressCallback& progress) {
    ReadResult read;
    try {
        read = ReadWholeFile(PathFromUtf8(pathUtf8));
    } catch (const std::bad_alloc&) {
        read.error = "Not enough memory to load \"" + pathUtf8 + "\"";
    }
    if (!read.ok()) {
        RecordingLoadResult result;
        result.status = LoadStatus::kFailed;
        result.message = std::move(read.error);
        result.RecordingPath = pathUtf8;
        return result;
    }
    return LoadRecordingBytes(pathUtf8, std::move(read.bytes), progress);
}

bool ApplyRecording(RecordingLoadResult&& result, WorkingState& state, MainWindowVars& window) {
    if (!result.accepted()) return false;
    state.RecordingPath = std::move(result.RecordingPath);
    state.FileBytes = std::move(result.FileBytes);
    state.SampleBuffer = std::move(result.SampleBuffer);
    window.ChannelCount = result.ChannelCount;
    window.SampleRate = result.SampleRate;
    window.BitsPerSample = result.BitsPerSample;
    return true;
}

}  // namespace torqvista
