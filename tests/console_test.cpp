// SPDX-License-Identifier: MIT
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

#include "console/codes.h"
#include "console/console.h"
#include "console/csi.h"
#include "console/echo.h"
#include "console/editor.h"
#include "console/widths.h"
#include "console/windows/sequences.h"
#include "number_oracle.h"

namespace {

using console::Console;
using console::Scanned;

TEST(Printf, FillsTheTemplateInOrder) {
    Console con = console::in_memory("");
    console::printf(con, "\nx[%d]=\t%g/%g=\t%g", 1, -3.0F, -3.0F, 1.0F);
    console::printf(con, "e%d%d=\t", 1, 2);
    console::printf(con, "100%%");
    EXPECT_EQ(console::output(con), "\nx[1]=\t-3/-3=\t1e12=\t100%");
}

struct ColumnCase {
    int before;        // characters already on the line
    const char* text;  // then written
    const char* tail;  // what the output ends with
    int column;
};

TEST(Put, KeepsToEightyColumns) {
    // clang-format off
    const ColumnCase cases[] = {
        {80, "\n", "x\n\n", 0},  // a full line wraps, the line end then leaves an empty one
        {79, "y", "xy\n", 0},  // the 80th character ends the line
        {72, "\t", "x\n", 0},  // a tab that would reach column 80 ends the line
        {76, "\t", "x\n", 0},
        {71, "\t", "x\t", 72},
        {3, "\t", "x\t", 8},
        {0, "\t", "\t", 8},
        {8, "\t", "x\t", 16},
    };
    // clang-format on
    for (const ColumnCase& c : cases) {
        Console con = console::in_memory("");
        console::put(con, std::string(static_cast<std::size_t>(c.before), 'x'));
        console::put(con, c.text);
        EXPECT_EQ(console::output(con).substr(console::output(con).size() - std::strlen(c.tail)), c.tail)
            << c.before << " " << c.text;
        EXPECT_EQ(con.out.column, c.column) << c.before << " " << c.text;
    }
}

struct LayoutCase {
    int before;  // dashes already on the line
    std::string text;
    std::string expected;  // the whole output
    int column;
};

// Long texts go out in runs, short ones a character at a time: both must
// give these bytes.
TEST(Put, ALongTextLaysOutAsItsCharactersDo) {
    const std::string dashes75(75, '-');
    // clang-format off
    const LayoutCase cases[] = {
        // A full line starts the next at once.
        {5, std::string(200, '*'),
         "-----" + std::string(75, '*') + "\n" + std::string(80, '*') + "\n" + std::string(45, '*'), 45},
        // ... so a line end right after it leaves an empty line.
        {63, std::string(17, 'z') + "\n" + std::string(100, 'w'),
         std::string(63, '-') + std::string(17, 'z') + "\n\n" + std::string(80, 'w') + "\n" + std::string(20, 'w'), 20},
        // A tab that would reach column 80 ends the line instead.
        {79, std::string(79, 'x') + "\t" + std::string(30, 'y'),
         std::string(79, '-') + "x\n" + std::string(78, 'x') + "\n" + std::string(30, 'y'), 30},
        {70, "abc\tdef", std::string(70, '-') + "abc\ndef", 3},
        {75, "\t\t", dashes75 + "\n\t", 8},
        // Tabs short of column 80 stay tabs.
        {0, "ab\tcd\n\tx\ty", "ab\tcd\n\tx\ty", 17},
        {3, std::string(20, 'q') + "\t" + std::string(3, 'r'), "---" + std::string(20, 'q') + "\trrr", 27},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        Console bulk = console::in_memory("");
        Console single = console::in_memory("");
        console::put(bulk, std::string(static_cast<std::size_t>(c.before), '-'));
        console::put(single, std::string(static_cast<std::size_t>(c.before), '-'));
        console::put(bulk, c.text);
        for (const char ch : c.text) {
            console::put(single, std::string_view(&ch, 1));
        }
        EXPECT_EQ(console::output(bulk), c.expected) << c.before << " " << c.text;
        EXPECT_EQ(console::output(single), c.expected) << c.before << " " << c.text;
        EXPECT_EQ(bulk.out.column, c.column) << c.before << " " << c.text;
        EXPECT_EQ(single.out.column, c.column) << c.before << " " << c.text;
    }
}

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

TEST(Widths, AreTheColumnsATerminalGives) {
    const struct {
        const char* character;
        int width;
    } cases[] = {
        {"7", 1},
        {"\xc3\xa9", 1},          // e with acute, precomposed
        {"\xef\xbc\x92", 2},      // full-width 2
        {"\xe4\xb8\x80", 2},      // a CJK ideograph
        {"\xf0\x9f\x98\x80", 2},  // an emoji
        {"\xcc\x81", 0},          // a combining acute accent
        {"\xe2\x80\x8b", 0},      // zero width space
        {"\x7f", -1},
        {"\x1b", -1},
        {"\xc2\x85", -1},      // a C1 control
        {"\xcd\xb8", -1},      // not assigned
        {"\xe0\x80\x80", -1},  // an overlong form
        {"\xed\xa0\x80", -1},  // a surrogate
        {"\xef\xbc", -1},      // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::character_width(c.character), c.width) << c.character;
    }
}

TEST(Echo, APromptLeavesTheCursorWhereTheTerminalDoes) {
    const std::string order = "Input the system's dimension:\t";
    const std::string wide = "\xef\xbc\x92";
    const struct {
        int width;
        std::string prompt;
        long row;
        int column;  // the width: the row is full
    } cases[] = {
        {80, order, 0, 32},
        {20, order, 1, 16},  // wrapped, then the tab
        {30, order, 0, 29},  // the tab stops at the last column
        {29, order, 0, 29},  // full: the tab leaves it so
        {60, "e12=\te21=\t", 0, 16},
        {10, wide + wide + wide + wide + wide, 0, 10},
        {9, wide + wide + wide + wide + wide, 1, 2},  // the fifth does not fit the last column
        {80, "abc\rd", 0, 1},                         // back to the row's start
        {80, "ab\x1b[10Gc\x1b[K", 0, 10},
        {80, "\x1b]0;title\x07x\xcc\x81", 0, 1},
    };
    for (const auto& c : cases) {
        console::echo::Rows rows;
        console::echo::start(rows, c.width, c.prompt);
        EXPECT_EQ(rows.row, c.row) << c.width << ": " << c.prompt;
        EXPECT_EQ(rows.column, c.column) << c.width << ": " << c.prompt;
    }
}

TEST(EscapeSequences, AreReadWholeWithTheirNumbers) {
    using console::csi::parse;
    const struct {
        std::string_view text;
        std::size_t size;
        bool complete;
        char final;
        int fields;
        int first, second;
        bool plain;
    } cases[] = {
        {"\x1b[12;5Rx", 7, true, 'R', 2, 12, 5, true},  // the cursor's report
        {"\x1b[;5R", 5, true, 'R', 2, 0, 5, true},      // its row left out
        {"\x1b[1;2;3R", 8, true, 'R', 3, 1, 2, true},   // a third number is kept as a field only
        {"\x1b[?25h", 6, true, 'h', 1, 25, 0, false},
        {"\x1b[3", 3, false, 0, 1, 3, 0, true},  // cut short
        {"\x1b[999999G", 9, true, 'G', 1, 99999, 0, true},
        {"\x1b]0;t\x07z", 6, true, 0, 1, 0, 0, true},
        {"\x1b]0;t\x1b\\z", 7, true, 0, 1, 0, 0, true},
        {"\x1bOP", 2, true, 0, 1, 0, 0, true},
        {"\x1b", 1, false, 0, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        const console::csi::Sequence seq = parse(c.text);
        EXPECT_EQ(seq.size, c.size) << c.text.substr(1);
        EXPECT_EQ(seq.complete, c.complete) << c.text.substr(1);
        EXPECT_EQ(seq.final, c.final) << c.text.substr(1);
        EXPECT_EQ(seq.fields, c.fields) << c.text.substr(1);
        EXPECT_EQ(seq.numbers[0], c.first) << c.text.substr(1);
        EXPECT_EQ(seq.numbers[1], c.second) << c.text.substr(1);
        EXPECT_EQ(seq.plain, c.plain) << c.text.substr(1);
    }
    EXPECT_FALSE(parse("\x1b[;5R").given[0]);
    EXPECT_TRUE(parse("\x1b[;5R").given[1]);
}

// What a Windows console that processes no escape sequence is made to do
// for each that the program writes: every one of them, whole, is done.
TEST(EscapeSequences, EveryOneWrittenIsDoneByTheWindowsScreen) {
    using console::screen::Step;
    const struct {
        std::string_view name;
        Step step;
        int count;
    } expected[] = {
        {"up a row", Step::up, 1},
        {"up rows", Step::up, 3},
        {"to a column", Step::to_column, 7},
        {"clear to the row's end", Step::clear_row_rest, 1},
        {"clear to the screen's end", Step::clear_screen_rest, 1},
        {"home", Step::home, 1},
        {"clear the screen", Step::clear_window, 1},
        {"clear the scrollback", Step::clear_kept, 1},
        {"the title", Step::title, 1},
    };
    ASSERT_EQ(std::size(expected), console::codes::kWritten.size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const console::codes::Written& written = console::codes::kWritten[i];
        ASSERT_EQ(written.name, expected[i].name);
        const console::csi::Sequence seq = console::csi::parse(written.bytes);
        EXPECT_TRUE(seq.complete) << written.name;
        EXPECT_EQ(seq.size, written.bytes.size()) << written.name;
        const console::screen::Done done = console::screen::step_of(seq);
        EXPECT_EQ(done.step, expected[i].step) << written.name;
        EXPECT_EQ(done.count, expected[i].count) << written.name;
    }
    // The clear is the three in a row, each whole.
    std::string_view clear = console::codes::kClearScreen;
    for (const Step step : {Step::home, Step::clear_window, Step::clear_kept}) {
        const console::csi::Sequence seq = console::csi::parse(clear);
        EXPECT_EQ(console::screen::step_of(seq).step, step);
        clear.remove_prefix(seq.size);
    }
    EXPECT_TRUE(clear.empty());
    // What the program does not write stays undone.
    EXPECT_EQ(console::screen::step_of(console::csi::parse("\x1b[5J")).step, Step::none);
    EXPECT_EQ(console::screen::step_of(console::csi::parse("\x1b[2C")).step, Step::none);
}

// The echo writes the listed sequences and no other.
TEST(EscapeSequences, TheEchoWritesOnlyTheListedOnes) {
    console::OutputBuffer out;
    console::echo::Rows rows;
    console::echo::start_at(rows, 10, 0);
    for (int i = 0; i < 25; ++i) {
        console::echo::put(rows, out, "x", 1);
    }
    console::echo::put(rows, out, "\xe4\xb8\x80", 2);
    for (int i = 0; i < 27; ++i) {
        console::echo::erase(rows, out);
    }
    console::echo::to_row_start(out, 4);
    console::echo::to_column(out, 12);
    console::echo::clear_row_rest(out);
    console::echo::clear_screen_rest(out);
    console::echo::clear_screen(out);
    std::string_view text = out.view();
    int sequences = 0;
    for (std::size_t at = text.find('\x1b'); at != std::string_view::npos; at = text.find('\x1b')) {
        text.remove_prefix(at);
        const console::csi::Sequence seq = console::csi::parse(text);
        ASSERT_TRUE(seq.complete) << text;
        const std::string_view bytes = text.substr(0, seq.size);
        // Moves up and to a column come with any number; the rest as listed.
        const bool moves =
            seq.introducer == '[' && (seq.final == 'A' || seq.final == 'G') && seq.plain && seq.fields == 1;
        const bool listed = moves || std::any_of(console::codes::kWritten.begin(), console::codes::kWritten.end(),
                                                 [&](const console::codes::Written& w) { return w.bytes == bytes; });
        EXPECT_TRUE(listed) << bytes.substr(1);
        ++sequences;
        text.remove_prefix(seq.size);
    }
    EXPECT_GT(sequences, 5);
}

// The line editor of a terminal, over keys in memory: the words it gives
// and what it shows.
struct EditCase {
    const char* keys;
    std::vector<std::string> words;
    const char* shown;
};

TEST(Editor, EditsTheLineBeforeItsWordsAreRead) {
    // clang-format off
    const EditCase cases[] = {
        {"12\x7f" "3\n", {"13"}, "12\b \b3\n"},
        {"12\b\b7\n", {"7"}, "12\b \b\b \b7\n"},                       // ^H as Backspace
        {"\x7f" "5\n", {"5"}, "5\n"},                                  // nothing to erase
        {"1 2\x15" "7\n", {"7"}, "1 2\b \b\b \b\b \b7\n"},              // Ctrl+U: the whole line
        {"1 22 \x17" "5\n", {"1", "5"}, "1 22 \b \b\b \b\b \b5\n"},      // Ctrl+W: the blank, then the word
        {"\x1b[A3\n", {"3"}, "3\n"},                                   // arrows read whole, ignored
        {"\x1bOB\x1b[5~4\n", {"4"}, "4\n"},
        {"\x1b" "67\n", {"7"}, "7\n"},                                 // Esc and a key at once: Alt+key, ignored
        {"5\x1b\r", {"5"}, "5\n"},                                     // Esc then Enter: the Enter ends the line
        {"\x1b[[A" "3\n", {"3"}, "3\n"},                               // the Linux console's F1
        {"\x1b\x1b[A" "4\n", {"4"}, "4\n"},                            // Alt+arrow as rxvt sends it
        {"1 4 \x1b\x1b" "8\n", {"1", "4", "8"}, "1 4 8\n"},              // Alt+Esc and a key at once: the key kept
        {"5\x1b\x1b\r", {"5"}, "5\n"},                                 // ... and Enter after Alt+Esc ends the line
        {"1\t2\v3\f4\n", {"1", "2", "3", "4"}, "1 2 3 4\n"},            // blanks to the words
        {"\x01\x02\x7\x0e" "8\n", {"8"}, "8\n"},                       // other control bytes
        {"9 8\x04", {"9", "8"}, "9 8"},                                // Ctrl+D: read, unechoed
        {"\x04" "5\n", {}, ""},                                        // ... and nothing after it
        {"1\r2\r\n", {"1", "2"}, "1\n2\n\n"},                           // CR or LF is Enter
        {"x\xc3\xa9\x7f" "y\n", {"xy"}, "x\xc3\xa9\b \by\n"},           // one character, one column
        {"1\xef\xbc\x92\x7f" "2\n", {"12"}, "1\xef\xbc\x92\b\b  \b\b2\n"}, // full-width: two columns
        {"8e\xcc\x81\x7f\n", {"8"}, "8e\xcc\x81\b \b\n"},               // e and its accent, one character
        {"\xcc\x81" "5\n", {"5"}, "5\n"},                               // an accent joining nothing
        {"\xc2\x85\xe0\x80\x80" "5\n", {"5"}, "5\n"},                   // a C1 control, an overlong form
        // No character: C1 controls, overlong forms, a surrogate, past U+10FFFF.
        {"1\xc2\x85" "2\xc0\x80" "3\xe0\x80\x80" "4\xed\xa0\x80" "5\xf4\x90\x80\x80" "6\n", {"123456"}, "123456\n"},
        // ... and the first characters past those, each one column.
        {"\xc2\xa0\xe0\xa0\x80\xed\x9f\xbb\xf0\x90\x80\x80\xf4\x8f\xbf\xbd\x7f\n",
         {"\xc2\xa0\xe0\xa0\x80\xed\x9f\xbb\xf0\x90\x80\x80"},
         "\xc2\xa0\xe0\xa0\x80\xed\x9f\xbb\xf0\x90\x80\x80\xf4\x8f\xbf\xbd\b \b\n"},
    };
    // clang-format on
    for (const EditCase& c : cases) {
        Console con = console::in_memory(c.keys, true);
        std::vector<std::string> words;
        while (const auto word = console::next_word(con)) {
            words.emplace_back(*word);
        }
        EXPECT_EQ(words, c.words) << c.keys;
        EXPECT_EQ(console::output(con), c.shown) << c.keys;
    }
}

// The echo at the terminal's real width, after a prompt the output left:
// the terminal wraps a full row itself, and every erasure lands where the
// character stood.
struct WidthCase {
    int width;
    std::string prompt;
    std::string keys;
    std::vector<std::string> words;
    std::string echo;  // what the keys show after the prompt
};

TEST(Editor, EchoesAndErasesAtTheTerminalsWidth) {
    const std::string order = "Input the system's dimension:\t";  // 32 columns
    const std::string x27(27, 'x');
    const std::string x28(28, 'x');
    const std::string wide = "\xef\xbc\x92";  // a full-width 2
    const WidthCase cases[] = {
        // The last column filled: a backspace from there would land a column short.
        {80,
         std::string(78, '-'),
         "ab\x7f\x7f\x7f"
         "7\n",
         {"7"},
         "ab\x1b[80G\x1b[K\b \b7\n"},
        // Past 80 columns the row goes on: the output's own columns do not apply.
        {120, std::string(78, '-'), "abc\n", {"abc"}, "abc\n"},
        // Back across a wrap: up to the full row's last column.
        {60, order, x28 + "yz\x7f\x7f\x7f\n", {x27}, x28 + "yz\b \b\b \b\x1b[A\x1b[60G\x1b[K\n"},
        // Enter while the cursor already stands at the next row's start.
        {60, order, x28 + "y\x7f\n", {x28}, x28 + "y\b \b\x1b[A\n"},
        // A wide character that did not fit the last column, and back.
        {60,
         order,
         x27 + wide +
             "\x7f"
             "5\n",
         {x27 + "5"},
         x27 + " " + wide + "\b\b  \b\b\x1b[A\x1b[60G5\n"},
        // An accent for a character at a full row's end: drawn again with it.
        {60, order, x28 + "y\x7f\xcc\x81\n", {x28 + "\xcc\x81"}, x28 + "y\b \b\x1b[A\x1b[60Gx\xcc\x81\n"},
        // Ctrl+U across a wrap, on a narrow screen.
        {20,
         "e11=\t",
         "1234567890123\x15"
         "7\n",
         {"7"},
         "1234567890123\b \b\x1b[A\x1b[20G\x1b[K\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \b7\n"},
    };
    for (const WidthCase& c : cases) {
        Console con = console::in_memory(c.keys, true);
        con.in.editor->width = c.width;
        console::put(con, c.prompt);
        std::vector<std::string> words;
        while (const auto word = console::next_word(con)) {
            words.emplace_back(*word);
        }
        EXPECT_EQ(words, c.words) << c.width << ": " << c.keys;
        EXPECT_EQ(console::output(con), c.prompt + c.echo) << c.width << ": " << c.keys;
        EXPECT_EQ(con.out.column, 0) << c.width << ": " << c.keys;
    }
}

TEST(Editor, KeysTypedAheadAreShownAtThePromptsThatTakeThem) {
    Console con = console::in_memory("c2 5\n3\n", true);
    EXPECT_EQ(console::getche(con), 'c');
    int n = 0;
    for (const int expected : {2, 5, 3}) {
        console::printf(con, "n=");
        ASSERT_EQ(console::scanf(con, n), Scanned::number);
        EXPECT_EQ(n, expected);
    }
    EXPECT_EQ(console::output(con), "cn=2 5\nn=n=3\n");
}

TEST(Editor, NoKeyIsTakenOnceCtrlDHasEndedTheInput) {
    Console con = console::in_memory(
        "5\x04"
        "c",
        true);
    int n = 0;
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(console::getche(con), std::nullopt);
    EXPECT_EQ(console::output(con), "5");
}

TEST(Editor, AWordBeyondTheLimitIsNotANumberAndItsLineIsDropped) {
    const std::string keys = std::string(console::kLongestWord + 1, '1') + " 2\n3\n";
    Console con = console::in_memory(keys, true);
    int n = 0;
    EXPECT_EQ(console::scanf(con, n), Scanned::not_a_number);
    console::drop_line(con);
    ASSERT_EQ(console::scanf(con, n), Scanned::number);
    EXPECT_EQ(n, 3);
}
