// SPDX-License-Identifier: MIT
// The word forms of numbers and their values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/words.h"

namespace {

TEST(Words, IntegerForms) {
    for (const char* word : {"0", "9", "-1", "+0", "0009", "-12"}) {
        EXPECT_TRUE(text::is_integer_word(word)) << word;
    }
    for (const char* word : {"", "+", "-", "1.0", "1e2", "0x10", "1,5", "--1", "1-", " 1"}) {
        EXPECT_FALSE(text::is_integer_word(word)) << word;
    }
    EXPECT_FALSE(text::is_integer_word(std::string_view("1\0", 2)));
}

TEST(Words, RealForms) {
    for (const char* word :
         {"1", "-1", "+1", "1.", "1.5", ".5", "-.5", "1e5", "1E+5", "1.5e-3", "0009.000", "3.5e38"}) {
        float value = 0.0F;
        EXPECT_TRUE(text::read_real(word, value)) << word;
    }
    for (const char* word : {"", ".", "-", "+.", "e5", ".e5", "1e", "1e+", "inf", "nan", "-inf", "0x1p3", "1,5", "1.5.",
                             "1..5", "1e5.0", "--1", "1f", "١"}) {
        float value = -7.0F;
        EXPECT_FALSE(text::read_real(word, value)) << word;
        EXPECT_EQ(value, -7.0F) << word;
    }
}

std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Words, RealValuesRoundStraightToSinglePrecision) {
    const struct {
        const char* text;
        std::uint32_t bits;
    } cases[] = {
        {"0.1", 0x3dcccccdU},
        {"16777217", 0x4b800000U},  // 16777216
        {"3.5e38", 0x7f800000U},    // +INF
        {"-3.5e38", 0xff800000U},
        {"7.0064923216240854e-46", 0x00000001U},  // the smallest subnormal
        {"1e-50", 0x00000000U},
        {"-1e-50", 0x80000000U},
        // Just above the midpoint of 1 and the next float; through double
        // it would land on the midpoint and round down to 1.
        {"1.0000000596046447753906251", 0x3f800001U},
    };
    for (const auto& c : cases) {
        // A word is taken out of a line, so it ends at a separator.
        const std::string line = std::string(c.text) + "\n";
        float value = 0.0F;
        ASSERT_TRUE(text::read_real(std::string_view(line).substr(0, line.size() - 1), value)) << c.text;
        EXPECT_EQ(bits(value), c.bits) << c.text;
    }
}

}  // namespace
