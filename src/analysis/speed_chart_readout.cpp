/*
 * Builds the pointer readout for the speed chart. The pointer's pixel column is mapped to a time
 * on the current view. While a stretch curve exists, the engine speed is interpolated from
 * CurveTime and CurveRpm at that time. The lines and the column then go to PlaceReadout for
 * placement.
 */
#include "analysis/speed_chart_readout.h"

#include <algorithm>
#include <cmath>

#include "analysis/speed_chart_axis.h"
#include "base/colors.h"

namespace torqvista {
namespace {

constexpr std::uint32_t kTextColor = Rgb(0, 0, 0);
constexpr std::uint32_t kCurveTextColor = Rgb(0, 0, 192);

}  // namespace

std::optional<PointerReadout> PlanSpeedReadout(const WorkingState& state, double xPixels,
                                               int clientWidth, int clientHeight,
                                               char decimalSeparator, Trans& trans,
                                               const TextMeasure& measure,
                                               const SpeedChartGeometry& geometry) {
    if (!state.ChartsReady) return std::nullopt;
    const SpeedChartAxis axis(state, geometry);
    if (!axis.usable()) return std::nullopt;
    // Written as a negated range test so that a NaN x also fails.
    if (!(xPixels >= 0 && xPixels < clientWidth)) return std::nullopt;
    // The time read is that of the column's left edge: an x of 252.7 reads the time of pixel 252.
    const int column = static_cast<int>(std::floor(xPixels));
    const double time = axis.TimeAtPixel(column);

    std::vector<ReadoutLine> lines{
        {TranslateText(trans, "Čas") + ": " + FixedText(time, 2, decimalSeparator) + " s",
         kTextColor}};
    // The curve's points, 0 to CurveLast; none before a stretch was sampled.
    const std::size_t held = std::min(state.CurveTime.size(), state.CurveRpm.size());
    // CurveLast is a float. It must be at least 1 and leave both arrays long enough: CurveLast 100
    // with 101 entries held gives 101 points, and anything else gives none.
    const std::size_t count = state.CurveLast >= 1 && state.CurveLast < static_cast<float>(held)
                                  ? static_cast<std::size_t>(state.CurveLast) + 1
                                  : 0;
    if (count > 0) {
        const std::vector<float> times(state.CurveTime.begin(),
                                       state.CurveTime.begin() + static_cast<long>(count));
        const std::vector<float> rpm(state.CurveRpm.begin(),
                                     state.CurveRpm.begin() + static_cast<long>(count));
        // There is no speed line when InterpolateAt finds no value at this time.
        if (const auto speed = InterpolateAt(times, rpm, time)) {
            lines.push_back(
                {TranslateText(trans, "Otáčky") + ": " + FixedText(*speed, 0, decimalSeparator),
                 kCurveTextColor});
        }
    }
    const ReadoutArea area{clientWidth, clientHeight, 2, 2};
    return PlaceReadout(column, std::move(lines), measure, area, {state.CurvePoints});
}

}  // namespace torqvista
