#pragma once
// Progress reporting for long loops over recordings. The core calls the callback every few
// thousand items with the work done so far and the whole; the window moves its bar from it. A
// command is abandoned by throwing from the callback: the loops hold nothing that their
// destructors do not release, and the writers leave the old file in place.

#include <chrono>
#include <cstdint>
#include <functional>

namespace torqvista {

using ProgressCallback = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Passes a loop's reports on to `target` no more often than a bar can usefully repaint: the
// first report, then the next one at least `interval` after the last passed one, and always the
// final one (done == total), so the bar ends full. The clock is a parameter so that a test can
// drive it.
class ProgressThrottle {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{30};

    explicit ProgressThrottle(ProgressCallback target, Clock clock = std::chrono::steady_clock::now,
                              std::chrono::steady_clock::duration interval = kInterval);

    void operator()(std::uint64_t done, std::uint64_t total);

  private:
    ProgressCallback target_;
    Clock clock_;
    std::chrono::steady_clock::duration interval_;
    bool passedAny_ = false;
    std::chrono::steady_clock::time_point lastPassed_{};
};

}  // namespace torqvista
