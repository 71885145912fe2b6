// torqvista-cli convert IN OUT.wav: any recording a sound card or recording program makes,
// turned into the plain 8- or 16-bit WAV at 44100 or 22050 Hz that the program opens.

#include <iostream>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/terminal_progress.h"
#include "cli/tool_modules.h"

namespace torqvista::cli {
namespace {

struct ConvertCommandOptions {
    std::string input;
    std::string output;
    ConvertOptions convert;
    // Kept apart from ConvertOptions and turned into keepTwo only when the command runs.
    int channels = 1;
};

int RunConvert(ConvertCommandOptions& o) {
    // The IsMember check keeps channels at 1 or 2, so keepTwo is true only for --channels 2.
    o.convert.keepTwo = o.channels == 2;
    const std::filesystem::path input = PathFromUtf8(o.input);
    const std::filesystem::path output = PathFromUtf8(o.output);
    // Refuses an output that is the input itself, before the sound module is opened.
    if (const auto clash = RefuseClashingOutputs({input}, {output})) {
        std::cerr << *clash << '\n';
        return kExitUsage;
    }
    std::string missing;
    // The sound module is opened only after the usage checks; if it is missing, the command ends
    // with status 4.
    const SoundModule* sound = OpenSoundModule(missing);
    if (sound == nullptr) {
        std::cerr << "torqvista-cli: " << missing << '\n';
        return kExitFailure;
    }
    ConvertResult result;
    {
        // The bar is scoped to the conversion, so its lifetime ends before any error message is
        // written to stderr.
        TerminalProgress bar("converting");
        result = sound->convert(input, output, o.convert, bar.callback());
    }
    if (!result.ok()) {
        std::cerr << result.error << '\n';
        // Maps a failed conversion: a rejection gives 1, running out of memory gives 4, and every
        // other status gives 3.
        switch (result.status) {
            case ConvertStatus::kRejected:
                return kExitRejected;
            case ConvertStatus::kNoMemory:
                return kExitFailure;
            default:
                return kExitFile;
        }
    }
    return kExitOk;
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<ConvertCommandOptions>();
    CLI::App* cmd = app.add_subcommand(
        "convert",
        "Convert any recording (WAV of any kind, RF64, W64, AIFF, FLAC, Ogg; any rate and sample "
        "format) into the plain WAV the program opens");
    // One validator serves IN and OUT, so neither can be given as "".
    const CLI::Validator fileName(RefuseEmptyFileName, "FILE");
    cmd->add_option("IN", o->input, "The recording to convert")->required()->check(fileName);
    cmd->add_option("OUT", o->output, "The WAV file to write")->required()->check(fileName);
    cmd->add_option("--rate", o->convert.rate, "Sample rate of the output")
        ->check(CLI::IsMember({44100, 22050}))
        ->capture_default_str();
    cmd->add_option("--bits", o->convert.bits, "Bits per sample of the output")
        ->check(CLI::IsMember({8, 16}))
        ->capture_default_str();
    auto* channel = cmd->add_option("--channel", o->convert.channel,
                                    "The input channel (from 1) that becomes the output's one "
                                    "channel")
                        ->check(CLI::Range(1, 1024))
                        ->capture_default_str();
    cmd->add_option("--channels", o->channels, "2: keep the first two channels instead")
        ->check(CLI::IsMember({1, 2}))
        ->excludes(channel)
        ->capture_default_str();
    cmd->footer(
        "The output may not be the input itself. The recording is read to its end; one that "
        "yields fewer frames than its header declares, or a damaged one, is refused. Exit status: "
        "0 written; 1 the recording is not one libsndfile reads, is damaged or cut short, lacks "
        "the channel asked for, or is too long for a WAV file once converted (the reason on "
        "stderr); 2 wrong usage; 3 the recording could not be read (missing, a folder, no "
        "permission, it became shorter while it was read) or the output could not be written; "
        "4 memory ran out. Nothing is written unless the conversion succeeds.");
    // The callback runs only for this subcommand and stores its exit status through the exitCode
    // reference.
    cmd->callback([o, &exitCode] { exitCode = RunConvert(*o); });
}

}  // namespace torqvista::cli
