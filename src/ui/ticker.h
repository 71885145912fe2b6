#pragma once
// The timers of the windows (the splash's hand-over, a button's hover check, the progress bar's
// repaint) as an object the window is given rather than a QTimer it owns: the program gets a
// QtTicker, and a test a ticker it fires itself, so that no test waits on the clock.

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace torqvista {

class Ticker {
  public:
    Ticker() = default;
    virtual ~Ticker() = default;
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // What runs at each tick, on the thread of the window.
    void OnTick(std::function<void()> tick) { tick_ = std::move(tick); }

    // Restarts a running ticker with the new interval, as QTimer does.
    void SetInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds Interval() const { return interval_; }
    // A single-shot ticker ticks once per Start() and then stands.
    void SetSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool SingleShot() const { return singleShot_; }

    // Starts, or restarts, the interval.
    void Start();
    void Stop();
    bool Active() const { return active_; }

  protected:
    // Called by the timer behind the ticker when the interval has passed.
    void Tick();

  private:
    virtual void Arm(std::chrono::milliseconds interval, bool singleShot) = 0;
    virtual void Disarm() = 0;

    std::function<void()> tick_;
    std::chrono::milliseconds interval_{0};
    bool singleShot_ = false;
    bool active_ = false;
};

// The program's ticker: a QTimer of the given type.
class QtTicker : public Ticker {
  public:
    explicit QtTicker(Qt::TimerType type = Qt::CoarseTimer);
    Qt::TimerType TimerType() const { return timer_.timerType(); }

  private:
    void Arm(std::chrono::milliseconds interval, bool singleShot) override;
    void Disarm() override;

    QTimer timer_;
};

}  // namespace torqvista
