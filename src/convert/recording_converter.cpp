/*
 * Converts a sound file in any format libsndfile reads into a PCM WAV at the rate and sample width
 * the options ask for, keeping one chosen channel or the first two. ConvertRecording opens a path
 * as a descriptor, and ConvertSoundBytes reads bytes held in memory through libsndfile's virtual
 * I/O callbacks. Both hand the opened file to a Conversion, whose Start must succeed before Run.
 * Start checks what the header declares and sets up a libsoxr resampler when the rates differ. Run
 * streams blocks through channel picking, optional resampling and encoding into an OutputSink,
 * then rewrites the WAV header with the final data size.
 */
#include "convert/recording_converter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "base/numbers.h"
#include "recordings/pcm_wav_header.h"

namespace torqvista {

namespace {

// Samples of all channels read at once: with many channels a block holds fewer frames, so the
// memory stays the same whatever the header says.
constexpr std::size_t kReadSamples = std::size_t{1} << 16;
// Resampled frames written at once: an input at a very low rate yields many output frames per
// input frame, and the resampler takes only as much input as this room allows.
constexpr std::size_t kOutputFrames = std::size_t{1} << 16;
// The RIFF size field holds 36 + the data's size.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

// Lets a SoundFile call sf_close when it goes out of scope, on every return path.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

struct ResamplerDeleter {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};
using Resampler = std::unique_ptr<std::remove_pointer_t<soxr_t>, ResamplerDeleter>;

// Owns one POSIX descriptor. A failed open (-1) can still be wrapped, since only a non-negative
// value is closed, and copying is deleted so the descriptor is closed exactly once.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The message shared by every failure to read the input, as opposed to a rejection of its content.
std::string CannotRead(const std::string& name, const std::string& reason) {
    return "Cannot read \"" + name + "\": " + reason;
}

// A sound file held in memory, as libsndfile's virtual file.
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    // May point past the end of the bytes, since a seek there is allowed; a read from there
    // returns 0.
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryInput*>(user)->bytes.size());
}

// Moves relative to the start, the current position or the end. Example: size 100, SEEK_END with
// offset -10 gives 90. A sum that would overflow sf_count_t, or a negative target, returns -1 and
// leaves the position as it was.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* input = static_cast<MemoryInput*>(user);
    const auto size = static_cast<sf_count_t>(input->bytes.size());
    const sf_count_t base = whence == SEEK_CUR ? input->position : whence == SEEK_END ? size : 0;
    if (offset > std::numeric_limits<sf_count_t>::max() - base) return -1;
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    input->position = target;
    return target;
}

// Copies at most the bytes left after the position. Example: size 100, position 95, count 10
// copies 5 and leaves the position at 100. A position past the end gives 0 bytes.
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* input = static_cast<MemoryInput*>(user);
    const auto size = static_cast<sf_count_t>(input->bytes.size());
    const sf_count_t left = std::max<sf_count_t>(0, size - input->position);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) {
        std::memcpy(out, input->bytes.data() + input->position, static_cast<std::size_t>(n));
    }
    input->position += n;
    return n;
}

// The input is opened for reading only, so every write reports 0 bytes.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryInput*>(user)->position; }

// One conversion: the checks of what the opened file declares, then the stream from its samples
// to the output.
class Conversion {
  public:
    // How far the input has been read, in bytes, and its size (0 when not known); whether it
    // has become shorter since it was opened.
    struct InputFacts {
        // The three facts are left empty for input that is not a regular file; progress then falls
        // back to frames and no shrink check is made.
        std::function<std::uint64_t()> bytesRead;
        std::uint64_t size = 0;
        std::function<bool()> becameShorter;
    };

    // progress_ is kept as a reference, so the callback passed in must outlive the Conversion.
    Conversion(std::string name, const ConvertOptions& options, const ProgressCallback& progress,
               InputFacts facts)
        : name_(std::move(name)),
          options_(options),
          progress_(progress),
          facts_(std::move(facts)) {}

    ConvertResult& result() { return result_; }

    // Checks the channels, the rate and the length; false with the reason in the result.
    bool Start(SoundFile sound, const SF_INFO& info);

    // Streams the samples into `out`; false with the reason in the result.
    bool Run(OutputSink& out);

  private:
    // Records the status and message and returns false, so a failing step can end with `return
    // Fail(...)`.
    bool Fail(ConvertStatus status, std::string error) {
        result_.status = status;
        result_.error = std::move(error);
        return false;
    }
    bool Reject(const std::string& reason) {
        return Fail(ConvertStatus::kRejected, name_ + ": " + reason);
    }
    // A frame count of SF_COUNT_MAX is taken as no declared length. The size check before reading
    // and the short-file check after it are then skipped, and only the running byte count limits
    // the size.
    bool DeclaresLength() const { return info_.frames != SF_COUNT_MAX; }
    // False when no check is available: memory input, or a file that is not regular.
    bool BecameShorter() const { return facts_.becameShorter && facts_.becameShorter(); }
    bool Shortened() {
        return Fail(ConvertStatus::kReadFailed,
                    CannotRead(name_, "the file became shorter while it was read"));
    }
    bool Emit(const float* frames, std::size_t count, OutputSink& out);
    bool Resample(const float* frames, std::size_t count, OutputSink& out);
    void Report();

    std::string name_;
    ConvertOptions options_;
    const ProgressCallback& progress_;
    InputFacts facts_;
    ConvertResult result_;
    SoundFile sound_;
    SF_INFO info_{};
    // 2 when two channels are kept, otherwise 1; every output size is counted in these channels.
    int outChannels_ = 1;
    // Null when the input rate already equals the output rate; Run then encodes the picked samples
    // directly.
    Resampler resampler_;
    std::vector<float> resampled_;
    // Reused between calls, holding one chunk of encoded samples before it is appended.
    std::string bytes_;
    // The running total of data bytes; it goes into the final header and is kept at most
    // kMaxDataBytes by Emit.
    std::uint64_t dataBytes_ = 0;
    // The last progress value sent, so progress never goes backwards.
    std::uint64_t reported_ = 0;
};

// The checks run in a fixed order: channels, rate, length, converted size, then the resampler. A
// rejection leaves the reason in result_, and nothing has been written yet.
bool Conversion::Start(SoundFile sound, const SF_INFO& info) {
    sound_ = std::move(sound);
    info_ = info;
    result_.sourceRate = info.samplerate;
    result_.sourceChannels = info.channels;
    outChannels_ = options_.keepTwo ? 2 : 1;
    if (options_.keepTwo && info.channels < 2) return Reject("has one channel, not two to keep");
    // options_.channel counts from 1, so it must be within 1 to info.channels.
    if (!options_.keepTwo && (options_.channel < 1 || options_.channel > info.channels)) {
        return Reject("has no channel " + std::to_string(options_.channel) + " (it has " +
                      std::to_string(info.channels) + ")");
    }
    if (info.samplerate <= 0) return Reject("gives no sample rate");
    if (info.frames < 0) return Reject("gives no length");
    const double ratio = static_cast<double>(options_.rate) / info.samplerate;
    if (DeclaresLength()) {
        // Refused before anything is read: the converted samples must fit a WAV file.
        const double outBytes = std::ceil(static_cast<double>(info.frames) * ratio) * outChannels_ *
                                (options_.bits / 8);
        // Written as a negated <= so that a NaN size is refused as well.
        if (!(outBytes <= static_cast<double>(kMaxDataBytes))) {
            return Reject("is too long for a WAV file once converted (" +
                          std::to_string(info.frames) + " frames at " +
                          std::to_string(info.samplerate) + " Hz)");
        }
    }
    if (info.samplerate != options_.rate) {
        // libsoxr's high quality: linear phase, so every pulse edge is delayed alike and its
        // timing kept; 20-bit precision is beyond what the 16 bits written can show.
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        // soxr_runtime_spec(1) runs the resampler on one thread.
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        resampler_.reset(soxr_create(info.samplerate, options_.rate,
                                     static_cast<unsigned>(outChannels_), &error, &io, &quality,
                                     &runtime));
        if (!resampler_ || error != nullptr) {
            return Reject("has a sample rate of " + std::to_string(info.samplerate) +
                          " Hz, which cannot be converted to " + std::to_string(options_.rate) +
                          " Hz (" + soxr_strerror(error) + ")");
        }
        // Room for kOutputFrames interleaved frames, the most one soxr_process call is allowed to
        // produce.
        resampled_.resize(kOutputFrames * static_cast<std::size_t>(outChannels_));
    }
    return true;
}

// Encodes `count` interleaved frames and appends them. The byte total is raised and checked first,
// so no data beyond the WAV limit is ever appended.
bool Conversion::Emit(const float* frames, std::size_t count, OutputSink& out) {
    const std::size_t samples = count * static_cast<std::size_t>(outChannels_);
    const std::size_t width = static_cast<std::size_t>(options_.bits / 8);
    dataBytes_ += samples * width;
    if (dataBytes_ > kMaxDataBytes) return Reject("is too long for a WAV file once converted");
    bytes_.resize(samples * width);
    char* to = bytes_.data();
    for (std::size_t i = 0; i < samples; ++i) {
        // Cleaned before resampling; a sample far beyond full scale can still overflow the
        // resampler's arithmetic.
        const double sample = std::isnan(frames[i]) ? 0.0 : frames[i];
        if (options_.bits == 8) {
            // 8-bit WAV samples are unsigned around 128. Example: 0.5 gives 0.5 × 128 + 128 = 192;
            // -1.0 gives 0.
            const double byte = std::clamp(RoundHalfEven(sample * 128.0 + 128.0), 0.0, 255.0);
            *to++ = static_cast<char>(static_cast<std::uint8_t>(byte));
        } else {
            // Example: 1.0 gives 32768, which is clamped to 32767, while -1.0 gives exactly
            // -32768. The word is stored little-endian, low byte first.
            const double word = std::clamp(RoundHalfEven(sample * 32768.0), -32768.0, 32767.0);
            const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(word));
            *to++ = static_cast<char>(bits & 0xFF);
            *to++ = static_cast<char>(bits >> 8);
        }
    }
    result_.outputFrames += static_cast<std::int64_t>(count);
    if (!out.Append(bytes_)) {
        return Fail(ConvertStatus::kWriteFailed,
                    name_ + ": the converted file could not be written");
    }
    return true;
}

// Feeds frames to the resampler (none: the end of the input) and writes what comes out.
bool Conversion::Resample(const float* frames, std::size_t count, OutputSink& out) {
    const std::size_t channels = static_cast<std::size_t>(outChannels_);
    std::size_t used = 0;
    for (;;) {
        std::size_t taken = 0, made = 0;
        const soxr_error_t error =
            frames == nullptr
                ? soxr_process(resampler_.get(), nullptr, 0, nullptr, resampled_.data(),
                               kOutputFrames, &made)
                : soxr_process(resampler_.get(), frames + used * channels, count - used, &taken,
                               resampled_.data(), kOutputFrames, &made);
        if (error != nullptr) return Reject(std::string("cannot be resampled: ") + error);
        used += taken;
        // Each chunk is encoded and written as soon as it is made, so resampled_ can be refilled
        // by the next call.
        if (made > 0) {
            if (!Emit(resampled_.data(), made, out)) return false;
            Report();
        }
        // With input, the call is done once all frames are used; when flushing, it is done once a
        // call makes nothing.
        if (frames == nullptr ? made == 0 : used == count) return true;
        // A call that neither takes input nor makes output would otherwise loop forever.
        if (taken == 0 && made == 0) return Reject("cannot be resampled: the resampler stalled");
    }
}

// Prefers the byte position when the input size is known, else frames read against declared
// frames, else reports nothing.
void Conversion::Report() {
    if (!progress_) return;
    std::uint64_t done = 0, total = facts_.size;
    if (total > 0 && facts_.bytesRead) {
        done = facts_.bytesRead();
    } else if (DeclaresLength() && info_.frames > 0) {
        done = static_cast<std::uint64_t>(result_.sourceFrames);
        total = static_cast<std::uint64_t>(info_.frames);
    } else {
        return;
    }
    // Never back (a reader may seek back to a block it skipped), full only once everything is
    // written.
    reported_ = std::max(reported_, std::min(done, total - 1));
    progress_(reported_, total);
}

// A header with data size 0 is appended first as a placeholder and overwritten at the end, once
// the real size is known.
bool Conversion::Run(OutputSink& out) {
    const auto header = PcmWavHeader(options_.rate, options_.bits, outChannels_, 0);
    if (!out.Append({reinterpret_cast<const char*>(header.data()), header.size()})) {
        return Fail(ConvertStatus::kWriteFailed,
                    name_ + ": the converted file could not be written");
    }
    const auto inChannels = static_cast<std::size_t>(info_.channels);
    const auto channels = static_cast<std::size_t>(outChannels_);
    // Samples are interleaved. Keeping two takes channels 0 and 1; channel 3 takes index 2.
    const std::size_t first = options_.keepTwo ? 0 : static_cast<std::size_t>(options_.channel - 1);
    // Example: 2 input channels give 32768 frames per block. With more than 65536 channels a block
    // still holds one frame.
    const std::size_t blockFrames = std::max<std::size_t>(1, kReadSamples / inChannels);
    std::vector<float> block(blockFrames * inChannels);
    std::vector<float> picked(blockFrames * channels);
    for (;;) {
        const sf_count_t got =
            sf_readf_float(sound_.get(), block.data(), static_cast<sf_count_t>(blockFrames));
        // A read that meets a damaged part reports it once; the next read forgets it.
        if (const int error = sf_error(sound_.get()); error != SF_ERR_NO_ERROR) {
            if (BecameShorter()) return Shortened();
            if (error == SF_ERR_SYSTEM) {
                return Fail(ConvertStatus::kReadFailed,
                            CannotRead(name_, sf_strerror(sound_.get())));
            }
            return Reject("is damaged after frame " + std::to_string(result_.sourceFrames) + ": " +
                          sf_strerror(sound_.get()));
        }
        // Zero frames without an error marks the end of the input.
        if (got <= 0) break;
        const auto frames = static_cast<std::size_t>(got);
        result_.sourceFrames += got;
        // A float file may hold samples that are no number or infinite; the resampler would
        // spread them over its whole filter length, so they become silence or full scale first.
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t c = 0; c < channels; ++c) {
                float v = block[f * inChannels + first + c];
                if (!std::isfinite(v)) v = std::isnan(v) ? 0.0f : std::copysign(1.0f, v);
                picked[f * channels + c] = v;
            }
        }
        if (resampler_ ? !Resample(picked.data(), frames, out)
                       : !Emit(picked.data(), frames, out)) {
            return false;
        }
        Report();
    }
    // A file that shrank while being read gets a read failure; otherwise fewer frames than the
    // header declares means damaged content.
    if (DeclaresLength() && result_.sourceFrames < info_.frames) {
        if (BecameShorter()) return Shortened();
        return Reject("is damaged or cut short: it holds " + std::to_string(result_.sourceFrames) +
                      " of the " + std::to_string(info_.frames) + " frames its header declares");
    }
    // Flushes the frames the resampler still holds, after all input has been fed.
    if (resampler_ && !Resample(nullptr, 0, out)) return false;
    // The cast cannot truncate, because Emit kept dataBytes_ at most kMaxDataBytes.
    const auto complete = PcmWavHeader(options_.rate, options_.bits, outChannels_,
                                       static_cast<std::uint32_t>(dataBytes_));
    if (!out.Overwrite(0, {reinterpret_cast<const char*>(complete.data()), complete.size()})) {
        return Fail(ConvertStatus::kWriteFailed,
                    name_ + ": the converted file could not be written");
    }
    if (progress_) {
        // Without a known size, completion is sent as 1 of 1.
        const std::uint64_t total = facts_.size > 0 ? facts_.size : 1;
        progress_(total, total);
    }
    return true;
}

// Builds the result for failures that happen before a Conversion exists.
ConvertResult Failed(ConvertStatus status, std::string error) {
    ConvertResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

}  // namespace

ConvertResult ConvertRecording(const std::filesystem::path& input,
                               const std::filesystem::path& output, const ConvertOptions& options,
                               const ProgressCallback& progress) {
    const std::string name = input.string();
    try {
        // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
        const Descriptor fd(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        // The open error comes first, then an fstat error; only a file that both opens and stats
        // can turn out to be a directory.
        int error = fd.get() < 0 ? errno : ::fstat(fd.get(), &st) != 0 ? errno : 0;
        if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
        if (error != 0)
            return Failed(ConvertStatus::kReadFailed, CannotRead(name, std::strerror(error)));
        SF_INFO info{};
        // SF_FALSE leaves the descriptor open on sf_close. sound is declared after fd, so
        // libsndfile closes before the descriptor does.
        SoundFile sound(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
        if (!sound) return Failed(ConvertStatus::kRejected, name + ": " + sf_strerror(nullptr));

        Conversion::InputFacts facts;
        // Only a regular file has a meaningful size; pipes and devices get no progress fraction
        // and no shrink check.
        if (S_ISREG(st.st_mode)) {
            const auto size = static_cast<std::uint64_t>(st.st_size);
            facts.size = size;
            facts.bytesRead = [&fd] {
                // libsndfile reads through this same descriptor, so its offset shows how far
                // reading has got; a failed lseek (-1) counts as 0.
                const off_t at = ::lseek(fd.get(), 0, SEEK_CUR);
                return at > 0 ? static_cast<std::uint64_t>(at) : 0;
            };
            // Compares the current size with the size at opening. A failed fstat counts as not
            // shorter.
            facts.becameShorter = [&fd, size] {
                struct stat now {};
                return ::fstat(fd.get(), &now) == 0 &&
                       static_cast<std::uint64_t>(now.st_size) < size;
            };
        }
        Conversion conversion(name, options, progress, std::move(facts));
        // A rejection here returns before the atomic writer starts, so no output file is created.
        if (!conversion.Start(std::move(sound), info)) return conversion.result();
        const auto written =
            WriteStreamAtomically(output, [&](OutputSink& sink) { return conversion.Run(sink); });
        ConvertResult result = std::move(conversion.result());
        // An error from the atomic writer replaces a success or a write failure. A read or content
        // error from Run keeps its own message.
        if (written && (result.ok() || result.status == ConvertStatus::kWriteFailed)) {
            result.status = ConvertStatus::kWriteFailed;
            result.error = *written;
        }
        return result;
    } catch (const std::bad_alloc&) {
        return Failed(ConvertStatus::kNoMemory, "Not enough memory to convert \"" + name + "\"");
    }
}

// Writes straight into the caller's sink without the atomic writer. memory is declared before
// sound, so it outlives the file libsndfile reads from.
ConvertResult ConvertSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                const ConvertOptions& options, OutputSink& out,
                                const ProgressCallback& progress) {
    try {
        MemoryInput memory{bytes};
        SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
        SF_INFO info{};
        SoundFile sound(sf_open_virtual(&io, SFM_READ, &info, &memory));
        if (!sound) return Failed(ConvertStatus::kRejected, name + ": " + sf_strerror(nullptr));
        Conversion::InputFacts facts;
        facts.size = bytes.size();
        facts.bytesRead = [&memory] { return static_cast<std::uint64_t>(memory.position); };
        Conversion conversion(name, options, progress, std::move(facts));
        // Run's return value is not needed, because the status and message are already in
        // result().
        if (conversion.Start(std::move(sound), info)) conversion.Run(out);
        return std::move(conversion.result());
    } catch (const std::bad_alloc&) {
        return Failed(ConvertStatus::kNoMemory, "Not enough memory to convert \"" + name + "\"");
    }
}

// Lists the extensions of libsndfile's major formats, lowercased and without repeats, in
// libsndfile's order. Formats with no extension, or whose query fails, are left out. If the count
// query fails, count stays 0 and the list is empty.
std::vector<std::string> ReadableSoundExtensions() {
    std::vector<std::string> extensions;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
        if (info.extension == nullptr) continue;
        std::string extension = info.extension;
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            extensions.push_back(extension);
    }
    return extensions;
}

}  // namespace torqvista
