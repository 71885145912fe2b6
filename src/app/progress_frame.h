#pragma once
// The progress frame "[ Analyzuji ]" and the long command it shows: the bar follows the work's
// reports, and the caption turns to the outlier check when the analysis reaches it.

#include <QGroupBox>
#include <QObject>
#include <functional>
#include <memory>

#include "app/long_command.h"
#include "translation/trans.h"
#include "ui/ticker.h"

namespace torqvista {

// Phases of the analysis as the progress frame tells them apart.
inline constexpr int kDetectingPhase = 1;
inline constexpr int kCheckingOutliersPhase = 2;

class ProgressFrame : public QObject {
    Q_OBJECT

  public:
    // `ticker` moves the bar (every 30 ms); a QTimer's unless a test gives its own.
    explicit ProgressFrame(Trans& trans, std::unique_ptr<Ticker> ticker = nullptr);

    // Builds the frame, hidden, in `parent` (the speed chart's frame it covers while it shows).
    void Build(QWidget* parent);
    QGroupBox* frame() const { return Frame1_; }
    QWidget* track() const { return Picture1_; }
    QWidget* bar() const { return Picture2_; }

    LongCommand& command() { return command_; }
    Ticker& ticker() { return *ticker_; }
    bool Running() const { return command_.Running(); }

    // Shows the frame with `caption` and runs `work` on the worker; when it ends the frame hides
    // and `done` runs on the thread of `receiver`. Refused while another command runs.
    bool Start(QObject* receiver, const QString& caption, std::function<void()> work,
               std::function<void()> done);
    // Stops the running command at its next report and hides the frame.
    void Cancel();

  private:
    void SetCaption(const QString& caption);
    void Hide();
    void UpdateBar();

    Trans& trans_;
    QGroupBox* Frame1_ = nullptr;
    QWidget* Picture1_ = nullptr;
    QWidget* Picture2_ = nullptr;
    LongCommand command_;
    std::unique_ptr<Ticker> ticker_;
};

}  // namespace torqvista
