// The automatic stretch on a long pulse series holds a small part of the series' size on the heap
// besides it. A program of its own: it counts every allocation through the replaceable global
// allocation functions.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "analysis/auto_stretch.h"

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> most{0};

void* Take(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t now = held += malloc_usable_size(p);
    for (std::size_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    return p;
}

void Give(void* p) noexcept {
    if (p == nullptr) return;
    held -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace torqvista {
namespace {

// A DIG file's worth of driving (a million pulses, ten hours): every 20 s, 15 s of idling at
// 1000 rpm, a run from 2000 to 6000 rpm in 3 s and a fall in 2 s, two pulses a revolution.
WorkingState LongSeries() {
    WorkingState state;
    state.PulseTime = {0};
    state.PulseRpm = {0};
    state.PulseValid = {false};
    state.PulseSample = {0};
    double t = 0;
    while (state.PulseTime.size() < 1000000) {
        const double phase = std::fmod(t, 20.0);
        const double rpm = phase < 15   ? 1000 + 20 * std::sin(7 * t)
                           : phase < 18 ? 2000 + 4000 * (phase - 15) / 3
                                        : 6000 - 2000 * (phase - 18);
        t += 30 / rpm;
        state.PulseTime.push_back(static_cast<float>(t));
        state.PulseRpm.push_back(static_cast<float>(rpm));
        state.PulseValid.push_back(true);
        state.PulseSample.push_back(0);
    }
    state.PulseCount = static_cast<float>(state.PulseTime.size());
    state.LastPulse = state.PulseCount - 1;
    return state;
}

TEST(AutoStretchMemory, HoldsASmallPartOfTheSeries) {
    const WorkingState state = LongSeries();
    const std::size_t series =
        state.PulseTime.size() * 3 * sizeof(float) + state.PulseValid.size() / 8;
    const std::size_t before = held;
    most = before;
    const FullThrottleRuns found = FindFullThrottleRuns(state);
    const std::size_t extra = most - before;
    // Every run of the series is found, and the work beside the series stays within a tenth of
    // its size (a whole copy of the pulses and a fitted course took nearly four times its size).
    const auto whole = static_cast<std::size_t>((state.PulseTime.back() - 18) / 20) + 1;
    EXPECT_GE(found.runs.size(), whole);
    EXPECT_LE(found.runs.size(), whole + 1);
    EXPECT_LT(extra, series / 10) << extra << " bytes beside a series of " << series;
}

}  // namespace
}  // namespace torqvista
