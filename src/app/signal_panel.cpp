/*
 * Builds and runs the signal panel: the threshold boxes, the signal view Picture3 with its band
 * and four threshold lines, the pulse view pct4 and the copy surface pcttmp2. Edits of the
 * threshold boxes move the lines. The TTL and invert boxes and txpomer push live detection inputs
 * into the progress frame's command. Dragging over the signal view steps SignalDrag, which may
 * move the speed chart's marker and redraw both views. picture3Tag_ carries the signal view's
 * state from one drawing to the next: each drawing takes the old tag and returns the new one.
 */
#include "app/signal_panel.h"

#include <QFrame>
#include <QPalette>
#include <cmath>

#include "analysis/mouse_buttons.h"
#include "analysis/signal_view.h"
#include "analysis/threshold_lines.h"
#include "base/colors.h"
#include "base/numbers.h"
#include "ui/fonts.h"

namespace torqvista {

// Only references are stored. All three Build methods must run before Connect, and so must
// PowerPanel's Build, since Connect looks up its txpomer box in the shared boxes.
SignalPanel::SignalPanel(Measurement& measurement, SpeedChartPanel& speedChart,
                         ProgressFrame& progress, TextBoxes& boxes)
    : m_(measurement), speedChart_(speedChart), progress_(progress), boxes_(boxes) {}

void SignalPanel::BuildThresholds(QWidget* frame) {
    auto* peakLabel =
        MakeLabel(frame, "Label4", QStringLiteral("Hodnota špičky >"), 405, 4560, 1245, 225);
    // Each box is tinted with its own colour and given its label, which Add takes together with
    // the box.
    SetBackground(boxes_.Add(frame, "txtspicka", "40", 1650, 4500, 450, 285, peakLabel),
                  0x00C0C0FF);
    auto* restLabel =
        MakeLabel(frame, "Label5", QStringLiteral("Klidová hodnota <"), 2400, 4560, 1290, 225);
    SetBackground(boxes_.Add(frame, "txtklid", "20", 3705, 4500, 450, 285, restLabel), 0x00C0FFC0);
    auto* durationLabel = MakeLabel(frame, "Label7", QStringLiteral("po dobu               vzorků"),
                                    4440, 4560, 2000, 225);
    SetBackground(boxes_.Add(frame, "txtvzorku", "60", 5070, 4500, 450, 285, durationLabel),
                  0x00FFFFC0);
    // Never shown, but named and translated with the window: an accuracy display.
    MakeLabel(frame, "Label8", QStringLiteral("Přesnost:"), 6600, 4560, 700, 225)->hide();
    MakeLabel(frame, "Label9", QStringLiteral("[ Nepřesnost :                 ]"), 6600, 4560, 1600,
              225)
        ->hide();
    MakeLabel(frame, "Label10", QStringLiteral("0"), 7400, 4560, 300, 225)->hide();
}

void SignalPanel::BuildViews(QWidget* client) {
    const std::uint32_t buttonFace = SystemColor(kColorButtonFace);
    Frame4_ = MakeFrame(client, "Frame4", QStringLiteral("[ Signal ]"), 60, 5130, 4560, 3165);
    podobu_ = new QLabel(Frame4_);
    podobu_->setObjectName(QStringLiteral("podobu"));
    podobu_->setFrameStyle(QFrame::Box | QFrame::Plain);
    {
        QPalette p = podobu_->palette();
        p.setColor(QPalette::Window, VbColor(0x00FFFF00));
        p.setColor(QPalette::WindowText, VbColor(0x00808000));
        podobu_->setPalette(p);
        podobu_->setAutoFillBackground(true);
    }
    // The band reaches 45 above the signal view and 60 below its bottom. The view spans 330 to
    // 3045 and the band spans 285 to 3105.
    Place(podobu_, 105, 330 - 45, 900, 2715 + 105);
    Picture3_ =
        MakeSurface(Frame4_, "Picture3", 105, 330, 4350, 2715, true, ScaleMode::Twips, buttonFace);
    digsig_ = new QLabel(QStringLiteral("Digitální signál"), Picture3_);
    digsig_->setObjectName(QStringLiteral("digsig"));
    digsig_->setFont(ClassicFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    SetBackground(digsig_, 0x000000FF);
    SetForeground(digsig_, 0x0000FFFF);
    digsig_->setAlignment(Qt::AlignCenter);
    Place(digsig_, 1200, 1170, 1950, 300);
    digsig_->hide();
    // All four lines start at top 0; PlaceThresholdLines moves them down.
    hilimit_ = MakeMarker(Frame4_, "hilimit", 0x000000FF, 75, 0, 4425, 15);
    lolimit_ = MakeMarker(Frame4_, "lolimit", 0x0000C000, 75, 0, 4425, 15);
    hilimit2_ = MakeMarker(Frame4_, "hilimit2", 0x000000FF, 75, 0, 4425, 15);
    lolimit2_ = MakeMarker(Frame4_, "lolimit2", 0x0000C000, 75, 0, 4425, 15);
    Check1_ = new QCheckBox(QStringLiteral("TTL logika"), Frame4_);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Place(Check1_, 1020, 0, 1140, 225);
    Check1_->setEnabled(false);
    // Check2 lies on the client, not in Frame4_, and stays hidden until Check1 is checked.
    Check2_ = new QCheckBox(QStringLiteral("Invertovat"), client);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Place(Check2_, 2280, 5130, 1140, 225);
    Check2_->hide();

    // [ Impulzy ]: the pulse view.
    Frame5_ = MakeFrame(client, "Frame5", QStringLiteral("[ Impulzy ]"), 4680, 5130, 3660, 3165);
    pct4_ = MakeSurface(Frame5_, "pct4", 105, 315, 3435, 2730, true, ScaleMode::Twips, 0x00FFFFFF);
    picture3Canvas_ = std::make_unique<SurfaceCanvas>(*Picture3_);
    pct4Canvas_ = std::make_unique<SurfaceCanvas>(*pct4_);

    // Stacking: the band behind the signal view, the threshold lines over it.
    podobu_->lower();
    for (QWidget* w : {hilimit_, lolimit_, hilimit2_, lolimit2_}) w->raise();
}

void SignalPanel::BuildGridCopy(QWidget* client, int clientHeight) {
    pcttmp2_ = MakeSurface(client, "pcttmp2", 7800, clientHeight * 15 + 150, 4335, 3495, false,
                           ScaleMode::Twips, 0x00FFFFFF);
    // The pulse drawing and FollowPosit draw on this surface, through pcttmp2Canvas_, alongside
    // pct4.
    pcttmp2Canvas_ = std::make_unique<SurfaceCanvas>(*pcttmp2_);
}

void SignalPanel::Connect() {
    for (const char* name : {"txtspicka", "txtklid", "txtvzorku"})
        connect(boxes_.at(name), &QLineEdit::textChanged, this, &SignalPanel::PlaceThresholdLines);
    // txpomer is PowerPanel's box and reaches this panel through the shared TextBoxes.
    connect(boxes_.at("txpomer"), &QLineEdit::textChanged, this, &SignalPanel::RefreshLiveInputs);
    connect(Check1_, &QCheckBox::clicked, this, &SignalPanel::Check1_Click);
    connect(Check2_, &QCheckBox::clicked, this, &SignalPanel::Check2_Click);
    // The vertical position is not used.
    connect(Picture3_, &DrawingSurface::mouseMoved, this,
            [this](Qt::MouseButtons b, double x, double) { Picture3_MouseMove(b, x); });
}

void SignalPanel::UpdateAccessibleNames() {
    for (DrawingSurface* s : {Picture3_, pct4_, pcttmp2_}) s->setAccessibleName(s->objectName());
    // The cast gives the initializer list one element type, since podobu_ is a QLabel.
    for (QWidget* w : {hilimit_, lolimit_, hilimit2_, lolimit2_, static_cast<QWidget*>(podobu_)})
        w->setAccessibleName(w->objectName());
}

DetectionInputs SignalPanel::ReadDetectionInputs() const {
    DetectionInputs d;
    d.peak = boxes_.text("txtspicka");
    d.rest = boxes_.text("txtklid");
    d.restSamples = boxes_.text("txtvzorku");
    d.live.ttl = Check1_->isChecked();
    d.live.invert = Check2_->isChecked();
    d.live.pulsesPerRev = boxes_.text("txpomer");
    return d;
}

void SignalPanel::RefreshLiveInputs() {
    // Only the live part of the inputs reaches the running command; the thresholds do not.
    progress_.command().SetLiveInputs(ReadDetectionInputs().live);
}

void SignalPanel::PlaceThresholdLines() {
    DetectionInputs detection = ReadDetectionInputs();
    ThresholdInputs in;
    in.peak = std::move(detection.peak);
    in.rest = std::move(detection.rest);
    in.restSamples = std::move(detection.restSamples);
    in.ttl = detection.live.ttl;
    // The view's top is converted from pixels into twips, the unit PlaceThresholdLines works in.
    in.viewTopTwips = Picture3_->y() * kTwipsPerPixel;
    in.viewHeightTwips = Picture3_->outerHeightTwips();
    // The torqvista:: prefix picks the free function; without it, the call would resolve to this
    // member.
    const ThresholdLines lines = torqvista::PlaceThresholdLines(in);
    auto place = [](QWidget* line, const std::optional<double>& top) {
        // A missing or non-finite top, or one at 1e6 or more in size (as from unreadable box
        // text), leaves that line where it was.
        if (top && std::isfinite(*top) && std::abs(*top) < 1e6) line->move(line->x(), Px(*top));
    };
    place(hilimit_, lines.hilimitTop);
    place(lolimit_, lines.lolimitTop);
    place(hilimit2_, lines.hilimit2Top);
    place(lolimit2_, lines.lolimit2Top);
    hilimit2_->setVisible(lines.mirroredVisible);
    lolimit2_->setVisible(lines.mirroredVisible);
    // The band's width is applied only when it is finite and between 0 and 1e6; otherwise the band
    // keeps its width.
    if (lines.bandWidth && std::isfinite(*lines.bandWidth) && *lines.bandWidth >= 0 &&
        *lines.bandWidth < 1e6)
        podobu_->resize(Px(*lines.bandWidth), podobu_->height());
}

void SignalPanel::DrawSignal(double start) {
    // Returns the new tag, which replaces the old one passed in.
    picture3Tag_ =
        torqvista::DrawSignal(*picture3Canvas_, m_.state(), start, speedChart_.positTwips(),
                              Check2_->isChecked(), picture3Tag_);
}

void SignalPanel::DrawPulseBars(double first) {
    // The first pulse position is cut to an int before drawing.
    torqvista::DrawPulseBars(*pct4Canvas_, *pcttmp2Canvas_, m_.state(), static_cast<int>(first),
                             speedChart_.positTwips());
}

// Only the background colour changes; nothing is redrawn here.
void SignalPanel::Whiten() { Picture3_->setBackColor(0x00FFFFFF); }

void SignalPanel::FollowPosit(const ChartMouseMove& move) {
    // The "Digitální signál" label shows only while the move reports dig.
    digsig_->setVisible(move.dig);
    picture3Tag_ = FollowMarker(move, *picture3Canvas_, *pct4Canvas_, *pcttmp2Canvas_, m_.state(),
                                Check2_->isChecked(), picture3Tag_);
}

void SignalPanel::Check1_Click() {
    // Hiding Check2 does not clear it; ReadDetectionInputs still reads its state. The lines are
    // placed again because TTL is one of their inputs.
    Check2_->setVisible(Check1_->isChecked());
    PlaceThresholdLines();
    RefreshLiveInputs();
}

void SignalPanel::Check2_Click() {
    RefreshLiveInputs();
    // The signal is redrawn from the start kept in picture3Tag_, so the inversion shows at once in
    // the same place.
    DrawSignal(ReadNumber(picture3Tag_));
}

void SignalPanel::Picture3_MouseMove(Qt::MouseButtons buttons, double x) {
    // Dragging is ignored while a long command runs.
    if (progress_.Running()) return;
    // The step is measured against the speed chart's outer width, not the signal view's.
    const double width = speedChart_.pct()->outerWidthTwips();
    const SignalDrag::Step step = drag_.Move(ButtonBits(buttons), x, picture3Tag_, m_.state(),
                                             speedChart_.positTwips(), width);
    picture3Tag_ = step.tag;
    // The speed chart's marker moves only when the step gives an offset.
    if (step.markerOffsetTwips) speedChart_.MovePosit(*step.markerOffsetTwips);
    if (step.redraw) {
        DrawSignal(step.signalStart);
        DrawPulseBars(step.firstPulse);
    }
}

}  // namespace torqvista
