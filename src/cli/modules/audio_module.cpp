// torqvista-cli-audio.so: recording from the sound server's inputs through Qt Multimedia. Opened
// by the tool only for `record`, so that the other commands never load Qt.

#include <QCoreApplication>
#include <QTimer>
#include <cstring>

#include "cli/tool_modules.h"
#include "ui/sound_input.h"

namespace torqvista::cli {
namespace {

// The application object the inputs need; made once and kept to the end of the run, as Qt's
// sound client may still call back while it is destroyed (the tool ends with _Exit).
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "torqvista-cli";
    static char* argv[] = {name, nullptr};
    // The tool says what went wrong in its own words: the sound client's log lines stay out.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new QCoreApplication(argc, argv);
}

std::vector<AudioInput> ListInputs() {
    EnsureApplication();
    std::vector<AudioInput> inputs;
    for (const SoundInputDevice& d : SoundInput::Devices()) inputs.push_back({d.id, d.description});
    return inputs;
}

std::optional<MessageText> Record(const std::string& device, const RecordingFormat& format,
                                  const AudioModule::DataFunction& data,
                                  const std::function<bool()>& tick) {
    EnsureApplication();
    SoundInput input;
    bool lost = false;
    if (auto refused = input.Start(device, format, data, [&lost] {
            // Told on the input's thread; the loop below sees it at its next tick.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&lost] { lost = true; });
        })) {
        return refused;
    }
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (lost || !tick()) QCoreApplication::exit(0);
    });
    ticks.start(50);
    QCoreApplication::exec();
    ticks.stop();
    input.Stop();
    if (lost) return MessageText{kSoundInputEnded, {}};
    return std::nullopt;
}

const AudioModule kAudio{&ListInputs, &Record};

}  // namespace
}  // namespace torqvista::cli

extern "C" __attribute__((visibility("default"))) const void* torqvista_cli_module(
    const char* key) {
    return std::strcmp(key, torqvista::cli::kAudioModuleKey) == 0 ? &torqvista::cli::kAudio
                                                                  : nullptr;
}
