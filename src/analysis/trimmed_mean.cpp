/*
 * Averages the middle of an ascending window of speeds. TrimmedMeanIndices decides which sorted
 * positions are summed, and CachedIndices keeps those lists for last indices 0 to 64.
 * MeanOfIndices adds the values in list order in single precision. TrimmedMean sorts first, while
 * TrimmedMeanOfSorted skips the sort, and both end in the same summing loop.
 */
#include "analysis/trimmed_mean.h"

#include <array>

#include "base/numbers.h"

namespace torqvista {

namespace {

// Index lists for the window sizes the callers use (up to 49 values), built once.
constexpr std::size_t kCachedLastIndex = 64;

const std::vector<std::size_t>& CachedIndices(std::size_t lastIndex) {
    static const std::array<std::vector<std::size_t>, kCachedLastIndex + 1> cache = [] {
        std::array<std::vector<std::size_t>, kCachedLastIndex + 1> lists;
        for (std::size_t u = 0; u <= kCachedLastIndex; ++u) lists[u] = TrimmedMeanIndices(u);
        return lists;
    }();
    return cache[lastIndex];
}

float MeanOfIndices(const float* sorted, const std::vector<std::size_t>& indices) {
    float sum = 0.0f;
    // Summed in list order in a float, so the cached and freshly built lists give bit-identical
    // results.
    for (std::size_t k : indices) sum = sum + sorted[k];
    return sum / static_cast<float>(indices.size());
}

}  // namespace

std::vector<std::size_t> TrimmedMeanIndices(std::size_t lastIndex) {
    std::vector<std::size_t> indices;
    const double u = static_cast<double>(lastIndex);
    const double lo = 0.3 * u;
    const double hi = u - lo;
    // For lastIndex 5, lo is 1.5 and hi is 3.5, so k runs 1.5, 2.5, 3.5 and rounds half to even to
    // 2, 2, 4. Index 2 is counted twice and index 3 not at all. For lastIndex 0 the list is just
    // index 0.
    for (double k = lo; k <= hi; k = k + 1.0) {
        indices.push_back(static_cast<std::size_t>(RoundHalfEven(k)));
    }
    return indices;
}

void SortWindow(std::vector<float>& window) {
    if (window.size() < 2) return;
    bool exchanged = true;
    // Passes repeat until one makes no exchange, so a window that is already sorted costs one
    // pass.
    while (exchanged) {
        exchanged = false;
        for (std::size_t i = 0; i + 1 < window.size(); ++i) {
            if (window[i] > window[i + 1]) {
                std::swap(window[i], window[i + 1]);
                exchanged = true;
            }
        }
    }
}

float TrimmedMean(std::vector<float>& window) {
    SortWindow(window);
    return TrimmedMeanOfSorted(window);
}

float TrimmedMeanOfSorted(std::span<const float> sorted) {
    const std::size_t last = sorted.size() - 1;
    if (last <= kCachedLastIndex) return MeanOfIndices(sorted.data(), CachedIndices(last));
    return MeanOfIndices(sorted.data(), TrimmedMeanIndices(last));
}

}  // namespace torqvista
