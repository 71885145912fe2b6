#pragma once
// The trimmed mean of a window of speeds: the window is sorted ascending and the middle part is
// averaged. The index rule (0.3 of the last index trimmed at each end, indices rounded half to
// even, so some are counted twice) is part of the measured figures and must not be "improved".

#include <cstddef>
#include <span>
#include <vector>

namespace torqvista {

// Sorts the window ascending in place by repeated exchange passes.
void SortWindow(std::vector<float>& window);

// Sorts the window (SortWindow) and returns the single-precision mean of its middle part.
// The window must not be empty.
float TrimmedMean(std::vector<float>& window);

// The same mean taken from a window that is already sorted ascending: the fast path of callers
// that keep a sorted window themselves. Gives bit-for-bit the result of TrimmedMean.
float TrimmedMeanOfSorted(std::span<const float> sorted);

// The indices that the mean sums for a window whose last index is lastIndex, in summing order.
std::vector<std::size_t> TrimmedMeanIndices(std::size_t lastIndex);

}  // namespace torqvista
