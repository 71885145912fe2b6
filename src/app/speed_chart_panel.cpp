/*
 * Builds the speed chart frame and turns the chart's mouse, wheel and keyboard input into moves of
 * the two range markers, moves of the position marker or changes of the time view. Each marker
 * keeps an offset in twips from the chart's left edge, and the measurement holds the stretch times
 * those offsets stand for. Every marker or view change ends in SampleStretch, which smooths the
 * stretch here or on the progress frame's worker and then redraws the curve in FinishStretch.
 * While the progress frame runs, the marker and view handlers return early.
 */
#include "app/speed_chart_panel.h"

#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "analysis/mouse_buttons.h"
#include "analysis/speed_chart_drawing.h"
#include "analysis/speed_chart_readout.h"
#include "app/window_look.h"
#include "ui/user_locale.h"

namespace torqvista {

SpeedChartPanel::SpeedChartPanel(Measurement& measurement, Trans& trans, ProgressFrame& progress)
    : m_(measurement), trans_(trans), progress_(progress) {}

QGroupBox* SpeedChartPanel::Build(QWidget* client) {
    auto* frame =
        MakeFrame(client, "frmana", QStringLiteral("[ Analýza dat ]"), 60, 120, 8280, 4995);
    MakeLabel(frame, "Label2", QStringLiteral("Čas v sekundách >"), 405, 330, 1500, 210);
    Label6_ = MakeLabel(frame, "Label6", QString(), 1950, 330, 6075, 210);
    Label6_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is narrow and tall and wraps its words, so the spaced-out letters break onto
    // separate lines and the caption reads downward beside the chart.
    auto* rpmLabel =
        MakeLabel(frame, "Label3", QStringLiteral("^ O t á č k y"), 165, 570, 135, 3000);
    rpmLabel->setWordWrap(true);
    rpmLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pct_ = MakeSurface(frame, "pct", kPctLeft, kPctTop, 7620, 3780, true, ScaleMode::Pixels,
                       0x00E0E0E0);
    pct_->setFont(TahomaBold());
    // Each marker starts 30 twips above the chart and is 3840 twips tall against the chart's 3780,
    // so it overhangs both edges by 30; its x comes from the stored offset.
    limit1_ =
        MakeMarker(frame, "limit1", 0x000000FF, kPctLeft + limit1Twips_, kPctTop - 30, 15, 3840);
    limit2_ =
        MakeMarker(frame, "limit2", 0x000000FF, kPctLeft + limit2Twips_, kPctTop - 30, 15, 3840);
    posit_ = MakeMarker(frame, "posit", 0x00C0C000, kPctLeft + positTwips_, kPctTop - 30, 15, 3840);
    pctCanvas_ = std::make_unique<SurfaceCanvas>(*pct_);
    // The stretch can be chosen from the keyboard too.
    pct_->setFocusPolicy(Qt::StrongFocus);
    // The filter gets the chart's key presses before the chart does; see eventFilter.
    pct_->installEventFilter(this);

    connect(pct_, &DrawingSurface::mousePressed, this,
            [this](Qt::MouseButton b, Qt::MouseButtons, double x, double) { MouseDown(b, x); });
    // One move goes to both handlers: MouseMove may drag the position marker, and ShowReadout
    // updates the time and speed under the pointer.
    connect(pct_, &DrawingSurface::mouseMoved, this, [this](Qt::MouseButtons b, double x, double) {
        MouseMove(b, x);
        ShowReadout(x);
    });
    connect(pct_, &DrawingSurface::pointerLeft, pct_, [this] { pct_->setReadout(std::nullopt); });
    connect(pct_, &DrawingSurface::wheelTurned, this,
            [this](double steps, double x, double) { ZoomSpeedChart(steps, x); });
    return frame;
}

void SpeedChartPanel::BuildPointsBox(QWidget* frame) {
    // Hidden; FinishStretch writes the sampled stretch's point count here, and it holds 7 until
    // the first stretch is sampled.
    Text1_ = new QLineEdit(QStringLiteral("7"), frame);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->hide();
}

void SpeedChartPanel::BuildBackgroundCopy(QWidget* client, int clientHeight) {
    pcttmp_ = MakeSurface(client, "pcttmp", 0, clientHeight * 15 + 150, 7620, 3780, true,
                          ScaleMode::Pixels, 0x00E0E0E0);
    pcttmp_->hide();
    pcttmpCanvas_ = std::make_unique<SurfaceCanvas>(*pcttmp_);
}

void SpeedChartPanel::MovePosit(double offsetTwips) {
    positTime_ = MoveMarkerTo(posit_, positTwips_, offsetTwips);
}

// The marker stays at its offset on screen and only its time is read again from the new axis, so
// the same place may now stand for another time.
void SpeedChartPanel::AnalysisDrawn() { positTime_ = m_.axis().TimeAtOffset(positTwips_); }

void SpeedChartPanel::SampleStretch() {
    // A short stretch is smoothed right here and its curve is drawn at once.
    if (!m_.StretchIsLong()) {
        m_.SampleStretch();
        FinishStretch();
        return;
    }
    // A long stretch (the whole of a long recording) takes a second or more to smooth: the work
    // reads the pulse series in place (no command can change it while one runs); the window keeps
    // answering and shows the curve when it is done.
    auto job = std::make_shared<StretchJob>(m_.PrepareStretch());
    progress_.Start(
        this, Utf8(trans_.TranslateText("[ Analyzuji... ]")), [job] { job->Run(); },
        [this, job] {
            m_.FinishStretch(std::move(*job));
            FinishStretch();
        });
}

void SpeedChartPanel::FinishStretch() {
    // stretchSampled is called last, so its listeners find the curve, readout, point count and
    // marker description already current.
    DrawSpeedCurve(*pctCanvas_, *pcttmpCanvas_, m_.state());
    RefreshReadout();
    Text1_->setText(Utf8(m_.stretch().pointsText));
    DescribeMarkers();
    if (stretchSampled) stretchSampled();
}

double SpeedChartPanel::MoveMarkerTo(QWidget* marker, double& offsetTwips, double newOffsetTwips) {
    // The offset is stored through the reference, and the marker is shown again, so a marker
    // hidden off the chart by PlaceMarkersAtTheirTimes reappears once it is placed.
    offsetTwips = newOffsetTwips;
    marker->move(Px(kPctLeft + newOffsetTwips), marker->y());
    marker->show();
    return m_.axis().TimeAtOffset(newOffsetTwips);
}

void SpeedChartPanel::PlaceMarkersAtTheirTimes() {
    const SpeedChartAxis axis = m_.axis();
    const double width = pct_->outerWidthTwips();
    auto place = [&](QWidget* marker, double& offsetTwips, double time) {
        const auto offset = axis.OffsetAtTime(time);
        // When this axis has no offset for the time, the marker and its stored offset stay as they
        // were.
        if (!offset) return;
        // The offset is kept even when it lies off the chart. A later StepMarker clamps from it,
        // so an offset of -500 stepped right lands at 0.
        offsetTwips = *offset;
        // A marker whose time lies outside the view keeps its time but has no place to stand.
        const bool onChart = *offset >= 0 && *offset <= width;
        if (onChart) marker->move(Px(kPctLeft + *offset), marker->y());
        marker->setVisible(onChart);
    };
    place(limit1_, limit1Twips_, m_.stretchTime1());
    place(limit2_, limit2Twips_, m_.stretchTime2());
    place(posit_, positTwips_, positTime_);
}

void SpeedChartPanel::ApplyView(TimeView view) {
    // A running job, or a view the measurement refuses, leaves everything as it is. Otherwise the
    // background is drawn first, then the markers are placed on the new axis, and only then is the
    // stretch sampled again.
    if (progress_.Running() || !m_.SetView(view)) return;
    DrawViewBackground(*pctCanvas_, *pcttmpCanvas_, m_.state(),
                       BuildSpeedChartBackground(m_.state()));
    PlaceMarkersAtTheirTimes();
    RefreshReadout();
    SampleStretch();
}

void SpeedChartPanel::ZoomSpeedChart(double notches, double xPixels) {
    if (!m_.ChartReady() || progress_.Running() || notches == 0) return;
    // A notch away from the user shows a fifth less time around the pointer.
    ApplyView(ZoomedView(m_.state(), xPixels, std::pow(0.8, notches)));
}

void SpeedChartPanel::ZoomToStretch() {
    ApplyView(StretchView(m_.stretchTime1(), m_.stretchTime2()));
}

void SpeedChartPanel::ShowWholeRecording() { ApplyView({}); }

void SpeedChartPanel::ShowStretch(double from, double to) {
    // The stretch is set before ApplyView, which then samples it on the new view.
    if (progress_.Running() || !m_.ChartReady()) return;
    m_.SetStretch(from, to);
    ApplyView(StretchView(from, to));
}

void SpeedChartPanel::DescribeMarkers() {
    const QLocale locale = QLocale::system();
    // Sorting makes the description run from earlier to later, whichever marker stands on the
    // left; 12.5 s is shown as 12.50 with the system's decimal separator.
    const double from = std::min(m_.stretchTime1(), m_.stretchTime2());
    const double to = std::max(m_.stretchTime1(), m_.stretchTime2());
    pct_->setAccessibleDescription(Utf8(FillPlaceholders(
        trans_.TranslateText("Začátek úseku %1 s, konec úseku %2 s"),
        {locale.toString(from, 'f', 2).toStdString(), locale.toString(to, 'f', 2).toStdString()})));
}

bool SpeedChartPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the chart are handled here; every other event goes on to the default
    // filter.
    if (watched != pct_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift picks the large step and Ctrl picks the end marker; returning true keeps a handled key
    // from reaching the chart.
    const int step = key->modifiers() & Qt::ShiftModifier ? kLargeMarkerStep : kSmallMarkerStep;
    const bool end = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
        case Qt::Key_Left:
            StepMarker(end, -step);
            return true;
        case Qt::Key_Right:
            StepMarker(end, step);
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // This is the middle of the client area: a chart 510 pixels wide with a client offset
            // of 2 zooms around (510 − 4) / 2 = 253.
            ZoomSpeedChart(1, (pct_->width() - 2 * pct_->clientOffset()) / 2.0);
            return true;
        case Qt::Key_Minus:
            ZoomSpeedChart(-1, (pct_->width() - 2 * pct_->clientOffset()) / 2.0);
            return true;
        default:
            return QObject::eventFilter(watched, event);
    }
}

void SpeedChartPanel::StepMarker(bool end, int pixels) {
    if (progress_.Running() || !m_.ChartReady()) return;
    QWidget* marker = end ? limit2_ : limit1_;
    double& offset = end ? limit2Twips_ : limit1Twips_;
    // Kept on the chart, as a click places it.
    const double moved = std::clamp(offset + pixels * kTwipsPerPixel, 0.0,
                                    static_cast<double>(pct_->outerWidthTwips()));
    const double time = MoveMarkerTo(marker, offset, moved);
    // Only the moved marker's time changes; the other end of the stretch is taken unchanged from
    // the measurement.
    if (end) {
        m_.SetStretch(m_.stretchTime1(), time);
    } else {
        m_.SetStretch(time, m_.stretchTime2());
    }
    SampleStretch();
}

void SpeedChartPanel::MouseDown(Qt::MouseButton button, double x) {
    if (progress_.Running()) return;
    const ChartMouseDown d = SpeedChartMouseDown(ButtonBits(button), x, m_.state());
    // The helper decides from the button bits and x which marker moves; None returns before any
    // sampling.
    switch (d.marker) {
        case ChartMarker::Limit1:
            m_.SetStretch(MoveMarkerTo(limit1_, limit1Twips_, d.offsetTwips), m_.stretchTime2());
            break;
        case ChartMarker::Limit2:
            m_.SetStretch(m_.stretchTime1(), MoveMarkerTo(limit2_, limit2Twips_, d.offsetTwips));
            break;
        case ChartMarker::Posit:
            MovePosit(d.offsetTwips);
            break;
        case ChartMarker::None:
            return;
    }
    // Sampling follows the helper's flag, not the marker that moved.
    if (d.sampleStretch) SampleStretch();
}

void SpeedChartPanel::ShowReadout(double x) {
    // Without a ready chart no readout is shown, so hovering an empty chart clears any earlier
    // one.
    if (!m_.ChartReady()) {
        pct_->setReadout(std::nullopt);
        return;
    }
    // The client offset comes off each edge, so the readout is planned against the client width
    // and height.
    const int inset = 2 * pct_->clientOffset();
    // The chart is in pixels whenever an analysis has drawn it; in twips before, with nothing to
    // read.
    const double xPixels = pct_->scaleMode() == ScaleMode::Twips ? x / kTwipsPerPixel : x;
    pct_->setReadout(PlanSpeedReadout(m_.state(), xPixels, pct_->width() - inset,
                                      pct_->height() - inset, UserDecimalSeparator(), trans_,
                                      pct_->readoutMeasure()));
}

void SpeedChartPanel::RefreshReadout() {
    // Only a readout already on show is renewed. Its guide x is turned from device pixels back
    // into the chart's scale, the same units that mouse events give ShowReadout.
    if (const auto& r = pct_->readout())
        ShowReadout(FromDevicePixels(r->guideX, pct_->scaleMode()));
}

void SpeedChartPanel::MouseMove(Qt::MouseButtons buttons, double x) {
    if (progress_.Running()) return;
    const ChartMouseMove move = SpeedChartMouseMove(
        ButtonBits(buttons), x, m_.vars(), Label6_->text().toStdString(), pct_->outerWidthTwips());
    if (!move.movePosit) return;
    MovePosit(move.positOffsetTwips);
    // positDragged fires only after the marker has moved, so listeners read its new offset and
    // time.
    if (positDragged) positDragged(move);
}

}  // namespace torqvista
