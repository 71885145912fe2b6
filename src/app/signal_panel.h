#pragma once
// The signal panel: the detection thresholds under the speed chart, the signal view `Picture3`
// with its threshold lines and the rest-duration band, the detection mode (TTL, inverted) and the
// pulse view `pct4`. Both views stand at the position marker, follow it and can be dragged.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <memory>
#include <string>

#include "analysis/pulse_detection.h"
#include "analysis/signal_drag.h"
#include "app/progress_frame.h"
#include "app/speed_chart_panel.h"
#include "app/window_look.h"
#include "measurement/measurement.h"
#include "ui/drawing_surface.h"
#include "ui/surface_canvas.h"

namespace torqvista {

class SignalPanel : public QObject {
    Q_OBJECT

  public:
    SignalPanel(Measurement& measurement, SpeedChartPanel& speedChart, ProgressFrame& progress,
                TextBoxes& boxes);

    // The three threshold boxes with their labels, in the speed chart's frame.
    void BuildThresholds(QWidget* frame);
    // The frames "[ Signal ]" and "[ Impulzy ]" with the views, the lines and the mode boxes.
    void BuildViews(QWidget* client);
    // The pulse view's grid copy below the client area.
    void BuildGridCopy(QWidget* client, int clientHeight);
    // Wires the inputs' handlers, once every box exists.
    void Connect();

    DrawingSurface* Picture3() const { return Picture3_; }
    DrawingSurface* pct4() const { return pct4_; }
    DrawingSurface* pcttmp2() const { return pcttmp2_; }
    SurfaceCanvas& pct4Canvas() { return *pct4Canvas_; }
    SurfaceCanvas& pcttmp2Canvas() { return *pcttmp2Canvas_; }
    QCheckBox* Check1() const { return Check1_; }
    QCheckBox* Check2() const { return Check2_; }
    // The views, lines and band are named by their control names.
    void UpdateAccessibleNames();

    // The detection inputs as the analysis reads them, and the live ones handed to a running
    // analysis.
    DetectionInputs ReadDetectionInputs() const;
    void RefreshLiveInputs();

    void PlaceThresholdLines();
    // The signal view from a recording position (0: at the position marker) and the pulse view
    // from a pulse (0: at the marker).
    void DrawSignal(double start);
    void DrawPulseBars(double first);
    // The signal view turns white, which clears it: a recording was opened and awaits analysis.
    void Whiten();
    // The position marker was dragged on the speed chart: the views follow it.
    void FollowPosit(const ChartMouseMove& move);

  private:
    void Check1_Click();
    void Check2_Click();
    void Picture3_MouseMove(Qt::MouseButtons buttons, double x);

    Measurement& m_;
    SpeedChartPanel& speedChart_;
    ProgressFrame& progress_;
    TextBoxes& boxes_;
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    DrawingSurface* Picture3_ = nullptr;
    DrawingSurface* pct4_ = nullptr;
    DrawingSurface* pcttmp2_ = nullptr;
    QLabel* podobu_ = nullptr;
    QLabel* digsig_ = nullptr;
    QWidget* hilimit_ = nullptr;
    QWidget* lolimit_ = nullptr;
    QWidget* hilimit2_ = nullptr;
    QWidget* lolimit2_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check2_ = nullptr;
    std::unique_ptr<SurfaceCanvas> picture3Canvas_, pct4Canvas_, pcttmp2Canvas_;
    // The signal view's start position as text (its Tag) and the drag under way.
    std::string picture3Tag_;
    SignalDrag drag_;
};

}  // namespace torqvista
