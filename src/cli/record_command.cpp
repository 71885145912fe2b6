// torqvista-cli record OUT.wav --seconds N: records a run from a sound input of the sound server
// into a WAV file the program opens, with a progress bar on a terminal; --list-devices lists the
// inputs. The sound input is reached through the audio module (Qt Multimedia), opened only here.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/terminal_progress.h"
#include "cli/tool_modules.h"
#include "recordings/recording_writer.h"
#include "translation/trans.h"
#include "ui/sound_input.h"

namespace torqvista::cli {
namespace {

// seconds stays 0 until --seconds is given; the command's callback demands OUT and --seconds
// unless list is set.
struct RecordOptions {
    std::string output;
    double seconds = 0;
    std::string device;
    RecordingFormat format;
    bool list = false;
    std::string lang = "CZ";
};

// Written only by OnInterrupt; the record tick reads it at each tick and stops once it is set.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) { gInterrupted = 1; }

// Ends the tool once everything is saved and said: the sound client's threads may still call
// back while the application object would be destroyed, so nothing is torn down.
[[noreturn]] void EndNow(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

// An empty list counts as a failure. Otherwise the lines are built in full and written in one
// call, so a write error gives kExitFile.
int ListDevices(const AudioModule& audio, const TextTranslator& translate) {
    const std::vector<AudioInput> inputs = audio.list();
    if (inputs.empty()) {
        std::cerr << translate(kNoSoundInput) << '\n';
        return kExitFailure;
    }
    std::string text;
    for (const AudioInput& input : inputs) text += input.id + '\t' + input.description + '\n';
    if (const auto failure = WriteStandardOutput(text)) {
        std::cerr << *failure << '\n';
        return kExitFile;
    }
    return kExitOk;
}

// The writer starts before the input opens, so a file that cannot be made fails before any sound
// is taken.
int Record(const AudioModule& audio, const RecordOptions& o, const TextTranslator& translate) {
    RecordingWriter writer;
    if (const auto refused = writer.Start(PathFromUtf8(o.output), o.format)) {
        std::cerr << refused->Text(translate) << '\n';
        return kExitFile;
    }
    // Exactly N seconds of whole frames.
    const auto wanted =
        static_cast<std::uint64_t>(o.seconds * o.format.rate) * o.format.frameBytes();
    std::atomic<std::uint64_t> received{0};
    std::atomic<bool> writeFailed{false};
    TerminalProgress bar("recording");
    const ProgressCallback progress = bar.callback();
    // The handlers are in place only while recording and go back to default afterwards, so an
    // interrupt ends the recording and still saves the file.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    const auto ended = audio.record(
        o.device, o.format,
        [&](std::span<const std::uint8_t> data) {
            const std::uint64_t have = received.load();
            if (have >= wanted) return;
            const auto take =
                static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), wanted - have));
            if (!writer.Write(data.first(take))) writeFailed = true;
            received = have + take;
        },
        [&] {
            if (progress) progress(received.load(), wanted);
            return gInterrupted == 0 && received.load() < wanted && !writeFailed.load() &&
                   !writer.Failed();
        });
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    bar.finish();
    // If the input ended with an error before any byte arrived, the empty file is thrown away
    // rather than saved.
    if (ended && received.load() == 0) {
        // Nothing started, or it stopped before a sample came: nothing is kept.
        writer.Discard();
        std::cerr << ended->Text(translate) << '\n';
        return kExitFailure;
    }
    // Stop finishes the file. A save failure replaces the lost-input code with kExitFile, and a
    // commit failure returns kExitFile at once.
    const RecordingWriter::Ended saved = writer.Stop();
    int code = kExitOk;
    if (ended) {
        std::cerr << ended->Text(translate) << '\n';
        code = kExitFailure;
    }
    if (saved.failure) {
        std::cerr << saved.failure->Text(translate) << '\n';
        code = kExitFile;
    }
    if (saved.commit) {
        std::cerr << saved.commit->Text(translate) << '\n';
        return kExitFile;
    }
    return code;
}

// Never returns: EndNow ends the process with the code of the listing or the recording.
int RunRecord(const RecordOptions& o) {
    std::string missing;
    const AudioModule* audio = OpenAudioModule(missing);
    if (audio == nullptr) {
        std::cerr << "torqvista-cli: " << missing << '\n';
        return kExitFailure;
    }
    Trans messages(ProgramFolder());
    messages.Language = o.lang;
    const TextTranslator translate = Translator(messages);
    EndNow(o.list ? ListDevices(*audio, translate) : Record(*audio, o, translate));
}

}  // namespace

// The options sit behind a shared_ptr so that the callback, which runs after parsing, fills and
// reads the same object.
void AddRecordCommand(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<RecordOptions>();
    CLI::App* cmd = app.add_subcommand(
        "record", "Record a run from a sound input into a WAV file the program opens");
    const CLI::Validator fileName(RefuseEmptyFileName, "FILE");
    auto* out = cmd->add_option("OUT", o->output, "The WAV file to write")->check(fileName);
    auto* seconds =
        cmd->add_option("--seconds", o->seconds, "How long to record")->check(CLI::PositiveNumber);
    auto* list = cmd->add_flag("--list-devices", o->list,
                               "List the sound inputs, one a line: id, a tab, description");
    cmd->add_option("--device", o->device, "The id of the input (see --list-devices); the first")
        ->excludes(list);
    cmd->add_option("--rate", o->format.rate, "Sample rate")
        ->check(CLI::IsMember({44100, 22050}))
        ->capture_default_str()
        ->excludes(list);
    cmd->add_option("--bits", o->format.bits, "Bits per sample")
        ->check(CLI::IsMember({8, 16}))
        ->capture_default_str()
        ->excludes(list);
    cmd->add_option("--channels", o->format.channels, "Channels")
        ->check(CLI::IsMember({1, 2}))
        ->capture_default_str()
        ->excludes(list);
    cmd->add_option("--lang", o->lang, "Language of the messages")
        ->check(CLI::IsMember({"CZ", "EN", "SK"}))
        ->capture_default_str();
    // OUT and --seconds cannot be marked required, because --list-devices needs neither, so the
    // callback checks that they were given.
    out->excludes(list);
    seconds->excludes(list);
    cmd->callback([o, &exitCode, out, seconds] {
        if (!o->list && (out->count() == 0 || seconds->count() == 0))
            throw CLI::RequiredError(out->count() == 0 ? "OUT" : "--seconds");
        exitCode = RunRecord(*o);
    });
}

}  // namespace torqvista::cli
