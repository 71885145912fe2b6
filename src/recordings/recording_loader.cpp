#include "recordings/recording_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/file_io.h"
#include "base/numbers.h"
#include "base/output_paths.h"

namespace torqvista {
std::size_t FrameBytes(const RecordingHeader& header) {
    return static_cast<std::size_t>(header.BitsPerSample == 16 ? 2 : 1) *
           static_cast<std::size_t>(header.ChannelCount == 2 ? 2 : 1);
}

namespace {

// A DIG file's header is the program's own and never left open: its bytes are intervals.
bool IsDigName(std::string_view pathUtf8) { return pathUtf8.ends_with("dig"); }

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

#if defined(__SSE2__)
// The first channel's samples of 16 frames as offset-128 bytes, as the loop below takes them one
// at a time: each frame's sample byte moved to the bottom of its lane, then packed.
template <std::size_t FrameSize, std::size_t SampleOffset, std::uint8_t Flip>
__m128i SixteenSamples(const std::uint8_t* data) {
    const __m128i* in = reinterpret_cast<const __m128i*>(data);
    __m128i v;
    if constexpr (FrameSize == 1) {
        v = _mm_loadu_si128(in);
    } else if constexpr (FrameSize == 2) {
        __m128i lanes[2];
        for (int k = 0; k < 2; ++k) {
            lanes[k] = _mm_loadu_si128(in + k);
            lanes[k] = SampleOffset == 1 ? _mm_srli_epi16(lanes[k], 8)
                                         : _mm_and_si128(lanes[k], _mm_set1_epi16(0xff));
        }
        v = _mm_packus_epi16(lanes[0], lanes[1]);
    } else {
        static_assert(FrameSize == 4);
        __m128i lanes[4];
        for (int k = 0; k < 4; ++k) {
            lanes[k] = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(in + k), 8 * SampleOffset),
                                     _mm_set1_epi32(0xff));
        }
        v = _mm_packus_epi16(_mm_packs_epi32(lanes[0], lanes[1]),
                             _mm_packs_epi32(lanes[2], lanes[3]));
    }
    return Flip != 0 ? _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(Flip))) : v;
}
#endif

// The first channel's sample of each frame, as an offset-128 byte written `Repeat` times. For
// 16-bit data that is the high byte of the little-endian sample with its sign bit flipped.
// `data` and `out` start at frame `base` of the file: progress counts from there.
template <std::size_t FrameSize, std::size_t SampleOffset, std::uint8_t Flip, std::size_t Repeat>
void ConvertFrames(const std::uint8_t* data, std::size_t frames, std::uint8_t* out,
                   std::uint64_t fileLength, const ProgressCallback& progress, std::size_t base) {
    for (std::size_t first = 0; first < frames;) {
        const std::size_t last = std::min(frames, first + kFramesPerReport);
        std::size_t f = first;
#if defined(__SSE2__)
        for (; f + 16 <= last; f += 16) {
            const __m128i v = SixteenSamples<FrameSize, SampleOffset, Flip>(data + f * FrameSize);
            __m128i* to = reinterpret_cast<__m128i*>(out + f * Repeat);
            if constexpr (Repeat == 1) {
                _mm_storeu_si128(to, v);
            } else {
                _mm_storeu_si128(to, _mm_unpacklo_epi8(v, v));
                _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(v, v));
            }
        }
#endif
        const std::uint8_t* in = data + f * FrameSize + SampleOffset;
        std::uint8_t* to = out + f * Repeat;
        for (; f < last; ++f) {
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
    result.HeaderCompleted =
        !IsDigName(pathUtf8) && LengthsLeftOpen({file.header, file.headerBytes},
                                                static_cast<std::uint64_t>(file.st.st_size));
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

// Buffers from this size on ask for huge pages.
constexpr std::size_t kHugePagesFrom = std::size_t{8} << 20;

// Reserves room for `size` bytes. Room for a large buffer asks for huge pages first: filling it
// then takes a few page faults instead of one per 4 KiB, which cost several times the copy into
// it, and so does handing them back. Only advice: where the system has no huge pages nothing
// changes.
void ReserveRoom(std::vector<std::uint8_t>& buffer, std::size_t size) {
    buffer.reserve(size);
#if defined(MADV_HUGEPAGE)
    if (size >= kHugePagesFrom) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data()) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(buffer.data()) + size;
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

// Has the system fill the pages of [begin, begin + size) with zeros now, on the calling thread,
// so that the first writes there, on another thread, find them ready. Only advice, as above.
void Prefault(std::uint8_t* begin, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)size;
#endif
}

// Loads pieces 0 to pieces - 1 in order on a thread of its own, ahead of the calling thread's
// work on them: `load` reads a piece, and converts it where it needs converting, so the bulk of
// the file's bytes never leaves the loading thread's cache; it returns false to end the loading
// (its caller keeps the reason; none means memory ran out). Without a thread (none could be
// started) each piece is loaded when it is waited for. The thread is stopped and joined before the
// object goes.
class PiecesAhead {
  public:
    static constexpr std::size_t kPiecesPerWait = 16;

    PiecesAhead(std::size_t pieces, std::function<bool(std::size_t)> load)
        : pieces_(pieces), load_(std::move(load)) {
        if (pieces_ < 2) return;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
        }
    }

    ~PiecesAhead() {
        if (!thread_.joinable()) return;
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }

    PiecesAhead(const PiecesAhead&) = delete;
    PiecesAhead& operator=(const PiecesAhead&) = delete;

    bool Threaded() const { return thread_.joinable(); }

    // Waits until piece p is loaded; false when the loading ended before it. A wait that has to
    // sleep lasts a few pieces: each wake-up costs more than the work on a piece.
    bool Wait(std::size_t p) {
        if (!thread_.joinable()) return load_(p);
        std::unique_lock lock(mutex_);
        if (done_ <= p && !ended_) {
            awaited_ = std::min(p + kPiecesPerWait, pieces_);
            loaded_.wait(lock, [&] { return done_ >= awaited_ || ended_; });
        }
        return done_ > p;
    }

  private:
    void Run() {
        for (std::size_t p = 0; p < pieces_; ++p) {
            bool ok = false;
            try {
                ok = load_(p);
            } catch (const std::bad_alloc&) {
                // Ends the loading; the waiting thread reports it.
            }
            const std::lock_guard lock(mutex_);
            if (ok) done_ = p + 1;
            ended_ = !ok || stop_;
            if (ended_ || done_ == awaited_) loaded_.notify_one();
            if (ended_) return;
        }
    }

    const std::size_t pieces_;
    const std::function<bool(std::size_t)> load_;
    std::mutex mutex_;
    std::condition_variable loaded_;
    std::size_t done_ = 0;
    std::size_t awaited_ = 0;  // the count of loaded pieces a sleeping wait wants
    bool ended_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

RecordingHeader ReadRecordingHeader(std::span<const std::uint8_t> fileBytes) {
    RecordingHeader header;
    header.FormatTag = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 20, 2));
    header.ChannelCount = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 22, 2));
    header.SampleRate = static_cast<std::int32_t>(ReadLittleEndian(fileBytes, 24, 4));
    header.BitsPerSample = static_cast<std::int16_t>(ReadLittleEndian(fileBytes, 34, 2));
    return header;
}

std::size_t ConvertSampleFrames(const RecordingHeader& header, const std::uint8_t* data,
                                std::size_t frames, std::uint8_t* out) {
    const std::size_t repeat = header.SampleRate == 22050 ? 2 : 1;
    if (FrameBytes(header) == 1 && repeat == 1) {
        if (frames > 0) std::memcpy(out, data, frames);
    } else {
        ConvertLayout(header, data, frames, out, 0, {}, 0);
    }
    return frames * repeat;
}

bool LengthsLeftOpen(std::span<const std::uint8_t> header, std::uint64_t fileLength) {
    if (fileLength <= kRecordingHeaderSize || header.size() < kRecordingHeaderSize) return false;
    auto open = [&header](std::size_t at) {
        const auto value = static_cast<std::uint32_t>(ReadLittleEndian(header, at, 4));
        return value == 0 || value == 0xFFFFFFFFu;
    };
    auto tag = [&header](std::size_t at, const char* text) {
        return std::memcmp(header.data() + at, text, 4) == 0;
    };
    return tag(0, "RIFF") && (open(4) || (tag(36, "data") && open(40)));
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
    result.HeaderCompleted =
        !IsDigName(result.RecordingPath) && LengthsLeftOpen(bytes, bytes.size());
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

RecordingLoadResult StreamRecording(const std::string& pathUtf8, const ProgressCallback& progress,
                                    const SampleSink& sink) {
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
        if (result.accepted() && sink) {
            const auto& buffer = result.SampleBuffer;
            sink({buffer.data() + kRecordingHeaderSize, buffer.size() - kRecordingHeaderSize});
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
    const bool converts = frameSize != 1 || repeat != 1;
    auto fail = [&result](FileError message) {
        result.SampleBuffer = {};
        result.status = LoadStatus::kFailed;
        result.message = std::move(message);
        return result;
    };
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    FileError error;
    try {
        // One progress step of frames per piece, so the reports fall where a whole-file
        // conversion makes them. Pieces already in the buffer's own form are read straight into
        // it, and nothing is reported.
        const std::size_t pieceFrames = kFramesPerReport;
        const std::size_t pieces = (frames + pieceFrames - 1) / pieceFrames;
        std::vector<std::uint8_t>& buffer = result.SampleBuffer;
        ReserveRoom(buffer, upper + 1);
        buffer.resize(converts ? kRecordingHeaderSize : upper + 1);
        std::uint8_t* const samples = buffer.data() + kRecordingHeaderSize;
        std::vector<std::uint8_t> raw(converts && pieces > 0 ? pieceFrames * frameSize : 0);
        auto wanted = [&](std::size_t p) {
            return p + 1 == pieces ? frames - p * pieceFrames : pieceFrames;
        };
        FileError loadError;  // the loading's reason to end, read once it has ended
        auto load = [&](std::size_t p) {
            const std::size_t done = p * pieceFrames;
            const std::size_t want = wanted(p);
            std::uint8_t* into = converts ? raw.data() : samples + done;
            const std::int64_t n = ReadFromDescriptor(file.fd, into, want * frameSize);
            if (n < 0) {
                loadError = CannotRead(pathUtf8, errno);
                return false;
            }
            if (static_cast<std::size_t>(n) < want * frameSize) {
                loadError = BecameShorter(pathUtf8);
                return false;
            }
            if (converts) {
                // Grown piece by piece within its room: each stretch is zeroed while in the
                // cache, just before the conversion writes it.
                buffer.resize(kRecordingHeaderSize + (done + want) * repeat);
                ConvertLayout(header, raw.data(), want, samples + done * repeat, length, {}, done);
            }
            return true;
        };
        {
            // Only this thread calls the callbacks; it touches the buffer through `samples`
            // alone while the pieces are loaded.
            PiecesAhead ahead(pieces, load);
            // Zeroing the pages of a fresh buffer costs the loading thread about a quarter of
            // its reading; this thread, waiting for it anyway, does it meanwhile.
            if (converts && ahead.Threaded() && upper + 1 >= kHugePagesFrom)
                Prefault(samples, upper + 1 - kRecordingHeaderSize);
            for (std::size_t p = 0; p < pieces; ++p) {
                if (!ahead.Wait(p)) {
                    error = loadError.empty() ? NotEnoughMemory(pathUtf8) : loadError;
                    break;
                }
                const std::size_t done = p * pieceFrames;
                const std::size_t want = wanted(p);
                if (converts && progress)
                    progress(kRecordingHeaderSize + (done + want) * frameSize, length);
                if (sink) sink({samples + done * repeat, want * repeat});
            }
        }
        if (error.empty()) {
            // The zeros after the last sample.
            const std::size_t end = kRecordingHeaderSize + frames * repeat;
            buffer.resize(upper + 1);
            if (sink) sink({buffer.data() + end, upper + 1 - end});
        }
    } catch (const std::bad_alloc&) {
        error = NotEnoughMemory(pathUtf8);
    }
    // Cut short after its last piece was read, the file is no longer what was read either.
    struct stat now {};
    if (error.empty() && ::fstat(file.fd, &now) == 0 &&
        static_cast<std::uint64_t>(now.st_size) < length)
        error = BecameShorter(pathUtf8);
    if (!error.empty()) return fail(std::move(error));
    std::memcpy(result.SampleBuffer.data(), file.header, kRecordingHeaderSize);
    result.ChannelCount = header.ChannelCount;
    result.SampleRate = header.SampleRate;
    result.BitsPerSample = header.BitsPerSample;
    return result;
}

bool ApplyRecording(RecordingLoadResult&& result, WorkingState& state, MainWindowVars& window) {
    if (!result.accepted()) return false;
    state.RecordingPath = std::move(result.RecordingPath);
    state.SampleBuffer = std::move(result.SampleBuffer);
    // Results of an earlier recording no longer belong to the one loaded now.
    ++state.RecordingLoads;
    window.ChannelCount = result.ChannelCount;
    window.SampleRate = result.SampleRate;
    window.BitsPerSample = result.BitsPerSample;
    return true;
}

}  // namespace torqvista
