#pragma once
// The program's version, set once in the build (the project's version) and passed to the code.

#include "power/power_chart.h"

namespace torqvista {

inline constexpr ProgramVersion kProgramVersion{TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR,
                                                TORQVISTA_VERSION_PATCH};

}  // namespace torqvista
