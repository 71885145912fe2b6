// torqvista-cli buffer RECORDING OUT: loads a recording as the open command does and writes the
// sample buffer the analysis reads (header, 8-bit 44100 Hz mono samples, trailing zeros).

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "recordings/recording_loader.h"

namespace torqvista::cli {
namespace {

struct BufferOptions {
    std::string recording;
    std::string out;
};

// An OUT that names the recording itself is refused before anything is loaded. Then the recording
// is streamed and its sample buffer is written whole.
int RunBuffer(const BufferOptions& options) {
    if (const auto clash =
            RefuseClashingOutputs({PathFromUtf8(options.recording)}, {PathFromUtf8(options.out)})) {
        std::cerr << *clash << '\n';
        return kExitUsage;
    }
    RecordingLoadResult loaded = StreamRecording(options.recording);
    if (loaded.status != LoadStatus::kAccepted) {
        std::cerr << LoadFailureText(loaded) << '\n';
        // Only a loader rejection maps to status 1. Any other status that is not kAccepted counts
        // as a file error (3).
        return loaded.status == LoadStatus::kRejected ? kExitRejected : kExitFile;
    }
    // The buffer is written byte for byte. The string_view only reinterprets the same storage as
    // characters.
    const std::vector<std::uint8_t>& buffer = loaded.SampleBuffer;
    const auto error = WriteFileAtomically(
        PathFromUtf8(options.out),
        std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
    // A returned error text means OUT was not written; it ends as status 3.
    if (error) {
        std::cerr << *error << '\n';
        return kExitFile;
    }
    return kExitOk;
}

}  // namespace

void AddBufferCommand(CLI::App& app, int& exitCode) {
    // The options live in a shared_ptr captured by the callback, so they outlive this function;
    // CLI11 writes the parsed values into the same object the callback reads.
    auto options = std::make_shared<BufferOptions>();
    CLI::App* cmd = app.add_subcommand(
        "buffer",
        "Write the sample buffer of a recording (WAV or DIG), loaded as the program does");
    cmd->add_option("RECORDING", options->recording, "The recording to load")->required();
    cmd->add_option("OUT", options->out, "The file to write the sample buffer to")
        ->required()
        ->check(CLI::Validator(RefuseEmptyFileName, "FILE"));
    cmd->footer(
        "OUT receives the 44 header bytes, the samples as 8-bit unsigned mono at 44100 Hz and "
        "the trailing zeros.\nExit status: 0 written; 1 the recording was rejected (the "
        "program's message on stderr); 2 wrong usage (also an OUT that is the recording itself); 3 "
        "a file could not be read or written; 4 memory ran out.");
    // The callback runs only when this subcommand was given, after parsing; exitCode is a
    // reference and must stay alive until then.
    cmd->callback([options, &exitCode] { exitCode = RunBuffer(*options); });
}

}  // namespace torqvista::cli
