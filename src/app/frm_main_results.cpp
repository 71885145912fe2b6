// frm_main's commands that keep the results: the two saves of the digitised run, the data and
// chart exports and the printed report. They read the working state and the charts and write
// files named after the recording; they change nothing else.

#include <memory>
#include <vector>

#include "analysis/pulse_detection.h"
#include "app/frm_main.h"
#include "app/frm_tisk.h"
#include "base/output_paths.h"
#include "output/data_export.h"
#include "output/report_page.h"
#include "recordings/dig_writer.h"
#include "recordings/digi_wav_writer.h"
#include "ui/power_chart_surface.h"
#include "ui/user_locale.h"

namespace torqvista {
namespace {

// The pulse series and marker positions as they stand when the command starts: the save works
// on this copy, so nothing done while it runs (a new analysis, a marker moved) changes what it
// writes.
struct SeriesCopy {
    std::vector<float> PulseTime;
    std::vector<float> PulseRpm;
    float LastPulse = 0;
    MarkerOffsets markers;
    DigitisedSeries view() const { return {PulseTime, PulseRpm, LastPulse, markers}; }
};

}  // namespace

bool frm_main::ResultsAreCurrent() {
    if (ResultsBelongToRecording(state_)) return true;
    // The message names the recording the commands would have written beside.
    ShowMessage(
        MessageIcon::Error,
        trans_.TranslateText("Pro tento záznam nejsou výsledky. Nejprve proveďte analýzu.") + "\n" +
            state_.RecordingPath);
    return false;
}

void frm_main::MyButton8_Click() { SaveDigitised(true); }

void frm_main::MyButton2_Click() { SaveDigitised(false); }

void frm_main::SaveDigitised(bool dig) {
    if (progress_.Running() || state_.RecordingPath.empty()) return;
    const auto write = dig ? &WriteDigFile : &WriteDigiWavFile;
    const std::filesystem::path target = PathFromUtf8(
        dig ? DigOutputPath(state_.RecordingPath) : DigiWavOutputPath(state_.RecordingPath));
    // After a later analysis that failed, the arrays and LastPulse no longer describe a whole
    // run: writing them would cut the run short without a word.
    if (!HoldsAnalysedSeries(state_)) {
        ShowMessage(
            MessageIcon::Error,
            TranslateError(trans_, RefusedOutput(target, {std::string(kNoAnalysedSeries), {}})));
        return;
    }
    if (!ResultsAreCurrent()) return;
    auto series = std::make_shared<SeriesCopy>();
    series->PulseTime = state_.PulseTime;
    series->PulseRpm = state_.PulseRpm;
    series->LastPulse = state_.LastPulse;
    series->markers = {limit1Twips(), limit2Twips(), static_cast<double>(pct()->outerWidthTwips())};
    if (!state_.ChartView.empty()) {
        series->markers.viewFrom = state_.ChartView.from;
        series->markers.viewSpan = state_.ChartView.to - state_.ChartView.from;
    }
    auto error = std::make_shared<std::optional<FileError>>();

    SetWaitCursor(true);
    const bool started = StartLongCommand(
        QString::fromStdString(trans_.TranslateText("[ Ukládám... ]")),
        [this, series, error, target, write] {
            *error = write(target, series->view(), [this](std::uint64_t done, std::uint64_t total) {
                ReportProgress(done, total);
                return true;
            });
        },
        [this, error] {
            SetWaitCursor(false);
            if (*error) ShowMessage(MessageIcon::Error, TranslateError(trans_, **error));
        });
    if (!started) SetWaitCursor(false);
}

void frm_main::MyButton4_Click() {
    if (state_.RecordingPath.empty() || !ResultsAreCurrent()) return;
    if (const auto error =
            WriteDataFile(PathFromUtf8(state_.RecordingPath + ".dat"), state_, DecimalSeparator()))
        ShowMessage(MessageIcon::Error, TranslateError(trans_, *error));
}

void frm_main::MyButton7_Click() {
    // pct2 keeps its last drawing while the large view is open; that one is never saved.
    if (state_.RecordingPath.empty() || !ResultsAreCurrent()) return;
    if (const auto error = SaveChartImage(*pct2(), PathFromUtf8(state_.RecordingPath + ".bmp")))
        ShowMessage(MessageIcon::Error, TranslateError(trans_, *error));
}

void frm_main::MyButton11_Click() {
    if (state_.RecordingPath.empty() || !ResultsAreCurrent()) return;
    // Without its chart the page would show an older one, or none: no preview then.
    if (const auto error =
            SaveChartImage(*pct2(), PathFromUtf8(ReportBitmapPath(state_.RecordingPath)))) {
        ShowMessage(MessageIcon::Error, TranslateError(trans_, *error));
        return;
    }
    ReportInputs inputs;
    inputs.version = version_;
    inputs.unitText = power_.Combo1()->currentText().toStdString();
    inputs.vehicle = ReadVehicleInputs();
    inputs.date = UserShortDate();
    inputs.decimalSeparator = DecimalSeparator();
    inputs.correctionLabel = power_.CorrectionLabelText();
    // The shown comparison's maxima, as the chart on the page shows its curves.
    inputs.comparison = m_.comparison().MaximaTable(power_.Unit(), true);
    // Built anew at every opening and discarded when closed, so each opening writes a fresh page.
    frm_tisk preview(state_, trans_, inputs, chooser_, messages_, this);
    preview.exec();
}

}  // namespace torqvista
