#pragma once
// Writes a recording to disk as its samples arrive: a WAV file of the sound input's own format,
// growing beside its target under a visible name (GrowingFile) whose header leaves its lengths
// open (0xFFFFFFFF), so that a recording cut short by a killed program or a stopped machine
// opens up to its last second. The samples are written and made durable once a second on a
// thread of the writer's own, so the sound input's thread never waits for the disk and the
// memory stays that of the few blocks in flight. Stop completes the header and puts the file in
// its target's place; a failed write ends the recording but keeps what was written.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/file_error.h"
#include "base/file_io.h"
#include "recordings/recording_loader.h"

namespace torqvista {

// A format the loader opens: 44100 or 22050 Hz, 8 or 16 bits, 1 or 2 channels.
struct RecordingFormat {
    int rate = 44100;
    int bits = 16;
    int channels = 1;
    bool operator==(const RecordingFormat&) const = default;
    RecordingHeader header() const;
    std::size_t frameBytes() const { return static_cast<std::size_t>(bits / 8 * channels); }
    double bytesPerSecond() const { return static_cast<double>(rate) * frameBytes(); }
};

bool IsRecordableFormat(const RecordingFormat& format);

// Bytes waiting for the disk beyond which the recording fails rather than grow.
inline constexpr std::size_t kMostBytesInFlight = std::size_t{32} << 20;

class RecordingWriter {
  public:
    RecordingWriter() = default;
    ~RecordingWriter();  // stops a recording still under way
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Checks the target as every output is checked and starts the growing file with its header.
    // The error names the target; nothing is left behind then.
    std::optional<FileError> Start(const std::filesystem::path& target,
                                   const RecordingFormat& format);
    // Hands over the next bytes of sample data (any cut). Never waits for the disk. False once a
    // write has failed: the recording is over and further bytes are dropped.
    bool Write(std::span<const std::uint8_t> data);
    bool Failed() const { return failed_.load(); }
    // Bytes of sample data handed over so far.
    std::uint64_t DataBytes() const { return handed_.load(); }
    // Waits until every byte handed over is written (or the writing failed).
    void Flush();

    struct Ended {
        std::optional<FileError> failure;  // the write that ended the recording early
        std::optional<FileError> commit;   // the file could not take its target's place
        std::uint64_t dataBytes = 0;       // sample data in the file, whole frames
    };
    // Writes what is left, cuts a frame split by a failed write, completes the header and puts
    // the file in the target's place. After a failed commit the growing file stays, complete.
    Ended Stop();
    // Ends a recording that is not to be kept (its input never started): the growing file goes.
    void Discard();
    bool Recording() const { return thread_.joinable(); }
    const std::filesystem::path& growing() const { return growingPath_; }

  private:
    void Run();
    void EndThread();
    void Fail(int err);

    RecordingFormat format_;
    GrowingFile file_;
    std::filesystem::path growingPath_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::vector<std::vector<std::uint8_t>> queue_;
    std::size_t queued_ = 0;  // bytes in queue_
    bool busy_ = false;       // the thread holds blocks taken from the queue
    bool stopping_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> handed_{0};
    int error_ = 0;  // the failure's errno, under mutex_
};

}  // namespace torqvista
