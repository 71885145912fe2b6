/*
 * Checks the trimmed mean used against outliers. For each last index of a window it checks the
 * fixed list of sorted positions that are averaged. It checks that the window is sorted in place
 * before those entries are summed in single precision. It also checks that the variant for an
 * already sorted window returns the same value.
 */
#include "analysis/trimmed_mean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace torqvista {
namespace {

TEST(TrimmedMeanTest, IndexSetsForTheOutlierWindowSizes) {
    struct Case {
        std::size_t last;
        std::vector<std::size_t> indices;
    };
    // Indices may repeat, and a repeated entry counts twice: last index 15 takes positions 4, 6,
    // 6, 8, 8, 10, 10.
    const std::vector<Case> cases = {
        {12, {4, 5, 6, 7, 8}},
        {13, {4, 5, 6, 7, 8, 9}},
        {14, {4, 5, 6, 7, 8, 9}},
        {15, {4, 6, 6, 8, 8, 10, 10}},
        {16, {5, 6, 7, 8, 9, 10, 11}},
        {17, {5, 6, 7, 8, 9, 10, 11}},
        {18, {5, 6, 7, 8, 9, 10, 11, 12}},
        {19, {6, 7, 8, 9, 10, 11, 12, 13}},
        {20, {6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {21, {6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {22, {7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {23, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {24, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {0, {0}},
        {1, {0}},
        {2, {1}},
        {5, {2, 2, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimmedMeanIndices(c.last), c.indices) << "last index " << c.last;
    }
}

TEST(TrimmedMeanTest, SortsTheWindowInPlaceAndAveragesTheMiddle) {
    // Sorted, the window is 1 2 3 5 7 9, so positions 2, 2 and 4 give 3, 3 and 7.
    std::vector<float> window = {9, 1, 5, 3, 7, 2};  // U = 5: indices 2, 2, 4 of 1 2 3 5 7 9
    EXPECT_FLOAT_EQ(TrimmedMean(window), (3.0f + 3.0f + 7.0f) / 3.0f);
    EXPECT_EQ(window, (std::vector<float>{1, 2, 3, 5, 7, 9}));

    std::vector<float> single = {42};
    EXPECT_EQ(TrimmedMean(single), 42.0f);
    std::vector<float> two = {8, 4};
    EXPECT_EQ(TrimmedMean(two), 4.0f);
    std::vector<float> three = {8, 4, 6};
    EXPECT_EQ(TrimmedMean(three), 6.0f);
}

TEST(TrimmedMeanTest, SumIsSinglePrecisionInSummingOrder) {
    // 1e8 absorbs the small values in single precision; a double sum would not.
    std::vector<float> window(13, 1.0f);
    for (int i = 6; i < 13; ++i) window[static_cast<std::size_t>(i)] = 1e8f;
    window[4] = 3.0f;  // sorted: 1 x5, 3, 1e8 x7; indices 4..8 -> 1, 3, 1e8, 1e8, 1e8
    // The expected value is summed in float in the same order, so 1e8 swallows the small parts
    // exactly as the code's sum does.
    float expected = 0.0f;
    for (float v : {1.0f, 3.0f, 1e8f, 1e8f, 1e8f}) expected = expected + v;
    EXPECT_EQ(TrimmedMean(window), expected / 5.0f);
}

TEST(TrimmedMeanTest, SortedFastPathMatchesTheExchangeSort) {
    // The fixed seed 7 gives the same windows on every run, across sizes 1 to 49.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> speed(0.0f, 8000.0f);
    for (std::size_t size = 1; size <= 49; ++size) {
        std::vector<float> window(size);
        for (auto& v : window) v = speed(random);
        std::vector<float> sorted = window;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(TrimmedMeanOfSorted(sorted), TrimmedMean(window)) << size;
    }
}

}  // namespace
}  // namespace torqvista
