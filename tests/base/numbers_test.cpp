/*
 * Tests the numeric helpers from base/numbers.h: rounding halves to the even neighbour, reading
 * the leading decimal number of a text, formatting a float to seven significant digits with a
 * chosen decimal separator, and range-checked conversions to 16-bit, byte and 32-bit integers.
 * These conversions must fail rather than wrap. Each test runs a table of inputs against expected
 * results.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torqvista {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {7.5, 8},    {8.5, 8},   {9.5, 10},
                 {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {41.5, 42}, {40.5, 40}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(ReadNumber, TakesTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"40", 40},    {"41.5", 41.5}, {"3,9", 3},    {"3.9", 3.9}, {"abc", 0}, {"", 0},
        {"  12x", 12}, {"-5", -5},     {"+7", 7},     {".5", 0.5},  {"5.", 5},  {".", 0},
        {"-", 0},      {"1e3", 1000},  {"2E-1", 0.2}, {"1e", 1},    {"1e+", 1}, {"0.32", 0.32},
        {"12 34", 12}, {"1.2.3", 1.2}, {"1e-400", 0}, {"x12", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(ReadNumber("1e400")));
    EXPECT_LT(ReadNumber("-1e400"), 0);
}

TEST(FormatSingle, SevenSignificantDigitsWithoutTrailingZeros) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {2.345f, "2.345"},
        {4512.3f, "4512.3"},
        {78.91234f, "78.91234"},
        {124.877f, "124.877"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {100.0f, "100"},
        {0.5f, "0.5"},
        {-1.25f, "-1.25"},
        {1.0f / 3.0f, "0.3333333"},
        {22.00914f, "22.00914"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {9999999.0f, "9999999"},
        {1e20f, "1E+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSingle(c.value), c.text) << c.text;
}

TEST(FormatSingle, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatSingle(2.345f, ','), "2,345");
    EXPECT_EQ(FormatSingle(-0.5f, ','), "-0,5");
    EXPECT_EQ(FormatSingle(12345678.0f, ','), "1,234568E+07");
}

TEST(CheckedConversion, OutOfRangeFailsInsteadOfWrapping) {
    EXPECT_EQ(ToInt16(32767.4), 32767);
    // -32768.5 rounds to the even -32768, which is inside the range, while 32767.5 rounds to
    // 32768, which is outside.
    EXPECT_EQ(ToInt16(-32768.5), -32768);  // half to even stays in range
    EXPECT_FALSE(ToInt16(32767.5));        // rounds to 32768
    EXPECT_FALSE(ToInt16(-32769));
    EXPECT_FALSE(ToInt16(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(ToInt16(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(ToByte(255.4), 255);
    // -0.5 rounds to the even 0, so the byte conversion accepts it.
    EXPECT_EQ(ToByte(-0.5), 0);
    EXPECT_FALSE(ToByte(255.5));
    EXPECT_FALSE(ToByte(-1));
    EXPECT_EQ(ToByte(2.5), 2);
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
    EXPECT_FALSE(ToInt32(2147483648.0));
}

}  // namespace
}  // namespace torqvista
