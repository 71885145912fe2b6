/*
 * Produces the grid's record text from the shared result rows, and the header translator for its
 * PaintHeader event.
 */
#include "power/results_table.h"

#include "base/numbers.h"
#include "power/result_rows.h"

namespace torqvista {

std::string BuildResultsRecordText(const WorkingState& state, char decimalSeparator) {
    std::string text = kResultsHeader;
    for (const ResultRow& row : ResultRows(state)) {
        // The column order matches kResultsHeader: time, speed, power, torque.
        for (const float value : {row.time, row.rpm, row.power, row.torque}) {
            text += FormatSingle(value, decimalSeparator);
            text += ';';
        }
        text += "\r\n";
    }
    return text;
}

std::function<void(std::uint32_t& Color, std::int16_t& y, std::int16_t& x, std::string& Value,
                   std::string& Name)>
ResultsHeaderTranslator(Trans& trans) {
    // Captures trans by reference, so the lambda holds no copy of it.
    return [&trans](std::uint32_t&, std::int16_t&, std::int16_t&, std::string& Value,
                    std::string&) { Value = TranslateText(trans, Value); };
}

}  // namespace torqvista
