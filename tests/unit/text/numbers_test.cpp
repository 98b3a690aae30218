// SPDX-License-Identifier: MIT
// The "%g" texts where rounding and the choice of form are hardest; make
// verify-format compares every other float.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "text/numbers.h"

namespace {

std::string g(float v) {
    char buffer[text::kNumberText];
    return std::string(text::format_g(v, buffer));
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
        // Beyond a million, where the digits are a quotient of integers.
        {1234565.0F, "1.23456e+06"},
        {1234575.0F, "1.23458e+06"},
        {12345650.0F, "1.23456e+07"},
        {-12345750.0F, "-1.23458e+07"},
        // Floats never fall on a tie beyond 10^8 or below 10^-12; these lie
        // within 10^-5 of one, a hair below with an odd sixth digit or a
        // hair above with an even one. The digits come from 64-bit
        // quotients (10^18), 128-bit quotients (10^24, and 10^38 with a
        // divisor past 64 bits) and 128-bit products (10^-13, 10^-22 with
        // 5^27 split off, and a subnormal).
        {8.37119499999117312e+18F, "8.37119e+18"},
        {2.17950500001362739e+18F, "2.17951e+18"},
        {5.83249499998999985e+24F, "5.83249e+24"},
        {-7.50522500000689907e+24F, "-7.50523e+24"},
        {1.45235499999713181e+38F, "1.45235e+38"},
        {3.25896500002079614e+38F, "3.25897e+38"},
        {1.25225499999874479e-13F, "1.25225e-13"},
        {2.99154500000078927e-13F, "2.99155e-13"},
        {-1.78975499999094805e-22F, "-1.78975e-22"},
        {1.63394500000795622e-22F, "1.63395e-22"},
        {8.52457499996573268e-40F, "8.52457e-40"},
        {3.91640500003357174e-40F, "3.91641e-40"},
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
        {9999995.0F, "1e+07"},  // a tie beyond a million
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
        // The ends of the values whose digits are one 64-bit quotient
        // (10^6 up to 10^24), and past them, where that dividend would not
        // fit in 64 bits.
        {0x4B18967FU, "1e+07"},  // 9999999
        {0x6753C21BU, "1e+24"},  // 9.99999942e+23, carried into a seventh digit
        {0x6904594DU, "9.99999e+24"},
        {0x69045951U, "1e+25"},  // 9.99999956e+24
        {0x69045952U, "1e+25"},  // 10^25 up
        {0x80000002U, "-2.8026e-45"},
        {0x80000000U, "0"},
        {0x7F800000U, "+INF"},
        {0xFF800000U, "-INF"},
        {0x7FC00000U, "+NAN"},
        {0xFFC00001U, "-NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g(from_bits(c.bits)), c.text) << c.text;
    }
}

}  // namespace
