#include "power/result_rows.h"

#include <algorithm>

namespace torqvista {

std::vector<ResultRow> ResultRows(const WorkingState& state) {
    // The first two computed points are not listed; a computed point j lies at curve point j + 2,
    // so the curve arrays bound the list as well as the power arrays do.
    std::size_t count = std::min(state.PowerCurve.size(), state.TorqueCurve.size());
    const std::size_t curvePoints = std::min(state.CurveTime.size(), state.CurveRpm.size());
    count = std::min(count, curvePoints >= 2 ? curvePoints - 2 : 0);
    std::vector<ResultRow> rows;
    if (count > 2) rows.reserve(count - 2);
    for (std::size_t j = 2; j < count; ++j) {
        rows.push_back({j, state.CurveTime[j + 2], state.CurveRpm[j + 2], state.PowerCurve[j],
                        state.TorqueCurve[j]});
    }
    return rows;
}

}  // namespace torqvista
