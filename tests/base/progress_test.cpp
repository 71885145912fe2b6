#include "base/progress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace torqvista {
namespace {

using namespace std::chrono_literals;

TEST(ProgressThrottleTest, PassesTheFirstOnePerIntervalAndTheLast) {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> passed;
    ProgressCallback progress = ProgressThrottle(
        [&](std::uint64_t done, std::uint64_t total) { passed.emplace_back(done, total); },
        [&] { return now; });
    // Reports every 10 ms: the first passes, then one each 30 ms after the last passed one.
    for (std::uint64_t done = 0; done < 100; done += 10) {
        progress(done, 100);
        now += 10ms;
    }
    // The final report passes however soon it follows.
    progress(100, 100);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {0, 100}, {30, 100}, {60, 100}, {90, 100}, {100, 100}};
    EXPECT_EQ(passed, expected);
}

TEST(ProgressThrottleTest, SlowReportsAllPassAndAnEmptyTargetIsNoCall) {
    std::chrono::steady_clock::time_point now{};
    int calls = 0;
    ProgressCallback progress =
        ProgressThrottle([&](std::uint64_t, std::uint64_t) { ++calls; }, [&] { return now; });
    for (int i = 0; i < 5; ++i) {
        progress(static_cast<std::uint64_t>(i), 10);
        now += ProgressThrottle::kInterval;
    }
    EXPECT_EQ(calls, 5);
    ProgressCallback silent = ProgressThrottle({}, [&] { return now; });
    silent(1, 2);  // nothing to call: no crash
}

}  // namespace
}  // namespace torqvista
