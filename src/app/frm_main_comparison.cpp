// frm_main's comparison commands: the current result kept as a reference, the comparison window,
// and the comparison's file opened and saved. Every change redraws the power chart, where the
// shown references lie under the current run.

#include <QAction>

#include "app/comparison_window.h"
#include "app/frm_main.h"
#include "base/output_paths.h"
#include "comparison/comparison.h"
#include "power/correction_standards.h"

namespace torqvista {
namespace {

// A menu item's caption as a dialog's title: without its ellipsis.
QString DialogTitle(const QAction* item) {
    QString title = item->text().remove(QLatin1Char('&'));
    if (title.endsWith(QChar(0x2026))) title.chop(1);
    return title;
}

}  // namespace

void frm_main::ComparisonChanged() {
    if (comparisonWindow_ != nullptr) comparisonWindow_->Refresh();
    power_.RedrawComparison();
}

void frm_main::AddToComparison() {
    if (progress_.Running() || state_.RecordingPath.empty() || !ResultsAreCurrent()) return;
    Reference reference =
        ReferenceFromState(state_, ReadVehicleInputs(), limit1Time(), limit2Time(),
                           CorrectionFormulaOf(power_.standard()).name);
    reference.name = m_.comparison().UnusedName(reference.name);
    if (const auto refused = m_.comparison().Add(std::move(reference))) {
        ShowMessage(MessageIcon::Error, trans_.TranslateText(*refused));
        return;
    }
    ComparisonChanged();
}

void frm_main::ShowComparisonWindow() {
    if (comparisonWindow_ == nullptr) {
        comparisonWindow_ = new ComparisonWindow(
            m_.comparison(), trans_, [this] { return power_.Unit(); }, this);
        // Its own window beside the main one, not a modal dialog.
        comparisonWindow_->setModal(false);
        comparisonWindow_->changed = [this] { power_.RedrawComparison(); };
    }
    comparisonWindow_->Refresh();
    comparisonWindow_->show();
    comparisonWindow_->raise();
    comparisonWindow_->activateWindow();
}

void frm_main::OpenComparison() {
    if (progress_.Running()) return;
    const QString path =
        chooser_.ChooseComparison(this, DialogTitle(mnuopencompare_), false, QString());
    if (path.isEmpty()) return;
    ComparisonLoad load = LoadComparison(PathFromUtf8(path.toStdString()));
    // A file that cannot be used changes nothing.
    if (load.error) {
        ShowMessage(MessageIcon::Error, TranslateError(trans_, *load.error));
        return;
    }
    m_.comparison() = std::move(load.comparison);
    ComparisonChanged();
}

void frm_main::SaveComparisonFile() {
    // Offered beside the recording, named after it.
    const QString suggested =
        state_.RecordingPath.empty()
            ? QString()
            : QString::fromStdString(state_.RecordingPath + "_comparison.json");
    const QString path =
        chooser_.ChooseComparison(this, DialogTitle(mnusavecompare_), true, suggested);
    if (path.isEmpty()) return;
    if (const auto error = SaveComparison(PathFromUtf8(path.toStdString()), m_.comparison()))
        ShowMessage(MessageIcon::Error, TranslateError(trans_, *error));
}

}  // namespace torqvista
