// SPDX-License-Identifier: MIT
// The "%g" texts where rounding and the choice of form are hardest; make
// verify-format compares every other float.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "console/numbers.h"

namespace {

std::string g(float v) {
    char buffer[console::kNumberText];
    return std::string(console::format_g(v, buffer));
}

float from_bits(std::uint32_t bits) {
    float v = 0.0F;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(FormatG, SixSignificantDigitsAndTheConsoleSpecials) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0F, "1"},
        {0.5F, "0.5"},
        {1000000.0F, "1e+06"},
        {0.0001F, "0.0001"},
        {0.00001F, "1e-05"},
        {123456789.0F, "1.23457e+08"},
        {123456.0F, "123456"},
        {-2.5F, "-2.5"},
        {1.0F / 3.0F, "0.333333"},
        {0.0F, "0"},
        {-0.0F, "0"},
        {std::numeric_limits<float>::infinity(), "+INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "+NAN"},
        {-std::numeric_limits<float>::quiet_NaN(), "-NAN"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {-std::numeric_limits<float>::max(), "-3.40282e+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g(c.value), c.text) << c.text;
    }
}

TEST(FormatG, RoundsTheExactValueHalfToEven) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        // Exact ties after the sixth digit go to the even digit.
        {131072.5F, "131072"},
        {131073.5F, "131074"},
        {1234.125F, "1234.12"},
        {1234.375F, "1234.38"},
        {123456.5F, "123456"},
        {-123457.5F, "-123458"},
        // Near a tie the exact binary value decides: 0.3F is 0.300000011...
        {0.3F, "0.3"},
        {1.0F / 3.0F, "0.333333"},
        {-2.0F / 3.0F, "-0.666667"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g(c.value), c.text) << c.text;
    }
}

TEST(FormatG, ACarryIntoASeventhDigitMovesTheExponentAndMayChangeTheForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {999999.5F, "1e+06"},  // a tie, rounded up to even
        {-999999.5F, "-1e+06"},
        {999998.5F, "999998"},
        {999999.0F, "999999"},
        {1000000.0F, "1e+06"},
        {99999.953125F, "100000"},
        {0.0001F, "0.0001"},  // 9.99999997e-05: rounds up into the fixed form
        {9.99999e-05F, "9.99999e-05"},
        {0.00099999993F, "0.001"},
        {1e-05F, "1e-05"},  // 9.99999997e-06
        {100000.0F, "100000"},
        {0.00012345678F, "0.000123457"},
        {16777216.0F, "1.67772e+07"},
        {1e38F, "1e+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g(c.value), c.text) << c.text;
    }
}

TEST(FormatG, TheEndsOfTheRange) {
    const struct {
        std::uint32_t bits;
        const char* text;
    } cases[] = {
        {0x7F7FFFFFU, "3.40282e+38"},   // the largest float
        {0xFF7FFFFFU, "-3.40282e+38"},  // and its negative
        {0x00800000U, "1.17549e-38"},   // the smallest normal
        {0x007FFFFFU, "1.17549e-38"},   // the largest subnormal
        {0x00000001U, "1.4013e-45"},    // the smallest subnormal
        {0x80000002U, "-2.8026e-45"},  {0x80000000U, "0"},    {0x7F800000U, "+INF"},
        {0xFF800000U, "-INF"},         {0x7FC00000U, "+NAN"}, {0xFFC00001U, "-NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g(from_bits(c.bits)), c.text) << c.text;
    }
}

}  // namespace
