#pragma once
// File names of the digitised outputs, derived from the recording's full path by appending a
// suffix (run.wav -> run.wav_digi.dig), and the conversion of the UTF-8 paths the working state
// holds into file-system paths.

#include <filesystem>
#include <string>
#include <string_view>

namespace torqvista {

std::filesystem::path PathFromUtf8(std::string_view pathUtf8);

std::string DigOutputPath(std::string_view recordingPathUtf8);      // + "_digi.dig"
std::string DigiWavOutputPath(std::string_view recordingPathUtf8);  // + "_digi.wav"

}  // namespace torqvista
