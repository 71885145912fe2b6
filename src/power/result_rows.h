#pragma once
// The computed points that the results table, the data file and the report list: every computed
// point from the third to the last, each with the time and engine speed of the curve point it was
// computed at. One list, so that the table and the files always hold the same rows.

#include <cstddef>
#include <vector>

#include "base/working_state.h"

namespace torqvista {

struct ResultRow {
    std::size_t point = 0;  // index j of the computed point
    float time = 0;         // CurveTime[j + 2], seconds
    float rpm = 0;          // CurveRpm[j + 2]
    float power = 0;        // PowerCurve[j], the unit of the last computation
    float torque = 0;       // TorqueCurve[j], Nm
};

// Rows for j = 2 .. the last computed point (the last entry of the power arrays, also after a
// computation that stopped early). Empty when fewer than three points were computed.
std::vector<ResultRow> ResultRows(const WorkingState& state);

}  // namespace torqvista
