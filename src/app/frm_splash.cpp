/*
 * Shows a borderless, fixed-size window with the splash picture and a right-aligned version label,
 * centred on the primary screen. It starts a single-shot timer in the constructor, which is either
 * the one passed in or a precise Qt one. On the tick, Timer1_Timer builds the main window through
 * the load callback, hides the splash, shows that window, emits handedOver and schedules the
 * splash's own deletion.
 */
#include "app/frm_splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/splash_picture.h"
#include "ui/fonts.h"

namespace torqvista {
namespace {

// Outer size and the version label's place, in pixels (5985 x 2745 and 4065, 150, 1815 x 285
// twips).
constexpr int kWidth = 399;
constexpr int kHeight = 183;
// Right-aligned and ending at x 392 of the 399-pixel width, so the version text hugs the picture's
// right edge.
const QRect kLabelRect(271, 10, 121, 19);

}  // namespace

frm_splash::frm_splash(ProgramVersion version, std::function<QWidget*()> load,
                       std::unique_ptr<Ticker> timer)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      load_(std::move(load)),
      picture_(SplashPicture()),
      Timer1_(timer ? std::move(timer) : std::make_unique<QtTicker>(Qt::PreciseTimer)) {
    setObjectName(QStringLiteral("frm_splash"));
    // Closing the window does not delete it; its lifetime ends only through the deleteLater at the
    // hand-over.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The auto-filled background uses the palette's Base colour wherever the picture does not
    // cover the window.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setFixedSize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With no primary screen the window keeps its default position.
        move(area.center() - rect().center());
    }

    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setGeometry(kLabelRect);
    Label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Lets the picture drawn by paintEvent show behind the label's text.
    Label1_->setAttribute(Qt::WA_TranslucentBackground);
    Label1_->setFont(ClassicFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    // When created: the timer runs, the label shows the version.
    Timer1_->SetInterval(std::chrono::milliseconds(kIntervalMs));
    Timer1_->SetSingleShot(true);
    Timer1_->OnTick([this] { Timer1_Timer(); });
    Timer1_->Start();
    Label1_->setText(QStringLiteral("version %1.%2.%3")
                         .arg(version.major)
                         .arg(version.minor)
                         .arg(version.revision));
    Label1_->setAccessibleName(Label1_->text());
    setAccessibleName(QStringLiteral("Torqvista"));
}

void frm_splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void frm_splash::Timer1_Timer() {
    Timer1_->Stop();
    // With no callback, or one that returns null, the splash still hides and deletes itself, and
    // the signal carries nullptr.
    QWidget* main = load_ ? load_() : nullptr;
    // Hiding rather than closing: the program must not take the splash for its last window.
    hide();
    if (main != nullptr) main->show();
    emit handedOver(main);
    // Deferred because this runs inside the timer's own callback; deleting now would destroy the
    // ticker while it is still calling.
    deleteLater();
}

}  // namespace torqvista
