#pragma once
// Whole-file reads and crash-safe writes. Output goes to a temporary file in the target's folder
// and is renamed over the target only when complete, so a failure never leaves a half-written
// file and keeps any old one. Errors come back as a message that names the file and the reason.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torqvista {

struct ReadResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Reads a whole file. A missing file, a folder, no permission or a read error gives an error.
ReadResult ReadWholeFile(const std::filesystem::path& path);

// Writes the given bytes to path through a temporary file. Returns an error message, or
// nullopt on success.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path,
                                               std::string_view bytes);

// Streams the content through `produce`, which appends to the buffer it gets and may be called
// once; kept separate so that large outputs need not be built twice.
std::optional<std::string> WriteFileAtomically(
    const std::filesystem::path& path, const std::function<bool(std::string& chunk)>& produce);

}  // namespace torqvista
