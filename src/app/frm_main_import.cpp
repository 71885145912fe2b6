// frm_main's import: any sound file libsndfile reads, converted on the worker into the program's
// own format and opened under the original's name, so that every output lies beside it.

#include <QTemporaryDir>

#include "app/frm_main.h"
#include "base/output_paths.h"
#include "convert/recording_converter.h"

namespace torqvista {

void frm_main::ImportRecording() {
    if (progress_.Running()) return;
    QStringList extensions;
    for (const std::string& extension : ReadableSoundExtensions())
        extensions << QString::fromStdString(extension);
    const QString path = chooser_.ChooseSoundFile(this, extensions);
    if (path.isEmpty()) return;
    ImportRecording(path);
}

void frm_main::ImportRecording(const QString& path) {
    if (progress_.Running() || path.isEmpty()) return;
    const std::string original = path.toStdString();
    auto result = std::make_shared<RecordingLoadResult>();
    auto failure = std::make_shared<std::string>();
    StartLongCommand(
        Utf8(trans_.TranslateText("[ Převádím na 8bitů 44kHz Mono ... ]")),
        [this, result, failure, original] {
            // Converted into a file of its own that goes with the command, loaded from there and
            // named after the original.
            const QTemporaryDir temp;
            if (!temp.isValid()) {
                *failure = FileError(kCannotReadFile, original,
                                     MessageText{std::string(kNoTemporaryFolder), {}})
                               .Text(Translator(trans_));
                return;
            }
            const std::filesystem::path wav =
                PathFromUtf8(temp.filePath(QStringLiteral("import.wav")).toStdString());
            const auto progress = [this](std::uint64_t done, std::uint64_t total) {
                ReportProgress(done, total);
                return true;
            };
            const ConvertResult converted =
                ConvertRecording(PathFromUtf8(original), wav, {44100, 8, 1, false}, progress);
            if (!converted.ok()) {
                *failure = converted.error;
                return;
            }
            *result = LoadRecording(wav.string());
            result->RecordingPath = original;
        },
        [this, result, failure] {
            if (!failure->empty()) {
                ShowMessage(MessageIcon::Error, *failure);
                return;
            }
            FinishOpen(std::move(*result), true);
        });
}

}  // namespace torqvista
