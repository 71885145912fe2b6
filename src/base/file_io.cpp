#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace torqvista {
namespace {

std::string Describe(const std::filesystem::path& path, const std::string& what, int err) {
    return what + " \"" + path.string() + "\": " + std::strerror(err);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ReadResult ReadWholeFile(const std::filesystem::path& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Describe(path, "Cannot open", errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = Describe(path, "Cannot read", errno);
        ::close(fd);
        return result;
    }
    if (S_ISDIR(st.st_mode)) {
        result.error = Describe(path, "Cannot read", EISDIR);
        ::close(fd);
        return result;
    }
    std::vector<std::uint8_t> bytes;
    // One byte of room beyond the file: the loader appends a terminating 0 without a reallocation.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = Describe(path, "Cannot read", errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path,
                                               std::string_view bytes) {
    return WriteFileAtomically(path, [&](std::string& chunk) {
        chunk.assign(bytes);
        return true;
    });
}

std::optional<std::string> WriteFileAtomically(
    const std::filesystem::path& path, const std::function<bool(std::string& chunk)>& produce) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::random_device rd;
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name = ".";
        name += path.filename().string();
        name += ".tmp";
        name += std::to_string(rd() % 1000000);
        temp = folder / name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Describe(path, "Cannot write", errno);

    std::string chunk;
    bool ok = produce(chunk);
    int err = ok ? 0 : EIO;
    if (ok && !WriteAll(fd, chunk.data(), chunk.size())) {
        ok = false;
        err = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Describe(path, "Cannot write", err);
    }
    return std::nullopt;
}

}  // namespace torqvista
