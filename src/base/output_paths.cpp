/*
 * Names the outputs by appending fixed suffixes to a recording's UTF-8 path, and builds paths
 * through u8string so the bytes are taken as UTF-8.
 */
#include "base/output_paths.h"

namespace torqvista {

std::filesystem::path PathFromUtf8(std::string_view pathUtf8) {
    return std::filesystem::path(std::u8string(pathUtf8.begin(), pathUtf8.end()));
}

std::string DigOutputPath(std::string_view recordingPathUtf8) {
    return std::string(recordingPathUtf8) + "_digi.dig";
}

std::string DigiWavOutputPath(std::string_view recordingPathUtf8) {
    return std::string(recordingPathUtf8) + "_digi.wav";
}

}  // namespace torqvista
