#pragma once
// frm_splash: the first window of the program. It stands, borderless and centred, for the
// interval of Timer1 (5000 ms) and then hands over: it loads the main window through `load`
// (whose start-up reads the language only now), unloads itself and shows the main window.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "power/power_chart.h"
#include "ui/ticker.h"

namespace torqvista {

class frm_splash : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 5000;

    // `load` builds the main window without showing it and returns it; the splash shows it.
    // `timer` times the hand-over: by default a precise QtTicker, as a coarse timer may fire up
    // to a twentieth of its interval early; a test passes one it fires itself.
    frm_splash(ProgramVersion version, std::function<QWidget*()> load,
               std::unique_ptr<Ticker> timer = nullptr);

    // The hand-over interval.
    void setInterval(int ms) { Timer1_->SetInterval(std::chrono::milliseconds(ms)); }
    int interval() const { return static_cast<int>(Timer1_->Interval().count()); }
    const Ticker& timer() const { return *Timer1_; }

  signals:
    // The main window is built and shown; the splash is about to be deleted.
    void handedOver(QWidget* mainWindow);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Timer1_Timer();

    std::function<QWidget*()> load_;
    QImage picture_;
    QLabel* Label1_ = nullptr;
    std::unique_ptr<Ticker> Timer1_;
};

}  // namespace torqvista
