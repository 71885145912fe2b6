// torqvista-cli-sound.so: reading any sound file and resampling it (convert), and writing the
// sound-card formats of simulate, through libsndfile and libsoxr. Opened by the tool only for
// those.

#include <cstring>

#include "cli/tool_modules.h"

namespace torqvista::cli {
namespace {

const SoundModule kSound{[](const std::filesystem::path& input, const std::filesystem::path& output,
                            const ConvertOptions& options, const ProgressCallback& progress) {
                             return ConvertRecording(input, output, options, progress);
                         },
                         &EncodeWithSndfile};

}  // namespace
}  // namespace torqvista::cli

extern "C" __attribute__((visibility("default"))) const void* torqvista_cli_module(
    const char* key) {
    return std::strcmp(key, torqvista::cli::kSoundModuleKey) == 0 ? &torqvista::cli::kSound
                                                                  : nullptr;
}
