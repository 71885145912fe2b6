#pragma once
// frm_splash: the first window of the program. It stands, borderless and centred, for the
// interval of Timer1 (5000 ms) and then hands over: it loads the main window through `load`
// (whose start-up reads the language only now), unloads itself and shows the main window.

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "power/power_chart.h"

namespace torqvista {

class frm_splash : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 5000;

    // `load` builds the main window without showing it and returns it; the splash shows it.
    frm_splash(ProgramVersion version, std::function<QWidget*()> load);

    // The hand-over interval; tests use a short one.
    void setInterval(int ms) { Timer1_.setInterval(ms); }
    int interval() const { return Timer1_.interval(); }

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
    QTimer Timer1_;
};

}  // namespace torqvista
