/*
 * Filters a loop's progress reports by time, passing on the first, the final one and those at
 * least one interval after the last passed.
 */
#include "base/progress.h"

#include <utility>

namespace torqvista {

ProgressThrottle::ProgressThrottle(ProgressCallback target, Clock clock,
                                   std::chrono::steady_clock::duration interval)
    : target_(std::move(target)), clock_(std::move(clock)), interval_(interval) {}

void ProgressThrottle::operator()(std::uint64_t done, std::uint64_t total) {
    if (!target_) return;
    const auto now = clock_();
    // With a 30 ms interval, reports at 0, 10 and 35 ms pass 0 and 35; a report with done >= total
    // always passes.
    if (passedAny_ && done < total && now - lastPassed_ < interval_) return;
    passedAny_ = true;
    lastPassed_ = now;
    target_(done, total);
}

}  // namespace torqvista
