/*
 * The recording window: Build lays out the controls, the constructor fills them from the main
 * window's detection settings and the remembered device and format, and Start opens the file
 * writer and then the sound input. The sound input's thread writes each block to disk and feeds
 * the live detection under mutex_. A 40 ms timer runs Refresh on the event loop, which copies the
 * live state under the same lock and draws the signal, the level and the speed trace. Stops asked
 * for from the thread (a failed write, the input ending) or by the auto-stop are carried out by
 * Refresh, and the Stop button goes through a queued call. Stop shuts the timer, the input and the
 * writer in that order, then hands the kept file to the recorded callback and closes the window.
 */
#include "app/frm_nahravani.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "analysis/live_view.h"
#include "app/frm_main.h"
#include "app/window_look.h"
#include "base/numbers.h"
#include "base/output_paths.h"
#include "translation/trans.h"
#include "ui/widget_translation.h"

namespace torqvista {

namespace {

constexpr int kRefreshMs = 40;  // 25 refreshes a second
constexpr std::uint32_t kBlack = 0x00000000u;
constexpr std::uint32_t kPeakColor = 0x000000FFu;  // as hilimit
constexpr std::uint32_t kRestColor = 0x0000C000u;  // as lolimit
constexpr std::uint32_t kGreen = 0x0000C000u;
constexpr std::uint32_t kRed = 0x000000FFu;
constexpr std::uint32_t kTraceColor = 0x00800000u;
constexpr std::uint32_t kGridColor = 0x00C0C0C0u;

// The formats the loader opens, the default first.
const RecordingFormat kFormats[] = {
    {44100, 16, 1}, {44100, 16, 2}, {44100, 8, 1}, {44100, 8, 2},
    {22050, 16, 1}, {22050, 16, 2}, {22050, 8, 1}, {22050, 8, 2},
};

// Rate, bits and channels joined by slashes, e.g. "44100/16/1" for the first entry; the same key
// is the format list's item data and the saved setting, so FillDevices finds a saved format with
// findData.
std::string FormatKey(const RecordingFormat& f) {
    return std::to_string(f.rate) + "/" + std::to_string(f.bits) + "/" + std::to_string(f.channels);
}

// Twips of a pixel position, for the look's helpers.
double T(double px) { return px * 15; }

}  // namespace

// Build must run before the body's other steps: every field set below is created there.
frm_nahravani::frm_nahravani(Trans& trans, SettingsStore& settings, MessagePresenter& messages,
                             const DetectionInputs& detection, const QString& suggestedPath,
                             Recorded recorded, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      trans_(trans),
      settings_(settings),
      messages_(messages),
      recorded_(std::move(recorded)) {
    setObjectName(QStringLiteral("frm_nahravani"));
    // Closing deletes the window, so the destructor follows closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nahrát jízdu"));
    setFixedSize(620, 410);
    setFont(SansSerif());
    Build();
    txtspicka_->setText(Utf8(detection.peak));
    txtklid_->setText(Utf8(detection.rest));
    txtvzorku_->setText(Utf8(detection.restSamples));
    txpomer_->setText(Utf8(detection.live.pulsesPerRev));
    Check1_->setChecked(detection.live.ttl);
    Check2_->setChecked(detection.live.invert);
    // Check2 follows Check1: here for the starting value, afterwards through the toggled
    // connection made in Build.
    Check2_->setVisible(detection.live.ttl);
    txtsoubor_->setText(suggestedPath);
    FillDevices();

    // The readouts are composed of translated texts as they change.
    WidgetTranslation translation(this, {QStringLiteral("lblotacky"), QStringLiteral("lblcas"),
                                         QStringLiteral("lblvelikost")});
    trans.TranslateForm(translation);
    // Runs after the translation, so the starting readouts come from the translated texts: speed 0
    // gives "0 ot/min", 0 s gives "0:00", and while not recording the size is (0 + 512) / 1024 = 0
    // kB.
    ShowReadouts(0, 0);
    // Named as they read once translated: a box and a list by its label, a button by its caption.
    for (MyButton* b : {cmdstart_, cmdstop_}) b->setAccessibleName(b->caption());
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() != nullptr) l->buddy()->setAccessibleName(l->text().simplified());
    // The auto-stop box sits between the check box and Label8, so its name joins both texts; it
    // needs the Label8 that Build made.
    txtauto_->setAccessibleName(chkauto_->text() + QLatin1Char(' ') +
                                findChild<QLabel*>(QStringLiteral("Label8"))->text());
    // recordingShown_ starts false, so SetIdle(true) only sets which controls are enabled and
    // emits no recordingChanged here.
    SetIdle(true);
    // The timer is only set up here; Start starts it and Stop stops it.
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &frm_nahravani::Refresh);
}

// Stops the timer first so no Refresh follows, then the input so its callbacks stop writing, and
// only then the writer. This covers a window that is deleted while still recording, and in that
// case the recorded callback is not called.
frm_nahravani::~frm_nahravani() {
    refresh_.stop();
    input_.Stop();
    if (writer_.Recording()) writer_.Stop();
}

void frm_nahravani::Build() {
    // Positions are given in pixels and turned into twips for MakeLabel; e.g. x 10 becomes 150.
    auto label = [this](const char* name, const char* text, int x, int y, int w) {
        return MakeLabel(this, name, QString::fromUtf8(text), T(x), T(y), T(w), T(16));
    };
    // Boxes take pixel geometry directly, are right-aligned, and become their label's buddy, which
    // the constructor uses to give each box an accessible name.
    auto box = [this](const char* name, QLabel* named, int x, int y, int w) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(x, y, w, 21);
        edit->setAlignment(Qt::AlignRight);
        named->setBuddy(edit);
        return edit;
    };
    auto combo = [this](const char* name, QLabel* named, int x, int y, int w) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, w, 22);
        named->setBuddy(c);
        return c;
    };
    cmbvstup_ = combo("cmbvstup", label("Label1", "Zvukový vstup:", 10, 13, 105), 120, 10, 330);
    cmbformat_ = combo("cmbformat", label("Label2", "Formát:", 10, 41, 105), 120, 38, 220);
    // Items are added in kFormats order, so Format() can index kFormats by the list's index; the
    // first reads "44100 Hz, 16 bit, mono" with the data "44100/16/1".
    for (const RecordingFormat& f : kFormats) {
        const QString text =
            QStringLiteral("%1 Hz, %2 bit, %3")
                .arg(f.rate)
                .arg(f.bits)
                .arg(f.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
        cmbformat_->addItem(text, QString::fromStdString(FormatKey(f)));
    }
    txtsoubor_ = box("txtsoubor", label("Label3", "Soubor:", 10, 69, 105), 120, 66, 490);
    txtsoubor_->setAlignment(Qt::AlignLeft);

    txtspicka_ = box("txtspicka", label("Label4", "Hodnota špičky >", 10, 99, 100), 112, 96, 36);
    txtklid_ = box("txtklid", label("Label5", "Klidová hodnota <", 160, 99, 100), 262, 96, 36);
    QLabel* rest = label("Label6", "po dobu               vzorků", 310, 99, 140);
    // Where the main window puts its box in the same label's gap: the words on either side stay
    // clear of it in every language.
    txtvzorku_ = box("txtvzorku", rest, 352, 96, 30);
    txpomer_ = box("txpomer", label("Label7", "Impulzů za otáčku:", 455, 99, 110), 568, 96, 36);
    Check1_ = new QCheckBox(QStringLiteral("TTL logika"), this);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check1_->setGeometry(10, 124, 100, 20);
    Check2_ = new QCheckBox(QStringLiteral("Invertovat"), this);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Check2_->setGeometry(120, 124, 100, 20);
    connect(Check1_, &QCheckBox::toggled, Check2_, &QWidget::setVisible);

    // The surfaces use a pixel scale, so the drawing methods below work in pixels.
    pctsignal_ = MakeSurface(this, "pctsignal", T(10), T(150), T(294), T(160), true,
                             ScaleMode::Pixels, 0x00FFFFFFu);
    pctsignal_->setAccessibleName(QStringLiteral("pctsignal"));
    pcturoven_ = MakeSurface(this, "pcturoven", T(310), T(150), T(20), T(160), true,
                             ScaleMode::Pixels, 0x00FFFFFFu);
    pcturoven_->setAccessibleName(QStringLiteral("pcturoven"));
    // Hidden until DrawLevel shows it after clipping.
    lblprebuzeni_ = label("lblprebuzeni", "Přebuzení !", 10, 313, 200);
    SetForeground(lblprebuzeni_, kRed);
    lblprebuzeni_->setVisible(false);
    lblotacky_ = label("lblotacky", "", 345, 150, 265);
    lblotacky_->setFont(TahomaBold());
    // The label helper gives a height of 16 px; 34 px makes room for the 18-point font set next.
    lblotacky_->setGeometry(345, 150, 265, 34);
    QFont big = lblotacky_->font();
    big.setPointSizeF(18);
    lblotacky_->setFont(big);
    pctprubeh_ = MakeSurface(this, "pctprubeh", T(345), T(190), T(265), T(120), true,
                             ScaleMode::Pixels, 0x00FFFFFFu);
    pctprubeh_->setAccessibleName(QStringLiteral("pctprubeh"));

    chkauto_ = new QCheckBox(QStringLiteral("Zastavit po"), this);
    chkauto_->setObjectName(QStringLiteral("chkauto"));
    chkauto_->setGeometry(10, 336, 95, 20);
    QLabel* seconds = label("Label8", "s bez impulzů", 148, 339, 150);
    txtauto_ = box("txtauto", seconds, 105, 335, 36);
    // Used only while chkauto is checked; Start reads it as seconds.
    txtauto_->setText(QStringLiteral("10"));

    cmdstart_ = new MyButton(QStringLiteral("Start"), this);
    cmdstart_->setObjectName(QStringLiteral("cmdstart"));
    cmdstart_->setGeometry(10, 370, 90, 26);
    cmdstop_ = new MyButton(QStringLiteral("Stop"), this);
    cmdstop_->setObjectName(QStringLiteral("cmdstop"));
    cmdstop_->setGeometry(105, 370, 90, 26);
    lblcas_ = label("lblcas", "", 210, 376, 120);
    lblvelikost_ = label("lblvelikost", "", 340, 376, 200);
    connect(cmdstart_, &MyButton::Click, this, &frm_nahravani::Start);
    // Stop goes through RequestStop, so the stop runs from the event loop.
    connect(cmdstop_, &MyButton::Click, this, &frm_nahravani::RequestStop);
}

// Reads the saved section once. If a key appears more than once, the last value wins. A saved
// format not found in the list leaves the default first entry. Devices are listed as "id —
// description" with the id as data, and the remembered id is selected if it is listed.
void frm_nahravani::FillDevices() {
    std::string remembered;
    if (auto pairs = settings_.ReadSection(kSettingsApplication, kRecordingSection)) {
        for (const auto& [key, value] : *pairs) {
            if (key == kRecordingDeviceKey) remembered = value;
            if (key == kRecordingFormatKey) {
                const int at = cmbformat_->findData(QString::fromStdString(value));
                if (at >= 0) cmbformat_->setCurrentIndex(at);
            }
        }
    }
    for (const SoundInputDevice& d : SoundInput::Devices()) {
        cmbvstup_->addItem(QString::fromStdString(d.id + " — " + d.description),
                           QString::fromStdString(d.id));
        if (d.id == remembered) cmbvstup_->setCurrentIndex(cmbvstup_->count() - 1);
    }
}

RecordingFormat frm_nahravani::Format() const {
    // An empty list's index of -1 is clamped to 0, the default format.
    return kFormats[std::max(0, cmbformat_->currentIndex())];
}

DetectionInputs frm_nahravani::ReadDetection() const {
    DetectionInputs d;
    d.peak = txtspicka_->text().toStdString();
    d.rest = txtklid_->text().toStdString();
    d.restSamples = txtvzorku_->text().toStdString();
    d.live.ttl = Check1_->isChecked();
    d.live.invert = Check2_->isChecked();
    d.live.pulsesPerRev = txpomer_->text().toStdString();
    return d;
}

void frm_nahravani::Show(MessageIcon icon, const std::string& czech) {
    messages_.Show(this, icon, Utf8(trans_.TranslateText(czech)));
}

// While recording, all inputs and Start are disabled and Stop is enabled. recordingChanged is
// emitted only when the state actually changes, so calling SetIdle(true) twice signals once.
void frm_nahravani::SetIdle(bool idle) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmbvstup_, cmbformat_, txtsoubor_, txtspicka_,
                                                      txtklid_, txtvzorku_, txpomer_, Check1_,
                                                      Check2_, chkauto_, txtauto_, cmdstart_})
        w->setEnabled(idle);
    cmdstop_->setEnabled(!idle);
    if (idle == recordingShown_) {
        recordingShown_ = !idle;
        emit recordingChanged(!idle);
    }
}

// The writer is opened before the input, so the first delivered block already has a file to go to.
// live_ is replaced under the lock because the input's thread reads it.
void frm_nahravani::Start() {
    if (writer_.Recording()) return;
    detection_ = ReadDetection();
    if (const char* refused = CheckAnalysisInputs(detection_)) {
        Show(MessageIcon::Error, refused);
        return;
    }
    target_ = txtsoubor_->text().trimmed();
    format_ = Format();
    const std::string device = cmbvstup_->currentData().toString().toStdString();
    // With no devices, the id read above is empty; the refusal here comes before that id is used.
    if (cmbvstup_->count() == 0) {
        Show(MessageIcon::Error, kNoSoundInput);
        return;
    }
    if (const auto refused = writer_.Start(PathFromUtf8(target_.toStdString()), format_)) {
        messages_.Show(this, MessageIcon::Error, Utf8(TranslateError(trans_, *refused)));
        return;
    }
    // 0 turns the auto-stop off; the default text "10" gives a stop after 10 s without pulses.
    autoStopSeconds_ = chkauto_->isChecked() ? ReadNumber(txtauto_->text().toStdString()) : 0;
    liveInputs_ = detection_.live;
    {
        std::lock_guard lock(mutex_);
        live_ = std::make_unique<LiveDetection>(
            format_.header(), ReadThreshold(detection_.peak), ReadThreshold(detection_.rest),
            static_cast<float>(ReadNumber(detection_.restSamples)), liveInputs_);
        stopRequested_ = false;
        stopReason_.clear();
    }
    // Reset at each start, so a second recording in the same window starts with fresh timing and
    // trace.
    lastPulseTime_ = 0;
    firstShown_.reset();
    refreshes_ = 0;
    started_ = std::chrono::steady_clock::now();
    const auto refused = input_.Start(
        device, format_,
        [this](std::span<const std::uint8_t> data) {
            // Runs on the sound input's thread. A failed write only sets stopRequested_, which the
            // next Refresh acts on. first is read before Feed, so it is true only while no samples
            // have been fed yet.
            bool first = false;
            {
                std::lock_guard lock(mutex_);
                if (!writer_.Write(data)) stopRequested_ = true;
                first = live_->Samples() == 0;
                live_->Feed(data);
            }
            // The first samples are shown at once rather than at the next refresh.
            if (first)
                QMetaObject::invokeMethod(this, &frm_nahravani::Refresh, Qt::QueuedConnection);
        },
        [this] {
            // The input's end is recorded with its reason, and Stop shows that reason from the
            // next Refresh.
            std::lock_guard lock(mutex_);
            stopRequested_ = true;
            stopReason_ = kSoundInputEnded;
        });
    if (refused) {
        // The input refused to start after the writer had opened its file, so that file is
        // discarded rather than kept.
        writer_.Discard();
        messages_.Show(this, MessageIcon::Error, Utf8(refused->Text(Translator(trans_))));
        return;
    }
    // The device and format are remembered only once both the writer and the input have started.
    settings_.SaveValue(kSettingsApplication, kRecordingSection, kRecordingDeviceKey, device);
    settings_.SaveValue(kSettingsApplication, kRecordingSection, kRecordingFormatKey,
                        FormatKey(format_));
    SetIdle(false);
    refresh_.start();
}

void frm_nahravani::RequestStop() {
    if (!writer_.Recording()) return;
    // A zero-delay timer, so Stop runs after the current event has been handled.
    QTimer::singleShot(0, this, [this] { Stop({}); });
}

void frm_nahravani::closeEvent(QCloseEvent* event) {
    // Closing while recording keeps the recording, as Stop does.
    if (writer_.Recording()) Stop({});
    event->accept();
}

// Copies the live state under the lock and draws outside it, so painting never holds up the
// input's thread.
void frm_nahravani::Refresh() {
    if (!writer_.Recording()) return;
    std::vector<std::uint8_t> samples;
    std::deque<LivePulse> pulses;
    double peak = 0;
    bool clipped = false;
    bool stop = false;
    std::string reason;
    std::uint64_t count = 0;
    float speed = 0;
    {
        std::lock_guard lock(mutex_);
        samples = live_->RecentSamples();
        pulses = live_->RecentPulses();
        peak = live_->TakePeak();
        clipped = live_->TakeClipped();
        count = live_->Samples();
        speed = live_->Speed();
        stop = stopRequested_;
        reason = stopReason_;
    }
    ++refreshes_;
    // Set only once, at the first refresh that has samples, measured from started_.
    if (!firstShown_ && count > 0)
        firstShown_ = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started_);
    // Seconds derived from the sample count, e.g. 88200 samples give 2.0 s.
    const double now = static_cast<double>(count) / 44100.0;
    shownSamples_ = count;
    shownSpeed_ = speed;
    DrawSignal(samples);
    DrawLevel(peak, clipped);
    DrawTrace(pulses, now);
    lblotacky_->setText(
        Utf8(trans_.TranslateText("%1 ot/min")).arg(static_cast<long long>(std::nearbyint(speed))));
    const long long seconds = static_cast<long long>(now);
    // Shown as minutes and two-digit seconds: 75.4 s gives "1:15".
    lblcas_->setText(Utf8(trans_.TranslateText("Čas: %1"))
                         .arg(QStringLiteral("%1:%2")
                                  .arg(seconds / 60)
                                  .arg(seconds % 60, 2, 10, QLatin1Char('0'))));
    // Rounded to the nearest kB: 100000 data bytes give (100000 + 44 + 512) / 1024 = 98.
    lblvelikost_->setText(
        Utf8(trans_.TranslateText("Velikost: %1 kB")).arg((writer_.DataBytes() + 44 + 512) / 1024));
    if (!pulses.empty()) lastPulseTime_ = pulses.back().time;
    // Until the first pulse arrives, silence is counted from 0. With a 10 s limit and a last pulse
    // at 3.2 s, the stop comes at the first refresh where now reaches 13.2.
    if (autoStopSeconds_ > 0 && now - lastPulseTime_ >= autoStopSeconds_) stop = true;
    if (stop) Stop(reason);
}

// Uses the same texts as Refresh; the size counts as 0 while nothing is recording.
void frm_nahravani::ShowReadouts(float speed, double seconds) {
    lblotacky_->setText(
        Utf8(trans_.TranslateText("%1 ot/min")).arg(static_cast<long long>(std::nearbyint(speed))));
    const auto whole = static_cast<long long>(seconds);
    lblcas_->setText(
        Utf8(trans_.TranslateText("Čas: %1"))
            .arg(QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'))));
    const std::uint64_t bytes = writer_.Recording() ? writer_.DataBytes() + 44 : 0;
    lblvelikost_->setText(Utf8(trans_.TranslateText("Velikost: %1 kB")).arg((bytes + 512) / 1024));
}

void frm_nahravani::DrawSignal(const std::vector<std::uint8_t>& samples) {
    DrawingSurface* p = pctsignal_;
    p->clear();
    const double w = p->scaleWidth();
    const double h = p->scaleHeight();
    const bool invert = liveInputs_.ttl && liveInputs_.invert;
    // Maps a sample of 0–255 onto the height, turned upside down when TTL and invert are both on.
    auto y = [h, invert](double value) { return (invert ? 255 - value : value) * h / 256; };
    // The threshold lines where the detection's amplitude equals them, as over the signal view.
    const double peakLevel = ReadNumber(detection_.peak);
    const double restLevel = ReadNumber(detection_.rest);
    // With TTL there is one line for each threshold, measured down from 255. Otherwise each
    // threshold is drawn on both sides of 128: a peak of 50 on a height h gives lines at 78·h/256
    // and 178·h/256.
    const double ref = liveInputs_.ttl ? 255 : 128;
    auto level = [&](double v, std::uint32_t color) {
        p->line(0, (ref - v) * h / 256, w, (ref - v) * h / 256, color);
    };
    level(peakLevel, kPeakColor);
    level(restLevel, kRestColor);
    if (!liveInputs_.ttl) {
        p->line(0, (128 + peakLevel) * h / 256, w, (128 + peakLevel) * h / 256, kPeakColor);
        p->line(0, (128 + restLevel) * h / 256, w, (128 + restLevel) * h / 256, kRestColor);
    }
    // One low–high range for each pixel column, drawn as a vertical line; the +1 keeps a flat
    // column visible.
    const std::vector<SampleRange> columns = SignalColumns(samples, static_cast<std::size_t>(w));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const double x = static_cast<double>(c);
        p->line(x, y(columns[c].low), x, y(columns[c].high) + 1, kBlack);
    }
}

void frm_nahravani::DrawLevel(double peak, bool clipped) {
    const auto now = std::chrono::steady_clock::now();
    // Each refresh that reports clipping extends the red warning to 1 s after that refresh.
    if (clipped) clipUntil_ = now + std::chrono::seconds(1);
    const bool showClip = now < clipUntil_;
    lblprebuzeni_->setVisible(showClip);
    DrawingSurface* p = pcturoven_;
    p->clear();
    const double h = p->scaleHeight();
    // The peak is clamped to 0–1 and the bar rises from the bottom: 0.5 on a height of 160 fills
    // from 80 down. A peak of 0 draws nothing.
    const double top = h - std::clamp(peak, 0.0, 1.0) * h;
    if (peak > 0) p->filledBox(0, top, p->scaleWidth() - 1, h - 1, showClip ? kRed : kGreen);
}

void frm_nahravani::DrawTrace(const std::deque<LivePulse>& pulses, double now) {
    DrawingSurface* p = pctprubeh_;
    p->clear();
    const double w = p->scaleWidth();
    const double h = p->scaleHeight();
    const double ceiling = TraceCeiling(pulses);
    // Grid lines every 1000 ot/min below the trace's ceiling.
    for (double r = 1000; r < ceiling; r += 1000)
        p->line(0, h - r / ceiling * h, w, h - r / ceiling * h, kGridColor);
    const std::vector<TracePoint> points = TracePoints(pulses, now, w, h, ceiling);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The first point starts the trace; each later one is joined to the one before it.
        if (k == 0) {
            p->point(points[k].x, points[k].y, kTraceColor);
        } else {
            p->lineTo(points[k].x, points[k].y, kTraceColor);
        }
    }
}

void frm_nahravani::Stop(const std::string& reason) {
    // Does nothing when no recording is running, so a close that follows a finished Stop does no
    // second stop.
    if (!writer_.Recording()) return;
    refresh_.stop();
    input_.Stop();
    const RecordingWriter::Ended ended = writer_.Stop();
    SetIdle(true);
    if (!reason.empty()) Show(MessageIcon::Error, reason);
    if (ended.failure)
        messages_.Show(this, MessageIcon::Error, Utf8(TranslateError(trans_, *ended.failure)));
    // When commit fails, the window stays open and the callback is not called, so the main window
    // opens nothing.
    if (ended.commit) {
        messages_.Show(this, MessageIcon::Error, Utf8(TranslateError(trans_, *ended.commit)));
        return;
    }
    // The callback gets the file chosen at Start and the detection settings read at Start, not the
    // boxes' current contents.
    if (recorded_) recorded_(target_, detection_);
    close();
}

}  // namespace torqvista
