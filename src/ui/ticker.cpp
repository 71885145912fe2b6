#include "ui/ticker.h"

namespace torqvista {

void Ticker::SetInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
    if (active_) Arm(interval_, singleShot_);
}

void Ticker::Start() {
    active_ = true;
    Arm(interval_, singleShot_);
}

void Ticker::Stop() {
    active_ = false;
    Disarm();
}

void Ticker::Tick() {
    if (!active_) return;
    if (singleShot_) active_ = false;
    // The handler may stop or restart the ticker, or replace its handler: it runs from a copy,
    // and nothing of the ticker is touched afterwards.
    if (auto tick = tick_) tick();
}

QtTicker::QtTicker(Qt::TimerType type) {
    timer_.setTimerType(type);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
}

void QtTicker::Arm(std::chrono::milliseconds interval, bool singleShot) {
    timer_.setSingleShot(singleShot);
    timer_.start(interval);
}

void QtTicker::Disarm() { timer_.stop(); }

}  // namespace torqvista
