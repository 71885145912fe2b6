/*
 * Wraps a LongCommand in a progress frame. Start shows the frame, starts the 30 ms ticker and the
 * command, and the command's completion hides the frame before the caller's done runs. On each
 * tick UpdateBar sizes the inner bar by the command's fraction and changes the caption once the
 * outlier phase begins. Build must run before Start or any tick.
 */
#include "app/progress_frame.h"

#include <QFrame>
#include <algorithm>

#include "app/window_look.h"
#include "base/colors.h"

namespace torqvista {

ProgressFrame::ProgressFrame(Trans& trans, std::unique_ptr<Ticker> ticker)
    : trans_(trans), ticker_(ticker ? std::move(ticker) : std::make_unique<QtTicker>()) {
    ticker_->SetInterval(std::chrono::milliseconds(30));
    ticker_->OnTick([this] { UpdateBar(); });
}

void ProgressFrame::Build(QWidget* parent) {
    Frame1_ = MakeFrame(parent, "Frame1", QStringLiteral("[ Analyzuji ]"), 555, 2040, 7335, 720);
    auto* track = new QFrame(Frame1_);
    Picture1_ = track;
    track->setObjectName(QStringLiteral("Picture1"));
    track->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    track->setLineWidth(2);
    SetBackground(track, SystemColor(kColorButtonFace));
    Place(track, 112, 270, 7110, 315);
    Picture2_ = new QWidget(track);
    Picture2_->setObjectName(QStringLiteral("Picture2"));
    SetBackground(Picture2_, 0x00800000);
    // The bar starts at width 0, inside the track's 2-px border.
    Picture2_->setGeometry(2, 2, 0, Px(270));
    Frame1_->hide();
    // It covers the chart: it paints its own background.
    SetBackground(Frame1_, SystemColor(kColorButtonFace));
}

bool ProgressFrame::Start(QObject* receiver, const QString& caption, std::function<void()> work,
                          std::function<void()> done) {
    // A second Start while a command runs returns false and leaves the frame and its caption as
    // they are.
    if (command_.Running()) return false;
    SetCaption(caption);
    Picture2_->resize(0, Picture2_->height());
    Frame1_->show();
    ticker_->Start();
    // Hide runs before done, so done already sees the frame hidden and the ticker stopped.
    return command_.Start(receiver, std::move(work), [this, done = std::move(done)] {
        Hide();
        if (done) done();
    });
}

void ProgressFrame::Cancel() {
    if (!command_.Running()) return;
    command_.Cancel();
    Hide();
}

void ProgressFrame::SetCaption(const QString& caption) {
    Frame1_->setTitle(caption);
    // The caption is also the frame's name for assistive technology.
    Frame1_->setAccessibleName(caption);
}

void ProgressFrame::Hide() {
    ticker_->Stop();
    Frame1_->hide();
}

void ProgressFrame::UpdateBar() {
    if (!command_.Running()) return;
    // The track's 2-px border is taken off both sides. A 480-px track at fraction 0.5 gives a bar
    // of 238 px.
    const int track = Picture1_->width() - 4;
    const double fraction = std::clamp(command_.Fraction(), 0.0, 1.0);
    Picture2_->resize(static_cast<int>(track * fraction), Picture2_->height());
    if (command_.Phase() == kCheckingOutliersPhase) {
        const QString caption = Utf8(trans_.TranslateText("[ Analýza chyb... ]"));
        // Comparing first keeps the 30 ms ticks from resetting the title and the accessible name
        // over and over.
        if (Frame1_->title() != caption) SetCaption(caption);
    }
}

}  // namespace torqvista
