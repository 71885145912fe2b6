#include "base/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace torqvista {
namespace {

// The abandon flag of the write under way on this thread, if it may be abandoned.
thread_local const std::atomic<bool>* tAbandoned = nullptr;

bool Abandoned() { return tAbandoned != nullptr && tAbandoned->load(); }

// How often a wait that may be abandoned looks at its flag.
constexpr std::chrono::milliseconds kAbandonCheck{20};

FileError Describe(const std::filesystem::path& path, std::string_view message, int err) {
    return FileError(message, path.string(), std::strerror(err));
}

}  // namespace

ReadResult ReadWholeFile(const std::filesystem::path& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Describe(path, kCannotOpenFile, errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = Describe(path, kCannotReadFile, errno);
        ::close(fd);
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.error = Describe(path, kCannotReadFile, EISDIR);
        ::close(fd);
        return result;
    }
    std::vector<std::uint8_t> bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const std::int64_t n = ReadFromDescriptor(fd, chunk, sizeof chunk);
        if (n < 0) {
            result.error = Describe(path, kCannotReadFile, errno);
            ::close(fd);
            return result;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (static_cast<std::size_t>(n) < sizeof chunk) break;
    }
    ::close(fd);
    result.bytes = std::move(bytes);
    return result;
}

namespace {

namespace fs = std::filesystem;

FileError CannotWrite(const fs::path& path, int err) {
    return FileError(kCannotWriteFile, path.string(), std::strerror(err));
}

FileError CannotWrite(const fs::path& path, std::string_view reason) {
    return FileError(kCannotWriteFile, path.string(), MessageText{std::string(reason), {}});
}

// The path with every symlink along the last component followed: the file a write lands in.
// A missing final file is fine (it will be created); a loop gives ELOOP.
bool FollowLinks(const fs::path& path, fs::path& target, int& err) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        const fs::path next(link);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    err = ELOOP;
    return false;
}

// Where a new file may be made: an unnamed one where the system has them (nothing is left behind
// whatever happens to the process), else a hidden name of fixed length, so that it fits beside
// a target whose own name takes all 255 bytes. Open for reading too, so that staged content can
// be copied. Returns the descriptor and, for a named file, its path; -1 with errno on failure.
int CreateTemporary(const fs::path& folder, fs::path& named) {
    named.clear();
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
    std::random_device random;
    for (int attempt = 0; attempt < 32; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".tv%08x.tmp", static_cast<unsigned>(random()));
        named = folder / name;
        const int made = ::open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0 || errno != EEXIST) return made;
    }
    return -1;
}

// Blocks every signal that could end the process between giving the written file a temporary
// name and renaming it into place, so no name is left behind.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t saved_{};
};

// Puts a complete, unnamed temporary file at `target`, replacing what is there. Returns 0 or an
// errno value.
int LinkIntoPlace(int fd, const fs::path& folder, const fs::path& target, bool exists) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (!exists) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST) return errno;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 32; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".tv%08x.tmp", static_cast<unsigned>(random()));
        const fs::path temp = folder / name;
        const SignalsHeld held;
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return err;
        }
        return 0;
    }
    return EEXIST;
}

// A temporary file that a write builds its content in: closed, and removed if it has a name,
// however the write ends (a failure, or an exception from the producer).
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!named_.empty()) ::unlink(named_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Returns 0 or an errno value.
    int Create(const fs::path& folder) {
        fd_ = CreateTemporary(folder, named_);
        if (fd_ >= 0) return 0;
        const int err = errno;
        named_.clear();  // the last name tried may be another file's
        return err;
    }
    int fd() const { return fd_; }
    const fs::path& named() const { return named_; }
    // The name now belongs to the target.
    void Placed() { named_.clear(); }
    // Returns 0 or an errno value.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_ = -1;
    fs::path named_;
};

// Appends to a descriptor and rewrites what it appended; keeps the first failure's errno.
class DescriptorSink final : public OutputSink {
  public:
    explicit DescriptorSink(int fd) : fd_(fd) {}

    bool Append(std::string_view bytes) override {
        if (error_ == 0 && !WriteAllToDescriptor(fd_, bytes)) error_ = errno;
        if (error_ == 0) size_ += bytes.size();
        return error_ == 0;
    }

    bool Overwrite(std::uint64_t offset, std::string_view bytes) override {
        if (error_ == 0 && (offset > size_ || bytes.size() > size_ - offset)) error_ = EINVAL;
        while (error_ == 0 && !bytes.empty()) {
            const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (n < 0) {
                if (errno != EINTR) error_ = errno;
                continue;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
            offset += static_cast<std::uint64_t>(n);
        }
        return error_ == 0;
    }

    int error() const { return error_; }

  private:
    int fd_;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

// Gives the complete temporary file the old file's permissions (and, where allowed, its owner)
// and puts it in the target's place. Returns 0 or an errno value.
int PutInPlace(TemporaryFile& temp, const fs::path& folder, const fs::path& target,
               const struct stat* old) {
    const int fd = temp.fd();
    if (old != nullptr) {
        if (::fchmod(fd, old->st_mode & 07777) != 0) return errno;
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
        }
    }
    if (::fsync(fd) != 0) return errno;
    if (temp.named().empty()) {
        if (const int err = LinkIntoPlace(fd, folder, target, old != nullptr)) return err;
    } else {
        if (::rename(temp.named().c_str(), target.c_str()) != 0) return errno;
        temp.Placed();
    }
    return temp.Close();
}

// Copies the whole content of `from` (from its start, whatever its position) to `to`. Returns 0
// or an errno value.
int CopyContent(int from, int to) {
    std::vector<char> block(std::size_t{1} << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, block.data(), block.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (!WriteAllToDescriptor(to, std::string_view(block.data(), static_cast<std::size_t>(n))))
            return errno;
        at += n;
    }
}

// Where content is made before it is written into an existing file in place.
fs::path StagingFolder() {
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : folder;
}

// Waits for the exclusive lock every writer of this program takes on a regular file it rewrites
// in place, so that two writers at once (two tools, or the window and a tool) leave one whole
// content each in turn instead of a mix. The lock belongs to the open file and goes with its
// descriptor. Where the file system keeps no locks the file is written as before.
void LockForRewrite(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Opens a FIFO for writing. Without a reader open() would wait until one comes, however long;
// where the write may be abandoned it is asked again and again without waiting (ENXIO: no reader
// yet), and the descriptor stays non-blocking so that a full pipe can be waited for alike.
int OpenFifo(const fs::path& target) {
    if (tAbandoned == nullptr) return ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    for (;;) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 || errno != ENXIO) return fd;
        if (Abandoned()) {
            errno = ECANCELED;
            return -1;
        }
        std::this_thread::sleep_for(kAbandonCheck);
    }
}

// Writes the complete staged content into the existing file itself. A regular file gets its old
// content back when the write fails. Returns 0 or an errno value.
int WriteInPlace(const fs::path& target, int staged, bool regular, bool fifo) {
    const int fd = fifo ? OpenFifo(target) : ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    TemporaryFile saved;
    bool haveSaved = false;
    if (regular) {
        // The old content is kept aside, and the file emptied, only once this writer has its
        // turn.
        LockForRewrite(fd);
        const int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (old >= 0) {
            haveSaved = saved.Create(StagingFolder()) == 0 && CopyContent(old, saved.fd()) == 0;
            ::close(old);
        }
        if (::ftruncate(fd, 0) != 0) err = errno;
    }
    if (err == 0) err = CopyContent(staged, fd);
    if (err == 0 && regular && ::fsync(fd) != 0) err = errno;
    if (err != 0 && haveSaved) {
        if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) CopyContent(saved.fd(), fd);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace

AbandonableWrites::AbandonableWrites(const std::atomic<bool>& abandoned) : previous_(tAbandoned) {
    tAbandoned = &abandoned;
}

AbandonableWrites::~AbandonableWrites() { tAbandoned = previous_; }

std::int64_t ReadFromDescriptor(int fd, std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

bool WriteAllToDescriptor(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A full pipe that does not block the write: wait for room, or for the write to
                // be abandoned.
                if (Abandoned()) {
                    errno = ECANCELED;
                    return false;
                }
                pollfd room{fd, POLLOUT, 0};
                ::poll(&room, 1, static_cast<int>(kAbandonCheck.count()));
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<FileError> WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    return WriteStreamAtomically(path, [&](OutputSink& sink) { return sink.Append(bytes); });
}

namespace {

// The file a write lands in, as found before anything is written.
struct OutputTarget {
    fs::path target;  // symlinks followed
    struct stat st {};
    bool exists = false;
    bool regular = false;
};

// What a write can tell before it builds the content: a name the system cannot take (a
// component or the whole path too long), a missing folder or a file where a folder should be, a
// folder in the file's place, a read-only file. An error naming the file, or nullopt.
std::optional<FileError> ExamineOutput(const fs::path& path, OutputTarget& out) {
    if (path.empty()) return CannotWrite(path, kNoFileName);
    int err = 0;
    if (!FollowLinks(path, out.target, err)) return CannotWrite(path, err);
    const fs::path& target = out.target;

    out.exists = ::stat(target.c_str(), &out.st) == 0;
    if (!out.exists && errno != ENOENT) return CannotWrite(path, errno);
    if (out.exists && S_ISDIR(out.st.st_mode)) return CannotWrite(path, EISDIR);
    if (!out.exists) {
        // A missing folder, or a file where a folder should be, is named as such.
        fs::path folder = target.parent_path();
        if (folder.empty()) folder = ".";
        struct stat fst {};
        if (::stat(folder.c_str(), &fst) != 0) return CannotWrite(path, errno);
        if (!S_ISDIR(fst.st_mode)) return CannotWrite(path, ENOTDIR);
        if (target.filename().empty()) return CannotWrite(path, EISDIR);
    }
    out.regular = out.exists && S_ISREG(out.st.st_mode);
    if (out.regular) {
        // Root may write anywhere; a file without any write permission is still not to be
        // overwritten.
        if ((out.st.st_mode & 0222) == 0) return CannotWrite(path, kFileIsReadOnly);
        if (::access(target.c_str(), W_OK) != 0) return CannotWrite(path, errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<FileError> WriteFileAtomically(
    const fs::path& path, const std::function<bool(std::string& chunk)>& produce) {
    return WriteStreamAtomically(path, [&](OutputSink& sink) {
        std::string chunk;
        return produce(chunk) && sink.Append(chunk);
    });
}

std::optional<FileError> WriteStreamAtomically(
    const fs::path& path, const std::function<bool(OutputSink& sink)>& produce) {
    OutputTarget out;
    if (auto error = ExamineOutput(path, out)) return error;
    const fs::path& target = out.target;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // Devices and FIFOs are written, not replaced; a hard-linked file stays one file; a file in a
    // folder that takes no new file is written in place. Their content is first made in the
    // system's temporary folder, so that nothing is touched before it is complete.
    bool inPlace = out.exists && (!out.regular || out.st.st_nlink > 1);
    TemporaryFile temp;
    int err = 0;
    if (!inPlace) {
        err = temp.Create(folder);
        if (err != 0 && out.exists && (err == EACCES || err == EPERM)) inPlace = true;
    }
    if (inPlace) err = temp.Create(StagingFolder());
    if (err != 0) return CannotWrite(path, err);

    DescriptorSink sink(temp.fd());
    const bool made = produce(sink);
    if (sink.error() != 0) return CannotWrite(path, sink.error());
    if (!made) return CannotWrite(path, kContentNotMade);
    err = inPlace ? WriteInPlace(target, temp.fd(), out.regular, S_ISFIFO(out.st.st_mode))
                  : PutInPlace(temp, folder, target, out.exists ? &out.st : nullptr);
    if (err != 0) return CannotWrite(path, err);
    return std::nullopt;
}

GrowingFile::~GrowingFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FileError> GrowingFile::Open(const fs::path& path) {
    path_ = path;
    OutputTarget out;
    if (auto error = ExamineOutput(path, out)) return error;
    target_ = out.target;
    exists_ = out.exists;
    regular_ = out.regular;
    fifo_ = S_ISFIFO(out.st.st_mode);
    inPlace_ = out.exists && (!out.regular || out.st.st_nlink > 1);
    mode_ = out.st.st_mode & 07777;
    uid_ = out.st.st_uid;
    gid_ = out.st.st_gid;
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    const std::string stem = target_.stem().string();
    const std::string extension = target_.extension().string();
    for (int n = 1; n < 1000; ++n) {
        const std::string number = n == 1 ? std::string() : std::to_string(n);
        growing_ = folder / (stem + ".part" + number + extension);
        fd_ = ::open(growing_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return std::nullopt;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    growing_.clear();
    return CannotWrite(path, err);
}

bool GrowingFile::Append(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        size_ += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return error_ == 0;
}

bool GrowingFile::Overwrite(std::uint64_t offset, std::string_view bytes) {
    if (offset > size_ || bytes.size() > size_ - offset) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error_ == 0) error_ = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool GrowingFile::Truncate(std::uint64_t size) {
    if (size > size_) return false;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
    size_ = size;
    return ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) >= 0;
}

int GrowingFile::Sync() { return ::fdatasync(fd_) == 0 ? 0 : errno; }

std::optional<FileError> GrowingFile::Commit() {
    if (growing_.empty()) return CannotWrite(path_, EBADF);
    int err = 0;
    if (inPlace_) {
        err = WriteInPlace(target_, fd_, regular_, fifo_);
        if (err == 0) ::unlink(growing_.c_str());
    } else {
        if (exists_) {
            if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) err = errno;
            if (err == 0 && (uid_ != ::geteuid() || gid_ != ::getegid())) {
                [[maybe_unused]] const int ignored =
                    ::fchown(fd_, static_cast<uid_t>(uid_), static_cast<gid_t>(gid_));
            }
        }
        if (err == 0 && ::fsync(fd_) != 0) err = errno;
        if (err == 0 && ::rename(growing_.c_str(), target_.c_str()) != 0) err = errno;
    }
    if (err != 0) return CannotWrite(path_, err);
    ::close(fd_);
    fd_ = -1;
    growing_.clear();
    return std::nullopt;
}

void GrowingFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!growing_.empty()) ::unlink(growing_.c_str());
    growing_.clear();
}

std::optional<FileError> RefuseUnwritableOutputs(const std::vector<fs::path>& outputs) {
    for (const fs::path& output : outputs) {
        OutputTarget out;
        if (auto error = ExamineOutput(output, out)) return error;
    }
    return std::nullopt;
}

namespace {

// What identifies the file an output lands in: the existing file's device and inode, or for a
// file yet to be made its folder's device and inode and its name.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileKey&) const = default;
};

// Nothing for a device, FIFO or socket: writing there destroys nothing.
std::optional<FileKey> KeyOf(const fs::path& path) {
    fs::path target;
    int err = 0;
    if (!FollowLinks(path, target, err)) return std::nullopt;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::nullopt;
        return FileKey{st.st_dev, st.st_ino, {}};
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) == 0) {
        return FileKey{st.st_dev, st.st_ino, target.filename().string()};
    }
    return FileKey{0, 0, fs::absolute(target).lexically_normal().string()};
}

}  // namespace

std::optional<std::string> RefuseClashingOutputs(const std::vector<fs::path>& inputs,
                                                 const std::vector<fs::path>& outputs) {
    std::vector<std::optional<FileKey>> outputKeys;
    for (const fs::path& output : outputs) outputKeys.push_back(KeyOf(output));
    for (const fs::path& input : inputs) {
        const auto inputKey = KeyOf(input);
        if (!inputKey) continue;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (outputKeys[i] == inputKey) {
                return "\"" + outputs[i].string() + "\" is the same file as the input \"" +
                       input.string() + "\"; nothing was written";
            }
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (outputKeys[i] && outputKeys[i] == outputKeys[j]) {
                return "\"" + outputs[i].string() + "\" and \"" + outputs[j].string() +
                       "\" name the same file; nothing was written";
            }
        }
    }
    return std::nullopt;
}

}  // namespace torqvista
