// frm_main's "Nahrát jízdu…": opens the recording window and opens what it recorded.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/frm_main.h"
#include "app/frm_nahravani.h"

namespace torqvista {

namespace {

// A new recording's name: beside the loaded recording, or in the documents folder, named by the
// time it is made.
QString SuggestedRecordingPath(const std::string& loaded) {
    QString folder =
        loaded.empty() ? QString() : QFileInfo(QString::fromStdString(loaded)).absolutePath();
    // The documents folder is named even where it was never made.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString name =
        QStringLiteral("jizda-%1.wav")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    return QDir(folder).filePath(name);
}

}  // namespace

bool frm_main::CommandRunning() const {
    return progress_.Running() || (recorder_ && recorder_->Recording());
}

frm_nahravani* frm_main::RecordRun() {
    if (recorder_) {
        recorder_->raise();
        recorder_->activateWindow();
        return recorder_;
    }
    recorder_ = new frm_nahravani(
        trans_, settings_, messages_, ReadDetectionInputs(),
        SuggestedRecordingPath(state_.RecordingPath),
        [this](const QString& path, const DetectionInputs& used) {
            auto open = [this, path, used] {
                // The recording is analysed as it was watched: with the settings it was made
                // with.
                boxes_.at("txtspicka")->setText(Utf8(used.peak));
                boxes_.at("txtklid")->setText(Utf8(used.rest));
                boxes_.at("txtvzorku")->setText(Utf8(used.restSamples));
                boxes_.at("txpomer")->setText(Utf8(used.live.pulsesPerRev));
                signal_.Check1()->setChecked(used.live.ttl);
                signal_.Check2()->setChecked(used.live.invert);
                OpenRecording(path);
            };
            // A command under way reads the boxes: the recording opens once it has ended.
            if (progress_.Running()) {
                afterCommand_ = std::move(open);
            } else {
                open();
            }
        },
        this);
    connect(recorder_, &frm_nahravani::recordingChanged, this, [this](bool recording) {
        commands_.recording = recording;
        ApplyCommandState();
    });
    recorder_->show();
    return recorder_;
}

}  // namespace torqvista
