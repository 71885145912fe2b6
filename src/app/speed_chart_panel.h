#pragma once
// The speed chart panel "[ Analýza dat ]": the chart `pct` with its time view, the two range
// markers that choose the evaluated stretch and the position marker. It samples the stretch
// through the measurement whenever a marker or the view moves, and says when the curve is new.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <functional>
#include <memory>

#include "analysis/speed_chart_mouse.h"
#include "app/progress_frame.h"
#include "measurement/measurement.h"
#include "translation/trans.h"
#include "ui/drawing_surface.h"
#include "ui/surface_canvas.h"

namespace torqvista {

// The speed chart's place in its frame, in twips; the markers' offsets count from its left edge.
inline constexpr double kPctLeft = 405;
inline constexpr double kPctTop = 570;
// A marker's small and large step on the keyboard, in pixels.
inline constexpr int kSmallMarkerStep = 1;
inline constexpr int kLargeMarkerStep = 20;

class SpeedChartPanel : public QObject {
    Q_OBJECT

  public:
    SpeedChartPanel(Measurement& measurement, Trans& trans, ProgressFrame& progress);

    // The frame with the time label, the recording's name, the chart and its markers.
    QGroupBox* Build(QWidget* client);
    // The hidden parts, built after the others in their containers: the box that holds the
    // stretch's number of points, and the chart's background copy below the client area.
    void BuildPointsBox(QWidget* frame);
    void BuildBackgroundCopy(QWidget* client, int clientHeight);

    DrawingSurface* pct() const { return pct_; }
    DrawingSurface* pcttmp() const { return pcttmp_; }
    SurfaceCanvas& pctCanvas() { return *pctCanvas_; }
    SurfaceCanvas& pcttmpCanvas() { return *pcttmpCanvas_; }
    QLabel* recordingName() const { return Label6_; }
    QWidget* limit1() const { return limit1_; }
    QWidget* limit2() const { return limit2_; }
    QWidget* posit() const { return posit_; }

    // Marker offsets in twips from the chart's left edge, and the position marker's time.
    double limit1Twips() const { return limit1Twips_; }
    double limit2Twips() const { return limit2Twips_; }
    double positTwips() const { return positTwips_; }
    double positTime() const { return positTime_; }
    // Moves the position marker (the signal view's drag) and gives its time.
    void MovePosit(double offsetTwips);

    // An analysis has drawn the chart: the position marker takes its time on the new axis.
    void AnalysisDrawn();
    // Samples the markers' stretch, redraws the curve and then calls stretchSampled; a stretch of
    // more than kPointsSmoothedHere points is smoothed on the worker.
    void SampleStretch();

    // The view: zoomed by wheel notches around a pixel of the chart, fitted to the stretch or the
    // whole recording. Each redraws the background for the view, keeps the markers' times and
    // samples the stretch again.
    void ZoomSpeedChart(double notches, double xPixels);
    void ZoomToStretch();
    void ShowWholeRecording();
    // Sets the stretch to two times and fits the view to it.
    void ShowStretch(double from, double to);

    // After a new stretch's curve is drawn: the power follows.
    std::function<void()> stretchSampled;
    // The position marker was dragged with the middle button: the signal views follow.
    std::function<void(const ChartMouseMove&)> positDragged;

  protected:
    // The keyboard on the focused chart: Left and Right move the start marker, with Ctrl the end
    // marker, a pixel at a time or with Shift twenty; + and - zoom around the chart's middle.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Moves a range marker by `pixels` and samples the stretch anew.
    void StepMarker(bool end, int pixels);
    // Tells assistive technology where the two markers stand, in seconds.
    void DescribeMarkers();
    void MouseDown(Qt::MouseButton button, double x);
    void MouseMove(Qt::MouseButtons buttons, double x);
    // The time and speed at the pointer (x in client pixels); again at the same place after the
    // chart was drawn anew.
    void ShowReadout(double x);
    void RefreshReadout();
    void FinishStretch();
    // Places a marker at an offset from the chart's left edge and gives its time there.
    double MoveMarkerTo(QWidget* marker, double& offsetTwips, double newOffsetTwips);
    // Puts the three markers where their times lie in the current view (hidden off the chart).
    void PlaceMarkersAtTheirTimes();
    void ApplyView(TimeView view);

    Measurement& m_;
    Trans& trans_;
    ProgressFrame& progress_;
    DrawingSurface* pct_ = nullptr;
    DrawingSurface* pcttmp_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QWidget* limit1_ = nullptr;
    QWidget* limit2_ = nullptr;
    QWidget* posit_ = nullptr;
    std::unique_ptr<SurfaceCanvas> pctCanvas_, pcttmpCanvas_;
    double limit1Twips_ = 210;
    double limit2Twips_ = 7395;
    double positTwips_ = 2280;
    double positTime_ = 0;
};

}  // namespace torqvista
