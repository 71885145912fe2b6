/*
 * Maps seconds to and from outer-width twips, sample positions and client pixels for one view,
 * held as a start time and a span. The axis comes from an explicit view or from the state's
 * ChartView, which falls back to 0 s up to the last pulse when it is empty. Mappings that divide
 * by the span give nullopt on a zero span or a non-finite result. StretchView and ZoomedView
 * compute new views from two times or from a wheel step.
 */
#include "analysis/speed_chart_axis.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace torqvista {
namespace {

constexpr double kColumnTwips = 30;  // a 2-pixel column
constexpr double kSampleRate = 44100;
// The stretch fills this share of the chart when the view is fitted to it.
constexpr double kStretchShare = 0.8;

float LastPulseTime(const WorkingState& state) {
    const auto count = static_cast<std::size_t>(state.PulseCount);
    // No pulses, or a PulseTime shorter than PulseCount, gives 0, so the whole view then has no
    // span and is not usable.
    if (count == 0 || state.PulseTime.size() < count) return 0.0f;
    return state.PulseTime[count - 1];
}

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

TimeView WholeRecordingView(const WorkingState& state) { return {0.0, LastPulseTime(state)}; }

SpeedChartAxis::SpeedChartAxis(const WorkingState& state, const SpeedChartGeometry& geometry)
    : SpeedChartAxis(state.ChartView.empty() ? WholeRecordingView(state) : state.ChartView,
                     geometry) {}

SpeedChartAxis::SpeedChartAxis(TimeView view, const SpeedChartGeometry& geometry)
    : from_(view.from), span_(view.to - view.from), geometry_(geometry) {}

bool SpeedChartAxis::usable() const { return span_ > 0 && std::isfinite(span_); }

// The whole view has from = 0, and every mapping below is written so that it then reduces to the
// operations of an axis from 0 to the last pulse's time, in the same order.

double SpeedChartAxis::TimeAtOffset(double offsetTwips) const {
    // Example: from 0, span 20 s, width 7620: an offset of 3810 gives 10 s.
    return from_ + span_ * offsetTwips / geometry_.outerWidthTwips;
}

std::optional<double> SpeedChartAxis::OffsetAtTime(double seconds) const {
    if (span_ == 0) return std::nullopt;
    return Finite((seconds - from_) * geometry_.outerWidthTwips / span_);
}

std::optional<double> SpeedChartAxis::ColumnOffsetAtTime(double seconds) const {
    if (span_ == 0) return std::nullopt;
    // Snaps to the nearest column: span 10 s and time 5.01 give 3817.62 twips, which is 127.25
    // columns, rounded to 127, so 3810.
    return Finite(kColumnTwips * RoundHalfEven(geometry_.outerWidthTwips / span_ *
                                               (seconds - from_) / kColumnTwips));
}

std::optional<double> SpeedChartAxis::OffsetAtSample(double sample) const {
    const double w = geometry_.outerWidthTwips;
    // There is no zero check here: a zero span makes the terms infinite or NaN, which Finite turns
    // into nullopt. Example: sample 441000, from 0, span 20 s gives 3810 twips.
    return Finite(sample * w / (span_ * kSampleRate) - from_ * w / span_);
}

std::optional<double> SpeedChartAxis::PixelAtTime(double seconds) const {
    if (span_ == 0) return std::nullopt;
    return Finite(RoundHalfEven(geometry_.clientWidthPixels / span_ * (seconds - from_)));
}

double SpeedChartAxis::TimeAtPixel(double xPixels) const {
    return from_ + xPixels / geometry_.clientWidthPixels * span_;
}

TimeView StretchView(double time1, double time2) {
    const double a = std::min(time1, time2);
    const double b = std::max(time1, time2);
    // Times 2 and 6 give span 5, margin 0.5 and the view 1.5 to 6.5. Times 3 and 3.1 get the 0.5 s
    // minimum, giving 2.8 to 3.3.
    double span = (b - a) / kStretchShare;
    if (!(span >= kShortestView)) span = kShortestView;
    const double margin = (span - (b - a)) / 2;
    return {a - margin, b + margin};
}

TimeView ZoomedView(const WorkingState& state, double xPixels, double factor,
                    const SpeedChartGeometry& geometry) {
    const SpeedChartAxis axis(state, geometry);
    const double whole = LastPulseTime(state);
    if (!axis.usable() || !(whole > 0) || !(factor > 0) || !std::isfinite(xPixels)) {
        return state.ChartView;
    }
    // A recording shorter than kShortestView lowers the floor to its own length.
    const double span = std::max(axis.span() * factor, std::min(kShortestView, whole));
    if (span >= whole) return {};
    const double at = axis.TimeAtPixel(std::clamp(xPixels, 0.0, geometry.clientWidthPixels));
    // Keeps the pointer's time at the same pixel. Example: whole 20 s, factor 0.5, pixel 252 of
    // 504 gives at 10 and from 5, so the view is 5 to 15. The clamp then pulls the view inside 0
    // to whole.
    double from = at - (at - axis.from()) * span / axis.span();
    from = std::clamp(from, 0.0, whole - span);
    return {from, from + span};
}

}  // namespace torqvista
