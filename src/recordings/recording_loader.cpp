#include "recordings/recording_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// `data` and `out` start at frame `base` of the file: progress counts from there.
template <std::size_t FrameSize, std::size_t SampleOffset, std::uint8_t Flip, std::size_t Repeat>
void ConvertFrames(const std::uint8_t* data, std::size_t frames, std::uint8_t* out,
                   std::uint64_t fileLength, const ProgressCallback& progress, std::size_t base) {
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
        if (progress) progress(kRecordingHeaderSize + (base + first) * FrameSize, fileLength);
    }
}

// The layout's conversion of `frames` frames starting at frame `base`.
void ConvertLayout(const RecordingHeader& header, const std::uint8_t* data, std::size_t frames,
                   std::uint8_t* out, std::uint64_t length, const ProgressCallback& progress,
                   std::size_t base) {
    const int shape = (header.BitsPerSample == 16 ? 4 : 0) | (header.ChannelCount == 2 ? 2 : 0) |
                      (header.SampleRate == 22050 ? 1 : 0);
    switch (shape) {
        case 1:
            ConvertFrames<1, 0, 0, 2>(data, frames, out, length, progress, base);
            break;
        case 2:
            ConvertFrames<2, 0, 0, 1>(data, frames, out, length, progress, base);
            break;
        case 3:
            ConvertFrames<2, 0, 0, 2>(data, frames, out, length, progress, base);
            break;
        case 4:
            ConvertFrames<2, 1, 0x80, 1>(data, frames, out, length, progress, base);
            break;
        case 5:
            ConvertFrames<2, 1, 0x80, 2>(data, frames, out, length, progress, base);
            break;
        case 6:
            ConvertFrames<4, 1, 0x80, 1>(data, frames, out, length, progress, base);
            break;
        case 7:
            ConvertFrames<4, 1, 0x80, 2>(data, frames, out, length, progress, base);
            break;
        default:
            break;
    }
}

std::size_t FrameBytes(const RecordingHeader& header) {
    return (header.BitsPerSample == 16 ? 2 : 1) * (header.ChannelCount == 2 ? 2 : 1);
}

std::size_t SampleRepeat(const RecordingHeader& header) {
    return header.SampleRate == 22050 ? 2 : 1;
}

// The frames converted from `dataBytes` bytes after the header: only complete frames count; the
// rounding of N always leaves room for them and a 0.
std::size_t WholeFrames(const RecordingHeader& header, std::size_t dataBytes, std::size_t upper) {
    return std::min(dataBytes / FrameBytes(header),
                    (upper - kRecordingHeaderSize) / SampleRepeat(header));
}

FileError NotEnoughMemory(const std::string& pathUtf8) {
    return FileError(kNoMemoryForFile, pathUtf8, std::string());
}

FileError CannotRead(const std::string& pathUtf8, int err) {
    return FileError(kCannotReadFile, pathUtf8, std::strerror(err));
}

FileError BecameShorter(const std::string& pathUtf8) {
    return FileError(kCannotReadFile, pathUtf8, MessageText{std::string(kFileBecameShorter), {}});
}

// An opened recording whose header bytes have been read and checked.
struct OpenedRecording {
    int fd = -1;
    struct stat st {};
    std::uint8_t header[kRecordingHeaderSize] = {};
    std::size_t headerBytes = 0;
    RecordingHeader fields;
    ~OpenedRecording() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens the file and reads its header; a result that is not kAccepted ends the load.
RecordingLoadResult OpenRecording(const std::string& pathUtf8, OpenedRecording& file) {
    RecordingLoadResult result;
    result.RecordingPath = pathUtf8;
    result.status = LoadStatus::kFailed;
    const std::filesystem::path path = PathFromUtf8(pathUtf8);
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        result.message = FileError(kCannotOpenFile, path.string(), std::strerror(errno));
        return result;
    }
    if (::fstat(file.fd, &file.st) != 0) {
        result.message = CannotRead(path.string(), errno);
        return result;
    }
    if (S_ISDIR(file.st.st_mode)) {
        // A folder opens for reading here, but is no file to open.
        result.message = FileError(kCannotOpenFile, path.string(), std::strerror(EISDIR));
        return result;
    }
    const std::int64_t n = ReadFromDescriptor(file.fd, file.header, sizeof file.header);
    if (n < 0) {
        result.message = CannotRead(path.string(), errno);
        return result;
    }
    file.headerBytes = static_cast<std::size_t>(n);
    file.fields = ReadRecordingHeader({file.header, file.headerBytes});
    if (!IsAcceptedHeader(file.fields)) {
        result.status = LoadStatus::kRejected;
        result.message = std::string(RejectionMessage(pathUtf8));
        return result;
    }
    result.status = LoadStatus::kAccepted;
    return result;
}

// Reads what follows the header to the end, after the header's bytes.
bool ReadRest(const std::string& pathUtf8, OpenedRecording& file, std::vector<std::uint8_t>& bytes,
              FileError& error) {
    const bool regular = S_ISREG(file.st.st_mode);
    // One byte of room beyond the file: the loader appends a terminating 0 without a
    // reallocation.
    if (regular && file.st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(file.st.st_size) + 1);
    bytes.assign(file.header, file.header + file.headerBytes);
    if (file.headerBytes < kRecordingHeaderSize) return true;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const std::int64_t n = ReadFromDescriptor(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            error = CannotRead(pathUtf8, errno);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (static_cast<std::size_t>(n) < sizeof chunk) break;
    }
    if (regular && bytes.size() < static_cast<std::uint64_t>(file.st.st_size)) {
        error = BecameShorter(pathUtf8);
        return false;
    }
    return true;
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

    const std::uint8_t* data = fileBytes.data() + kRecordingHeaderSize;
    const std::size_t dataBytes = fileBytes.size() - kRecordingHeaderSize;
    std::uint8_t* out = buffer.data() + kRecordingHeaderSize;

    if (FrameBytes(header) == 1 && SampleRepeat(header) == 1) {
        // Already 8-bit mono 44100 Hz: the buffer is the file itself and, with nothing to
        // convert, no progress is shown.
        std::memcpy(out, data, dataBytes);
        return buffer;
    }

    ConvertLayout(header, data, WholeFrames(header, dataBytes, upper), out, length, progress, 0);
    return buffer;
}

RecordingLoadResult LoadRecordingView(std::string pathUtf8, std::span<const std::uint8_t> bytes,
                                      const ProgressCallback& progress) {
    RecordingLoadResult result;
    result.RecordingPath = std::move(pathUtf8);
    const RecordingHeader header = ReadRecordingHeader(bytes);
    if (!IsAcceptedHeader(header)) {
        result.status = LoadStatus::kRejected;
        result.message = std::string(RejectionMessage(result.RecordingPath));
        return result;
    }
    try {
        result.SampleBuffer = BuildSampleBuffer(bytes, header, progress);
    } catch (const std::bad_alloc&) {
        result.SampleBuffer = {};
        result.status = LoadStatus::kFailed;
        result.message = NotEnoughMemory(result.RecordingPath);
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
        failed.message = NotEnoughMemory(result.RecordingPath);
        failed.RecordingPath = std::move(result.RecordingPath);
        return failed;
    }
    result.FileBytes = std::move(bytes);
    return result;
}

RecordingLoadResult CheckRecording(const std::string& pathUtf8) {
    OpenedRecording file;
    RecordingLoadResult result = OpenRecording(pathUtf8, file);
    if (result.accepted()) {
        result.ChannelCount = file.fields.ChannelCount;
        result.SampleRate = file.fields.SampleRate;
        result.BitsPerSample = file.fields.BitsPerSample;
    }
    return result;
}

RecordingLoadResult LoadRecording(const std::string& pathUtf8, const ProgressCallback& progress) {
    OpenedRecording file;
    RecordingLoadResult opened = OpenRecording(pathUtf8, file);
    if (!opened.accepted()) return opened;
    std::vector<std::uint8_t> bytes;
    FileError error;
    try {
        if (!ReadRest(pathUtf8, file, bytes, error)) {
            opened.status = LoadStatus::kFailed;
            opened.message = std::move(error);
            return opened;
        }
    } catch (const std::bad_alloc&) {
        opened.status = LoadStatus::kFailed;
        opened.message = NotEnoughMemory(pathUtf8);
        return opened;
    }
    return LoadRecordingBytes(pathUtf8, std::move(bytes), progress);
}

RecordingLoadResult StreamRecording(const std::string& pathUtf8, const ProgressCallback& progress) {
    OpenedRecording file;
    RecordingLoadResult result = OpenRecording(pathUtf8, file);
    if (!result.accepted()) return result;
    // Without a known length (a pipe) the buffer's size is known only at the end.
    if (!S_ISREG(file.st.st_mode) || file.headerBytes < kRecordingHeaderSize) {
        std::vector<std::uint8_t> bytes;
        FileError error;
        try {
            if (!ReadRest(pathUtf8, file, bytes, error)) {
                result.status = LoadStatus::kFailed;
                result.message = std::move(error);
                return result;
            }
            result = LoadRecordingView(pathUtf8, bytes, progress);
        } catch (const std::bad_alloc&) {
            result.status = LoadStatus::kFailed;
            result.message = NotEnoughMemory(pathUtf8);
        }
        return result;
    }

    const RecordingHeader& header = file.fields;
    const auto length = static_cast<std::uint64_t>(file.st.st_size);
    const std::size_t upper = SampleBufferUpperIndex(length, header);
    const std::size_t dataBytes = static_cast<std::size_t>(length) - kRecordingHeaderSize;
    const std::size_t frameSize = FrameBytes(header);
    const std::size_t repeat = SampleRepeat(header);
    const std::size_t frames = WholeFrames(header, dataBytes, upper);
    auto fail = [&result](FileError message) {
        result.SampleBuffer = {};
        result.status = LoadStatus::kFailed;
        result.message = std::move(message);
        return result;
    };
    auto shorter = [&] { return fail(BecameShorter(pathUtf8)); };
    try {
        result.SampleBuffer.assign(upper + 1, 0);
        std::uint8_t* out = result.SampleBuffer.data();
        std::memcpy(out, file.header, kRecordingHeaderSize);
        out += kRecordingHeaderSize;
        if (frameSize == 1 && repeat == 1) {
            // Already the buffer's own form: read straight into it.
            const std::int64_t n = ReadFromDescriptor(file.fd, out, dataBytes);
            if (n < 0) return fail(CannotRead(pathUtf8, errno));
            if (static_cast<std::size_t>(n) < dataBytes) return shorter();
        } else {
            // One progress step of frames per piece, so the reports fall where a whole-file
            // conversion makes them.
            std::vector<std::uint8_t> chunk(kFramesPerReport * frameSize);
            for (std::size_t done = 0; done < frames;) {
                const std::size_t want = std::min(kFramesPerReport, frames - done);
                const std::int64_t n = ReadFromDescriptor(file.fd, chunk.data(), want * frameSize);
                if (n < 0) return fail(CannotRead(pathUtf8, errno));
                if (static_cast<std::size_t>(n) < want * frameSize) return shorter();
                ConvertLayout(header, chunk.data(), want, out + done * repeat, length, progress,
                              done);
                done += want;
            }
        }
    } catch (const std::bad_alloc&) {
        return fail(NotEnoughMemory(pathUtf8));
    }
    result.ChannelCount = header.ChannelCount;
    result.SampleRate = header.SampleRate;
    result.BitsPerSample = header.BitsPerSample;
    return result;
}

bool ApplyRecording(RecordingLoadResult&& result, WorkingState& state, MainWindowVars& window) {
    if (!result.accepted()) return false;
    state.RecordingPath = std::move(result.RecordingPath);
    state.FileBytes = std::move(result.FileBytes);
    state.SampleBuffer = std::move(result.SampleBuffer);
    // Results of an earlier recording no longer belong to the one loaded now.
    ++state.RecordingLoads;
    window.ChannelCount = result.ChannelCount;
    window.SampleRate = result.SampleRate;
    window.BitsPerSample = result.BitsPerSample;
    return true;
}

}  // namespace torqvista
