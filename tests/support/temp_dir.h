/*
 * Makes a fresh scratch folder under the system temporary folder for one test, and removes it with
 * everything in it when the object is destroyed. Free helpers write, read and count the files in
 * such folders. TempDir can be neither copied nor assigned, so only one object ever removes a
 * given folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace torqvista::test {

class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        // The name joins two numbers from std::random_device, so test processes running side by
        // side get different folders. create_directories throws if the folder cannot be made.
        path_ = std::filesystem::temp_directory_path() /
                ("torqvista-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // Owner permissions are added back first, so a test that made the folder read-only cannot
        // stop remove_all. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, and the range is then empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// How many entries a folder holds: a write that failed must leave none behind.
inline std::size_t FolderEntries(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator{}));
}

}  // namespace torqvista::test
