#pragma once
// Whole-file reads and the one write path every output goes through. A write never leaves a
// half-written file and keeps any old one: the content goes to an unnamed temporary file in the
// target's folder (a short fixed-length hidden name where the system has no unnamed files) that
// takes the target's place only when complete. A symlink is followed and its target replaced; a
// replaced file keeps its mode. Where replacing would be wrong the file is written in place: a
// device or FIFO, a file with several hard links (each name keeps seeing the same file, as
// careful editors do), a writable file in a folder that allows no new file; such content is made
// in the system's temporary folder first. An in-place write of a regular file holds an exclusive
// advisory lock on it (flock), which every writer of this program takes, so that writers at once
// take turns, and puts the old content back when it fails. Errors come back as a FileError that
// names the file and the reason.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.h"

namespace torqvista {

struct ReadResult {
    std::vector<std::uint8_t> bytes;
    FileError error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Reads a whole file. A missing file, a folder, no permission or a read error gives an error.
ReadResult ReadWholeFile(const std::filesystem::path& path);

// Writes the given bytes to path. Returns the error, or nullopt on success.
std::optional<FileError> WriteFileAtomically(const std::filesystem::path& path,
                                             std::string_view bytes);

// Builds the content with `produce` (called once, before anything is touched; false means it
// failed and nothing is written) and writes it as above.
std::optional<FileError> WriteFileAtomically(
    const std::filesystem::path& path, const std::function<bool(std::string& chunk)>& produce);

// Where content made in pieces goes: straight into the temporary file, so the memory a write
// takes is that of its pieces.
class OutputSink {
  public:
    virtual ~OutputSink() = default;
    // Appends bytes. False once a write has failed; the write then reports the reason.
    virtual bool Append(std::string_view bytes) = 0;
    // Rewrites bytes already appended, from `offset`: a header that holds a length known only
    // at the end.
    virtual bool Overwrite(std::uint64_t offset, std::string_view bytes) = 0;
};

// Keeps streamed content in memory.
class StringSink final : public OutputSink {
  public:
    bool Append(std::string_view bytes) override {
        content.append(bytes);
        return true;
    }
    bool Overwrite(std::uint64_t offset, std::string_view bytes) override {
        if (offset > content.size() || bytes.size() > content.size() - offset) return false;
        content.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
        return true;
    }
    std::string content;
};

// Writes the content that `produce` appends to the sink, piece by piece, as above. When it
// returns false nothing is written. An exception from it (a cancelled command) passes on and
// leaves everything as it was.
std::optional<FileError> WriteStreamAtomically(
    const std::filesystem::path& path, const std::function<bool(OutputSink& sink)>& produce);

// A file written over a long time (a recording), kept under a visible name beside its target
// while it grows, so that what was written survives the program being killed; Commit then puts it
// in the target's place as every write does (a FIFO, device or hard-linked target is written in
// place from it, and the growing file removed). The growing file's name is the target's stem,
// ".part" (then a number where that file exists already) and the target's extension.
class GrowingFile {
  public:
    GrowingFile() = default;
    ~GrowingFile();  // closes; an uncommitted file stays where it is, for recovery
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    // Checks the target as a write does and creates the growing file. The error names the target.
    std::optional<FileError> Open(const std::filesystem::path& target);
    // Appends bytes. False once a write has failed (error()); what was written stays counted.
    bool Append(std::string_view bytes);
    // Rewrites bytes from `offset` (a header's lengths), within what was written.
    bool Overwrite(std::uint64_t offset, std::string_view bytes);
    // Cuts the file back to `size` bytes (a frame cut by a failed write). Tried even after a
    // failure, as it needs no room.
    bool Truncate(std::uint64_t size);
    // Makes what was written survive a stop of the machine. Returns 0 or an errno value.
    int Sync();
    // Puts the file in the target's place. The error names the target.
    std::optional<FileError> Commit();
    // Removes the growing file (nothing worth keeping was written).
    void Discard();

    std::uint64_t size() const { return size_; }
    int error() const { return error_; }
    const std::filesystem::path& target() const { return path_; }
    const std::filesystem::path& growing() const { return growing_; }

  private:
    std::filesystem::path path_;     // as given
    std::filesystem::path target_;   // symlinks followed
    std::filesystem::path growing_;  // empty once committed or discarded
    int fd_ = -1;
    std::uint64_t size_ = 0;
    int error_ = 0;
    bool exists_ = false, regular_ = false, fifo_ = false, inPlace_ = false;
    unsigned mode_ = 0, uid_ = 0, gid_ = 0;
};

// Refuses outputs that would destroy an input or each other: an output that is the same file as
// an input (same device and inode, so links and other spellings count), and two outputs naming
// the same file, existing or not. Devices and FIFOs are not compared: writing to them replaces
// nothing. Returns a message naming both files, or nullopt.
std::optional<std::string> RefuseClashingOutputs(const std::vector<std::filesystem::path>& inputs,
                                                 const std::vector<std::filesystem::path>& outputs);

// Refuses outputs of which one cannot be written, before any is: each is checked as a write
// checks it before it builds the content (a name component or a path too long for the system, a
// missing folder or a file where a folder should be, a folder in the file's place, a read-only
// file). Returns the first one's error, or nullopt.
std::optional<FileError> RefuseUnwritableOutputs(const std::vector<std::filesystem::path>& outputs);

// While one lives, the writes of its thread stop waiting when `abandoned` turns true: the wait
// for a FIFO's reader and for room in a full pipe, which would otherwise last until some other
// program reads. Such a write fails with ECANCELED and changes nothing.
class AbandonableWrites {
  public:
    explicit AbandonableWrites(const std::atomic<bool>& abandoned);
    ~AbandonableWrites();
    AbandonableWrites(const AbandonableWrites&) = delete;
    AbandonableWrites& operator=(const AbandonableWrites&) = delete;

  private:
    const std::atomic<bool>* previous_;
};

// Reads from a file descriptor until `size` bytes are in or the file ends, retrying after
// interruptions. Returns the count read, or -1 with errno set.
std::int64_t ReadFromDescriptor(int fd, std::uint8_t* into, std::size_t size);

// Writes all bytes to a file descriptor, retrying after interruptions. On failure returns false
// with errno set.
bool WriteAllToDescriptor(int fd, std::string_view bytes);

}  // namespace torqvista
