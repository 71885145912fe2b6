#include "output/data_export.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/numbers.h"

namespace torqvista {

std::string FormatDataNumber(float value, char decimalSeparator) {
    std::string text = value < 0.0f ? "" : " ";
    text += FormatSingle(value, decimalSeparator);
    text += ' ';
    return text;
}

std::string BuildDataFileText(const WorkingState& state, char decimalSeparator) {
    std::string text;
    // The last computed point is the last entry of the power arrays; its time and speed are
    // those of curve point j + 2.
    std::size_t count = std::min({state.PowerCurve.size(), state.TorqueCurve.size()});
    const std::size_t curvePoints = std::min(state.CurveTime.size(), state.CurveRpm.size());
    count = std::min(count, curvePoints >= 2 ? curvePoints - 2 : 0);
    for (std::size_t j = 2; j < count; ++j) {
        text += FormatDataNumber(state.CurveTime[j + 2], decimalSeparator);
        text += FormatDataNumber(state.CurveRpm[j + 2], decimalSeparator);
        text += FormatDataNumber(state.PowerCurve[j], decimalSeparator);
        text += FormatDataNumber(state.TorqueCurve[j], decimalSeparator);
        text += "\r\n";
    }
    return text;
}

std::filesystem::path DataFilePath(const std::string& recordingPath) {
    return std::filesystem::path(recordingPath + ".dat");
}

std::optional<std::string> WriteDataFile(const std::filesystem::path& path,
                                         const WorkingState& state, char decimalSeparator) {
    return WriteFileAtomically(path, BuildDataFileText(state, decimalSeparator));
}

}  // namespace torqvista
