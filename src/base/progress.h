#pragma once
// Progress reporting for long loops over recordings. The core calls the callback at most every
// few thousand items; the GUI repaints its bar and lets pending events run from it. Returning
// false asks the loop to stop early (callers that cannot stop ignore it).

#include <cstdint>
#include <functional>

namespace torqvista {

using ProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace torqvista
