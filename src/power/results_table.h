#pragma once
// The results grid CoolGrid11 of the main window: its column layout, its record texts and the
// translation of its column captions.

#include <cstdint>
#include <functional>
#include <string>

#include "base/working_state.h"
#include "translation/trans.h"

namespace torqvista {

// Four columns Čas, Otáčky, Výkon, Moment of 75 pixels.
inline constexpr const char* kResultsInitString =
    "cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^";
// The header line of every record text.
inline constexpr const char* kResultsHeader = "cas;otacky;vykon;kroutak;\r\n";
// The header and one empty record: the grid's text until the first computation.
inline constexpr const char* kEmptyResultsRecordText = "cas;otacky;vykon;kroutak;\r\n;;;;\r\n";

// The header and one line per listed computed point (power/result_rows.h): time, engine speed,
// power and torque, each in the general text form of a single with the given decimal separator
// and followed by ";", the line ended by CR LF. Only the header when nothing was computed.
std::string BuildResultsRecordText(const WorkingState& state, char decimalSeparator);

// The grid's PaintHeader handler: the caption Value becomes its translation; colour, position
// and field name stay as they are. `trans` must outlive the grid.
std::function<void(std::uint32_t& Color, std::int16_t& y, std::int16_t& x, std::string& Value,
                   std::string& Name)>
ResultsHeaderTranslator(Trans& trans);

}  // namespace torqvista
