/*
 * Implements RecordingWriter as a producer and a consumer around a mutex-guarded queue of byte
 * blocks. Start writes a header whose lengths are left open and launches Run. Write copies each
 * block into the queue, and Run swaps the queue out, appends the blocks to the GrowingFile and
 * syncs at most once a second. The first errno of any failure is kept, and the atomic failed_ flag
 * is read without the lock. Stop joins the thread, trims the data to whole frames, writes the real
 * lengths and commits.
 */
#include "recordings/recording_writer.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "recordings/pcm_wav_header.h"

namespace torqvista {

namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::uint32_t kOpenLength = 0xFFFFFFFFu;
// Serves as both Run's wait timeout and its sync interval, so the thread wakes and syncs about
// once a second even when no samples arrive.
constexpr auto kSyncEvery = std::chrono::seconds(1);

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes little-endian: 0x12345678 at offset 4 gives bytes 78 56 34 12 at offsets 4 to 7.
void PutLength(std::array<std::uint8_t, 44>& header, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

RecordingHeader RecordingFormat::header() const {
    RecordingHeader h;
    h.FormatTag = 1;
    h.ChannelCount = static_cast<std::int16_t>(channels);
    h.SampleRate = rate;
    h.BitsPerSample = static_cast<std::int16_t>(bits);
    return h;
}

bool IsRecordableFormat(const RecordingFormat& format) { return IsAcceptedHeader(format.header()); }

RecordingWriter::~RecordingWriter() {
    if (Recording()) Stop();
}

std::optional<FileError> RecordingWriter::Start(const std::filesystem::path& target,
                                                const RecordingFormat& format) {
    format_ = format;
    if (auto error = file_.Open(target)) return error;
    auto header = PcmWavHeader(format.rate, format.bits, format.channels, 0);
    // Offset 4 is the RIFF length and offset 40 the data length; LengthsLeftOpen treats 0xFFFFFFFF
    // in either as open.
    PutLength(header, 4, kOpenLength);
    PutLength(header, 40, kOpenLength);
    if (!file_.Append(AsText(header.data(), header.size()))) {
        // The message is formed while file_ still holds the failed write's errno, before Discard
        // removes the file.
        const FileError error(kCannotWriteFile, target.string(), std::strerror(file_.error()));
        file_.Discard();
        return error;
    }
    growingPath_ = file_.growing();
    failed_ = false;
    handed_ = 0;
    stopping_ = false;
    // Recording() becomes true only here, after the flags are reset, so an earlier failed Start
    // leaves nothing to stop.
    thread_ = std::thread([this] { Run(); });
    return std::nullopt;
}

bool RecordingWriter::Write(std::span<const std::uint8_t> data) {
    if (failed_.load()) return false;
    if (data.empty()) return true;
    {
        std::lock_guard lock(mutex_);
        // queued_ counts only bytes still in the queue; blocks Run has already taken are not
        // counted against the limit.
        if (queued_ + data.size() > kMostBytesInFlight) {
            // The disk does not keep up: end the recording rather than let memory grow.
            error_ = ENOBUFS;
            failed_ = true;
            return false;
        }
        queue_.emplace_back(data.begin(), data.end());
        queued_ += data.size();
    }
    handed_ += data.size();
    wake_.notify_one();
    return true;
}

void RecordingWriter::Flush() {
    std::unique_lock lock(mutex_);
    // Checking busy_ as well matters: Run may still be writing blocks it swapped out while the
    // queue is already empty.
    drained_.wait(lock, [this] { return (queue_.empty() && !busy_) || failed_.load(); });
}

void RecordingWriter::Fail(int err) {
    std::lock_guard lock(mutex_);
    if (error_ == 0) error_ = err;
    failed_ = true;
    queue_.clear();
    queued_ = 0;
}

void RecordingWriter::Run() {
    auto lastSync = std::chrono::steady_clock::now();
    std::vector<std::vector<std::uint8_t>> blocks;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            drained_.notify_all();
            wake_.wait_for(lock, kSyncEvery, [this] { return !queue_.empty() || stopping_; });
            // Returns only once the queue is empty, so every byte handed over before Stop or
            // Discard is written first.
            if (queue_.empty() && stopping_) return;
            blocks.swap(queue_);
            queued_ = 0;
            busy_ = !blocks.empty();
        }
        for (const auto& block : blocks) {
            // After a failure, the blocks left in this batch are dropped.
            if (failed_.load()) break;
            if (!file_.Append(AsText(block.data(), block.size()))) Fail(file_.error());
        }
        blocks.clear();
        const auto now = std::chrono::steady_clock::now();
        if (!failed_.load() && now - lastSync >= kSyncEvery) {
            if (const int err = file_.Sync()) Fail(err);
            lastSync = now;
        }
    }
}

void RecordingWriter::EndThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecordingWriter::Discard() {
    if (!Recording()) return;
    EndThread();
    file_.Discard();
    growingPath_.clear();
}

RecordingWriter::Ended RecordingWriter::Stop() {
    Ended ended;
    if (!Recording()) return ended;
    EndThread();
    {
        std::lock_guard lock(mutex_);
        if (failed_.load())
            ended.failure = FileError(kCannotWriteFile, file_.target().string(),
                                      std::strerror(error_ != 0 ? error_ : EIO));
    }
    // Whole frames only: a failed write may have cut the last one.
    const std::uint64_t written = file_.size() > kHeaderBytes ? file_.size() - kHeaderBytes : 0;
    // With 16-bit stereo (4-byte frames), 1003 written bytes give 1000, and the file is cut to
    // 1044.
    const std::uint64_t data = written - written % format_.frameBytes();
    if (data != written) file_.Truncate(kHeaderBytes + data);
    ended.dataBytes = data;
    // A recording longer than the header's lengths can hold keeps them open: the loader reads
    // it to the end of the file.
    if (data <= 0xFFFFFFFFull - 36) {
        auto header = PcmWavHeader(format_.rate, format_.bits, format_.channels,
                                   static_cast<std::uint32_t>(data));
        file_.Overwrite(0, AsText(header.data(), header.size()));
    }
    ended.commit = file_.Commit();
    // A successful commit leaves no growing file, so its path is cleared; after a failed commit
    // the path stays so the complete file can still be found.
    if (!ended.commit) growingPath_.clear();
    return ended;
}

}  // namespace torqvista
