#pragma once
// The speed chart's time axis: the stretch of the recording it shows (its view) and the one
// mapping between seconds and the chart's twips and client pixels. Every drawing and every marker
// of the chart maps time through it; with the default view (the whole recording, 0 s to the last
// pulse) the results are bit for bit those of a chart that always showed the whole recording.

#include <optional>

#include "analysis/speed_chart_geometry.h"
#include "base/working_state.h"

namespace torqvista {

class SpeedChartAxis {
  public:
    // The axis of the state's view (ChartView), or of the whole recording when that view is
    // empty.
    explicit SpeedChartAxis(const WorkingState& state,
                            const SpeedChartGeometry& geometry = kSpeedChartGeometry);
    SpeedChartAxis(TimeView view, const SpeedChartGeometry& geometry = kSpeedChartGeometry);

    double from() const { return from_; }
    double to() const { return from_ + span_; }
    double span() const { return span_; }
    // Whether there is a time axis at all: a positive, finite span.
    bool usable() const;

    // Twips right of the chart's left edge (outer width) and the time they stand for.
    double TimeAtOffset(double offsetTwips) const;
    std::optional<double> OffsetAtTime(double seconds) const;
    // The 2-pixel column (in twips) a pulse at this time is drawn in.
    std::optional<double> ColumnOffsetAtTime(double seconds) const;
    // The offset of a position in the sample buffer, counted at 44100 samples a second.
    std::optional<double> OffsetAtSample(double sample) const;

    // Client pixels: a time rounded to its pixel column, and a pixel's time.
    std::optional<double> PixelAtTime(double seconds) const;
    double TimeAtPixel(double xPixels) const;

    // Seconds per client pixel: how finely a stretch's points can be placed.
    double TimeQuantum() const { return span_ / geometry_.clientWidthPixels; }

    const SpeedChartGeometry& geometry() const { return geometry_; }

  private:
    double from_ = 0;
    double span_ = 0;
    SpeedChartGeometry geometry_;
};

// The whole recording: 0 s to the last pulse's time.
TimeView WholeRecordingView(const WorkingState& state);

// The view in which the stretch between two times (either order) fills the middle 80 % of the
// chart.
TimeView StretchView(double time1, double time2);

// The view after zooming by `factor` (below 1 zooms in) around the time at the client pixel
// `xPixels`, kept within the whole recording and at least kShortestView long. Zooming out to the
// whole recording or beyond gives the empty (whole-recording) view.
TimeView ZoomedView(const WorkingState& state, double xPixels, double factor,
                    const SpeedChartGeometry& geometry = kSpeedChartGeometry);

// The shortest view the wheel zooms to, seconds.
inline constexpr double kShortestView = 0.5;

}  // namespace torqvista
