// SPDX-License-Identifier: MIT
// The reader's words, numbers and keys over the bytes of a pipe, and the
// numbers it reads against the C library's reading of the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "number_oracle.h"

namespace {

using console::Console;
using console::Scanned;

std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Scanf, NumbersShareALineAndEmptyLinesAreSkipped) {
    Console con = console::in_memory("1 2.5\t-3\n\n  4\n5");
    int n = 0;
    float v = 0.0F;
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(n, 1);
    for (const float expected : {2.5F, -3.0F, 4.0F, 5.0F}) {
        ASSERT_EQ(console::scanf(con, v), Scanned::number);
        EXPECT_EQ(v, expected);
    }
    EXPECT_EQ(console::scanf(con, v), Scanned::end);
    EXPECT_EQ(console::scanf(con, n), Scanned::end);
}

TEST(Scanf, LeavesTheTargetAloneOnABadWord) {
    Console con = console::in_memory("x1 7\n8\n");
    float v = 42.0F;
    EXPECT_EQ(console::scanf(con, v), Scanned::not_a_number);
    EXPECT_EQ(v, 42.0F);
    console::drop_line(con);
    ASSERT_EQ(console::scanf(con, v), Scanned::number);
    EXPECT_EQ(v, 8.0F);
}

TEST(Getche, TakesTheByteAfterTheBufferedLineAndLeavesTheLine) {
    Console con = console::in_memory("1 2\nc3\n");
    int n = 0;
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(console::getche(con), 'c');
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(console::output(con), "c");
}

TEST(Getche, EchoesOnlyPrintableKeysAndEnds) {
    Console con = console::in_memory("\n\x1b\x61");
    EXPECT_EQ(console::getche(con), '\n');
    EXPECT_EQ(console::getche(con), '\x1b');
    EXPECT_EQ(console::getche(con), 'a');
    EXPECT_EQ(console::getche(con), std::nullopt);
    EXPECT_EQ(console::output(con), "a");
}

TEST(NextWord, TakesAVeryLongLineWhole) {
    std::string input(1 << 20, '7');
    input += " 8";
    Console con = console::in_memory(input);
    const auto word = console::next_word(con);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->size(), std::size_t{1} << 20);
    EXPECT_EQ(console::next_word(con), std::string_view("8"));
}

TEST(NextWord, AWordOfTheLongestSizeIsANumberAndOneByteMoreIsNot) {
    // In a pipe whose bytes are all at hand, and in a line edited at a
    // terminal. Leading zeros, then 7: the value shows all of it was read.
    for (const bool at_terminal : {false, true}) {
        for (const std::size_t size : {console::kLongestWord, console::kLongestWord + 1}) {
            SCOPED_TRACE(std::string(at_terminal ? "terminal, " : "pipe, ") + std::to_string(size));
            const std::string keys = std::string(size - 1, '0') + "7 2\n3\n";
            Console con = console::in_memory(keys, at_terminal);
            float v = 0.0F;
            if (size > console::kLongestWord) {
                EXPECT_EQ(console::scanf(con, v), Scanned::not_a_number);
                console::drop_line(con);
            } else {
                ASSERT_EQ(console::scanf(con, v), Scanned::number);
                EXPECT_EQ(v, 7.0F);
            }
            ASSERT_EQ(console::scanf(con, v), Scanned::number);
            EXPECT_EQ(v, size > console::kLongestWord ? 3.0F : 2.0F);
        }
    }
}

// How the reader and the C library disagree on `word`; empty when they agree.
std::string disagreement(const std::string& word) {
    const std::string line = word + "\n";
    std::string found;
    Console real_con = console::in_memory(line);
    float real = 0.0F;
    const bool real_read = console::scanf(real_con, real) == Scanned::number;
    const bool real_form = oracle::strtof_takes_whole(word);
    if (real_read != real_form) {
        found += real_form ? " not read as a real;" : " read as a real;";
    } else if (real_form && bits(real) != bits(oracle::strtof_value(word))) {
        char text[64];
        (void)std::snprintf(text, sizeof text, " %a, strtof %a;", static_cast<double>(real),
                            static_cast<double>(oracle::strtof_value(word)));
        found += text;
    }
    Console integer_con = console::in_memory(line);
    int integer = 0;
    const bool integer_read = console::scanf(integer_con, integer) == Scanned::number;
    const bool integer_form = oracle::strtol_takes_whole(word);
    if (integer_read != integer_form || text::is_integer_word(word) != integer_form) {
        found += integer_form ? " not read as an integer;" : " read as an integer;";
    } else if (integer_form && integer != oracle::strtol_value(word)) {
        found += " " + std::to_string(integer) + ", strtol " + std::to_string(oracle::strtol_value(word)) + ";";
    }
    return found;
}

void expect_agreement(const std::vector<std::string>& words) {
    int reported = 0;
    for (const std::string& word : words) {
        const std::string found = disagreement(word);
        if (!found.empty() && reported++ < 10) {
            ADD_FAILURE() << "\"" << word.substr(0, 120) << "\" (" << word.size() << " bytes):" << found;
        }
    }
    EXPECT_EQ(reported, 0);
}

TEST(NumberWords, HardWordsReadAsTheCLibraryReadsThem) {
    // clang-format off
    expect_agreement({
        // Subnormals and the edges of the range.
        "7.0064923216240854e-46", "7.0064923216240843e-46", "1e-46", "1.4e-45", "1.1754942e-38",
        "1.17549435e-38", "3.4028235e38", "3.40282357e38", "3.4028236e38", "3.40282347e+38",
        "-3.40282357e38", "1e999999999", "1e-999999999", "-1e999999999", "1e99999999999999999999999",
        "1e-99999999999999999999999",
        // Leading zeros, signs, bare points.
        "0000000000000000000000000000000000000001.5", "00.000e0000000000000000000000000000000000005",
        "1e+000000000000000000000000000038", "-0", "+0", "-0.0e-5", ".0", "0.", "1.e5", "+.5e-0", "0009", "+2",
        // Halfway and near it.
        "1.0000000596046447753906250", "1.0000000596046447753906251", "1.00000005960464477539062499999999999999",
        "16777217", "16777216.99999999999999999999", "33554433", "0.1",
        // Beyond int.
        "99999999999999999999", "-99999999999999999999", "2147483647", "2147483648", "-2147483648",
        "-2147483649",
        // Not numbers to the program, or to neither.
        "+-1", "-+1", "--1", "++1", "1e", "e1", ".", "+.", "-.", ".e1", "1e+", "1e-", "1.5.", "1..5", "1e5.0",
        "1f", "0x10", "0x1p3", "0X1P-3", "-0x1", "inf", "INF", "-inf", "+Infinity", "nan", "NAN", "-nan",
        "nan(1)", "1,5", "\xd9\xa1",
        // Long.
        "1" + std::string(100000, '0'), "0." + std::string(100000, '0') + "1",
        std::string(5000, '9') + "e-5000", "1" + std::string(60, '0') + "e-60",
    });
    // clang-format on
}

// Exactly the decimal midpoint between f and the next float up.
std::string midpoint_text(float f) {
    const double low = f;
    const double high = std::nextafter(f, std::numeric_limits<float>::infinity());
    std::vector<char> text(400);
    // Both floats and their midpoint are exact in double; glibc prints exact digits.
    const int size = std::snprintf(text.data(), text.size(), "%.250e", low + (high - low) / 2);
    std::string word(text.data(), static_cast<std::size_t>(size));
    const std::size_t e = word.find('e');
    std::size_t last = e;
    while (word[last - 1] == '0') {
        --last;
    }
    return word.substr(0, last) + word.substr(e);
}

TEST(NumberWords, RandomWordsReadAsTheCLibraryReadsThem) {
    std::mt19937 random(20261222);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same words every run
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string alphabet = "0123456789012345678901234567890123456789+-.eE+-.eExXpPinfaINFAt";
    std::vector<std::string> words;
    // Words of the characters numbers are made of, and a few others.
    for (int k = 0; k < 200000; ++k) {
        std::string word(1 + below(12), ' ');
        std::generate(word.begin(), word.end(), [&] { return alphabet[below(alphabet.size())]; });
        words.push_back(word);
    }
    // Long digit strings, with a point, an exponent and leading zeros.
    for (int k = 0; k < 3000; ++k) {
        std::string word = below(4) == 0 ? "-" : below(3) == 0 ? "+" : "";
        word += std::string(below(3) == 0 ? below(30) : 0, '0');
        std::string digits(1 + below(120), '0');
        std::generate(digits.begin(), digits.end(), [&] { return static_cast<char>('0' + below(10)); });
        if (below(2) == 0) {
            digits.insert(below(digits.size() + 1), ".");
        }
        word += digits;
        if (below(2) == 0) {
            word += (below(2) == 0 ? "e" : "E") + std::string(below(3) == 0 ? "-" : "") + std::to_string(below(90));
        }
        words.push_back(word);
    }
    // Halfway between two floats, just above and just below it: normal,
    // subnormal and near the largest.
    for (int k = 0; k < 3000; ++k) {
        std::uint32_t pattern = static_cast<std::uint32_t>(random());
        if (k % 3 == 1) {
            pattern &= 0x007fffffU;  // subnormal
        } else if (k % 3 == 2) {
            pattern |= 0x7f000000U;
        }
        pattern &= 0x7fffffffU;
        float f = 0.0F;
        std::memcpy(&f, &pattern, sizeof f);
        if (!std::isfinite(f) || f == std::numeric_limits<float>::max()) {
            continue;
        }
        const std::string mid = midpoint_text(f);
        const std::size_t e = mid.find('e');
        words.push_back(mid);
        words.push_back("-" + mid);
        words.push_back(mid.substr(0, e) + "000000000000000000001" + mid.substr(e));
        words.push_back(mid.substr(0, e - 1) + mid.substr(e));
    }
    expect_agreement(words);
}

// The usual words, read from their digits as an exact integer and a power
// of ten: of every shape the quick reading takes, at random, and on or
// next to the ties between two floats that such words can write.
TEST(NumberWords, UsualWordsReadAsTheCLibraryReadsThem) {
    std::mt19937_64 random(20261223);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same words every run
    const auto below = [&random](std::uint64_t n) { return random() % n; };
    // The digits with a point placed among them (or none) and the exponent
    // that keeps the value, or any other exponent.
    const auto written = [&](const std::string& digits, int exponent) {
        std::string word = below(4) == 0 ? "-" : below(8) == 0 ? "+" : "";
        const std::size_t point = below(digits.size() + 2);
        if (point > digits.size()) {
            word += digits;
        } else {
            word += digits.substr(0, point) + "." + digits.substr(point);
            exponent += static_cast<int>(digits.size() - point);
        }
        if (exponent != 0 || below(4) == 0) {
            word += below(2) == 0 ? "e" : "E";
            word += exponent < 0 ? "-" : below(3) == 0 ? "+" : "";
            word += std::to_string(exponent < 0 ? -exponent : exponent);
        }
        return word;
    };
    const auto random_digits = [&](std::size_t count) {
        std::string digits(count, '0');
        std::generate(digits.begin(), digits.end(), [&] { return static_cast<char>('0' + below(10)); });
        return digits;
    };
    std::vector<std::string> words;
    for (int k = 0; k < 60000; ++k) {
        // Small integers and exponents, as typed; then any 19 digits or
        // fewer with exponents from far below the float range to beyond it.
        const bool small = k % 2 == 0;
        const std::string digits = random_digits(1 + below(small ? 8 : 19));
        words.push_back(written(digits, static_cast<int>(below(small ? 21 : 101)) - (small ? 10 : 60)));
    }
    for (int k = 0; k < 40000; ++k) {
        // The tie between a float and the next one up, where that takes 19
        // digits or fewer (floats from 2^9 on), and one unit in the last
        // digit below and above it.
        const int binade = 9 + static_cast<int>(below(55));
        const float f = std::ldexp(1.0F + static_cast<float>(below(1U << 23)) / 8388608.0F, binade);
        const double tie = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, HUGE_VALF))) / 2;
        char text[64];
        (void)std::snprintf(text, sizeof text, "%.30f", tie);
        std::string digits(text);
        digits.erase(digits.find_last_not_of('0') + 1);
        const std::size_t point = digits.find('.');
        const int exponent = -static_cast<int>(digits.size() - point - 1);
        digits.erase(point, 1);
        if (digits.size() > 19) {
            continue;
        }
        words.push_back(written(digits, exponent));
        std::string next = digits;
        for (std::size_t i = next.size(); i-- > 0;) {
            if (next[i] != '9') {
                ++next[i];
                break;
            }
            next[i] = '0';
        }
        words.push_back(written(next, exponent));
        std::string before = digits;
        for (std::size_t i = before.size(); i-- > 0;) {
            if (before[i] != '0') {
                --before[i];
                break;
            }
            before[i] = '9';
        }
        words.push_back(written(before, exponent));
    }
    expect_agreement(words);
}

}  // namespace
