/*
 * Checks shortestDecimal and parseDecimal against std::to_chars and std::from_chars, which give
 * the expected answers at run time instead of a table written by hand. Writing is compared as
 * text, over chosen edge values, random bit patterns and numbers of the kind people type. Parsing
 * is compared by error code and, where the library succeeds, by the characters used and the exact
 * bits of the value.
 */
#include "device/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace trainer {
namespace {

// The native library's own answers are the judge: the portable code must agree with them.
std::string standardShortest(float value) {
    // to_chars adds no terminating zero, so the string is built up to result.ptr. 64 characters
    // are far more than the shortest form of any float needs.
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TEST(DecimalTextTest, ShortestTextMatchesTheStandardLibrary) {
    // Besides zeros, infinities and the limits of the type, the list holds values near the switch
    // between plain and exponent form. The library takes the shorter text: 100000 becomes 1e+05,
    // while 1234567 stays as it is.
    const std::vector<float> cases{0.0f,
                                   -0.0f,
                                   1,
                                   6,
                                   -2,
                                   2.5f,
                                   0.1f,
                                   0.3f,
                                   1.0f / 3,
                                   12,
                                   1234567,
                                   123456792,
                                   1e10f,
                                   1e-10f,
                                   1.5e-7f,
                                   1e7f,
                                   1e16f,
                                   12345678.0f,
                                   100000.0f,
                                   1000000.0f,
                                   0.0001f,
                                   1e-5f,
                                   3.4e38f,
                                   1e-45f,
                                   std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::min(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity()};
    for (float value : cases) {
        EXPECT_EQ(shortestDecimal(value), standardShortest(value)) << value;
    }
}

TEST(DecimalTextTest, ShortestTextMatchesOverManyFloats) {
    // The fixed seed gives the same floats on every run, so a mismatch can be reproduced.
    std::mt19937 random(20240613);
    std::uniform_int_distribution<std::uint32_t> bits;
    int mismatches = 0;
    // Stops after ten mismatches, so that a general fault does not flood the report.
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        // Even bits rather than even values: this reaches tiny, huge, subnormal and infinite
        // floats alike.
        float value = std::bit_cast<float>(bits(random));
        // True for NaN alone, about one pattern in 256; NaN has no decimal value to compare.
        if (value != value) {
            continue;
        }
        std::string mine = shortestDecimal(value);
        std::string theirs = standardShortest(value);
        if (mine != theirs) {
            ++mismatches;
            // The bits are printed because the decimal text is the very thing in doubt.
            ADD_FAILURE() << std::bit_cast<std::uint32_t>(value) << ": " << mine << " vs "
                          << theirs;
        }
    }
    // Numbers a person types: a few digits either side of the point.
    for (int n = -20000; n <= 20000; ++n) {
        // With 0.001 the numbers run from -20 to 20 in thousandths, with 1000 up to 20 million in
        // size.
        for (float scale : {1.0f, 0.1f, 0.01f, 0.001f, 1000.0f}) {
            float value = static_cast<float>(n) * scale;
            ASSERT_EQ(shortestDecimal(value), standardShortest(value)) << n << " * " << scale;
        }
    }
}

TEST(DecimalTextTest, ParsingMatchesTheStandardLibrary) {
    // Many of these are valid only in part. In "1e+" the exponent has no digits, so one character
    // is used and the value is 1; "1.5e-7x" uses six. Others have no digits at all, or lie beyond
    // or at the edge of what a double holds.
    const std::vector<std::string> cases{"0",
                                         "6",
                                         "-2",
                                         "2.5",
                                         ".5",
                                         "5.",
                                         "-.5",
                                         "1e3",
                                         "1E3",
                                         "1e+3",
                                         "1e-3",
                                         "1e",
                                         "1e+",
                                         "1.5e-7x",
                                         "12abc",
                                         "",
                                         "-",
                                         ".",
                                         "-.",
                                         "e5",
                                         "1e400",
                                         "1e-400",
                                         "-1e400",
                                         "4e-320",
                                         "123456789012345678901234567890",
                                         "0.000000000000000000000000000000000000000000001",
                                         "1.7976931348623157e308",
                                         "2.2250738585072014e-308",
                                         "00012.5000"};
    for (const std::string& text : cases) {
        double expected = -12345;
        auto standard = std::from_chars(text.data(), text.data() + text.size(), expected);
        DecimalParse mine = parseDecimal(text);
        EXPECT_EQ(mine.error, standard.ec) << '[' << text << ']';
        // After an error only the error codes are compared; from_chars then leaves expected at its
        // starting value.
        if (standard.ec == std::errc{}) {
            EXPECT_EQ(mine.used, static_cast<std::size_t>(standard.ptr - text.data()))
                << '[' << text << ']';
            // Comparing bits catches a last digit rounded the other way and a lost sign of zero,
            // which == on doubles would let pass.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(mine.value),
                      std::bit_cast<std::uint64_t>(expected))
                << '[' << text << ']';
        }
    }
}

} // namespace
} // namespace trainer
