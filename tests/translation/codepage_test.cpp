/*
 * Tests Utf8ToCp1250 and Cp1250ToUtf8 for round trips of Czech and Slovak text, agreement with
 * glibc's iconv on every defined byte, and question marks for text the code page cannot hold.
 */
#include "translation/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace torqvista {
namespace {

TEST(Codepage, CzechAndSlovakLettersRoundTrip) {
    const std::string czech = "Otáčky Výkon Moment Čas – ďťňľĺŕô „š“ € ±";
    const std::string bytes = Utf8ToCp1250(czech);
    EXPECT_EQ(bytes.size(), 41u);                           // one byte per character
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xE8);  // č
    EXPECT_EQ(Cp1250ToUtf8(bytes), czech);
}

TEST(Codepage, EveryByteMatchesTheSystemConverter) {
    // glibc's converter is an independent reference for the defined bytes.
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 1; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            // Calling iconv with null buffers resets its state before the next byte; bytes that
            // are skipped here are checked only by the round-trip test.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;  // undefined in the code page
        }
        EXPECT_EQ(Cp1250ToUtf8(std::string(1, in[0])), std::string(out, outp)) << b;
    }
    iconv_close(cd);
}

TEST(Codepage, AnyByteStringSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // All 256 byte values, including the ones the code page leaves undefined, must come back
    // unchanged after decoding and re-encoding.
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
}

TEST(Codepage, UnmappableAndMalformedInputBecomesQuestionMarks) {
    // Each character that cannot be mapped, and each byte that is rejected, becomes one "?".
    EXPECT_EQ(Utf8ToCp1250("日本"), "??");
    EXPECT_EQ(Utf8ToCp1250("a\xC3"), "a?");       // cut-off sequence
    EXPECT_EQ(Utf8ToCp1250("\x80z"), "?z");       // stray continuation byte
    EXPECT_EQ(Utf8ToCp1250("\xE2\x82x"), "??x");  // broken three-byte sequence
}

}  // namespace
}  // namespace torqvista
