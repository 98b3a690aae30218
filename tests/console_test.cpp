// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

using console::Console;
using console::Got;

std::string g(float v) {
    char buffer[console::kNumberText];
    return std::string(console::format_g(v, buffer));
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
        {79, "", "x", 79},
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

// Long texts go out in runs; one character at a time they must come out
// the same.
TEST(Put, ALongTextLaysOutAsItsCharactersDo) {
    std::string mixed;
    for (int i = 0; i < 300; ++i) {
        mixed += i % 37 == 0 ? '\t' : i % 53 == 0 ? '\n' : static_cast<char>('a' + i % 26);
    }
    for (const std::string& text : {std::string(200, '*'), std::string(79, 'x') + "\t" + std::string(30, 'y'), mixed,
                                    std::string(17, 'z') + "\n" + std::string(100, 'w')}) {
        for (const int before : {0, 5, 63, 79}) {
            Console bulk = console::in_memory("");
            Console single = console::in_memory("");
            console::put(bulk, std::string(static_cast<std::size_t>(before), '-'));
            console::put(single, std::string(static_cast<std::size_t>(before), '-'));
            console::put(bulk, text);
            for (const char ch : text) {
                console::put(single, std::string_view(&ch, 1));
            }
            EXPECT_EQ(console::output(bulk), console::output(single)) << before;
            EXPECT_EQ(bulk.out.column, single.out.column) << before;
        }
    }
}

TEST(Words, IntegerForms) {
    for (const char* word : {"0", "9", "-1", "+0", "0009", "99999999999999999999", "-12"}) {
        EXPECT_TRUE(console::is_integer_word(word)) << word;
    }
    for (const char* word : {"", "+", "-", "1.0", "1e2", "0x10", "1,5", "--1", "1-", " 1"}) {
        EXPECT_FALSE(console::is_integer_word(word)) << word;
    }
    EXPECT_FALSE(console::is_integer_word(std::string_view("1\0", 2)));
}

TEST(Words, RealForms) {
    for (const char* word :
         {"1", "-1", "+1", "1.", "1.5", ".5", "-.5", "1e5", "1E+5", "1.5e-3", "0009.000", "3.5e38"}) {
        EXPECT_TRUE(console::is_real_word(word)) << word;
    }
    for (const char* word : {"", ".", "-", "+.", "e5", ".e5", "1e", "1e+", "inf", "nan", "-inf", "0x1p3", "1,5", "1.5.",
                             "1..5", "1e5.0", "--1", "1f", "١"}) {
        EXPECT_FALSE(console::is_real_word(word)) << word;
    }
}

TEST(Words, IntegerValuesSaturate) {
    EXPECT_EQ(console::integer_value("0009"), 9);
    EXPECT_EQ(console::integer_value("+0"), 0);
    EXPECT_EQ(console::integer_value("-7"), -7);
    EXPECT_EQ(console::integer_value("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(console::integer_value("-99999999999999999999"), std::numeric_limits<int>::min());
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
        EXPECT_EQ(bits(console::real_value(std::string_view(line).substr(0, line.size() - 1))), c.bits) << c.text;
    }
}

TEST(Scanf, NumbersShareALineAndLinesMayEndInCrLf) {
    Console con = console::in_memory("1 2.5\t-3\r\n\n  4\r\n5");
    int n = 0;
    float v = 0.0F;
    ASSERT_EQ(console::scanf(con, n), Got::number);
    EXPECT_EQ(n, 1);
    for (const float expected : {2.5F, -3.0F, 4.0F, 5.0F}) {
        ASSERT_EQ(console::scanf(con, v), Got::number);
        EXPECT_EQ(v, expected);
    }
    EXPECT_EQ(console::scanf(con, v), Got::end);
    EXPECT_EQ(console::scanf(con, n), Got::end);
}

TEST(Scanf, LeavesTheTargetAloneOnABadWord) {
    Console con = console::in_memory("x1 7\n8\n");
    float v = 42.0F;
    EXPECT_EQ(console::scanf(con, v), Got::not_a_number);
    EXPECT_EQ(v, 42.0F);
    console::drop_line(con);
    ASSERT_EQ(console::scanf(con, v), Got::number);
    EXPECT_EQ(v, 8.0F);
}

TEST(Getche, TakesTheByteAfterTheBufferedLineAndLeavesTheLine) {
    Console con = console::in_memory("1 2\nc3\n");
    int n = 0;
    ASSERT_EQ(console::scanf(con, n), Got::number);
    EXPECT_EQ(console::getche(con), 'c');
    ASSERT_EQ(console::scanf(con, n), Got::number);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(console::scanf(con, n), Got::number);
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

}  // namespace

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
        {"\x1b" "6\n", {"6"}, "6\n"},                                  // a lone Esc is dropped
        {"1\t2\v3\f4\n", {"1", "2", "3", "4"}, "1 2 3 4\n"},            // blanks to the words
        {"\x01\x02\x7\x0e" "8\n", {"8"}, "8\n"},                       // other control bytes
        {"9 8\x04", {"9", "8"}, "9 8"},                                // Ctrl+D: read, unechoed
        {"\x04" "5\n", {}, ""},                                        // ... and nothing after it
        {"1\r2\r\n", {"1", "2"}, "1\n2\n\n"},                           // CR or LF is Enter
        {"x\xc3\xa9\x7f" "y\n", {"xy"}, "x\xc3\xa9\b \by\n"},           // one character, one column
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

TEST(Editor, BackspaceTakesBackACharacterThatClosedTheLineAbove) {
    Console con = console::in_memory(
        "ab\x7f\x7f\x7f"
        "7\n",
        true);
    console::put(con, std::string(78, '-'));
    int n = 0;
    ASSERT_EQ(console::scanf(con, n), Got::number);
    EXPECT_EQ(n, 7);
    // 'b' fills the line and closes it; back over it on the line above,
    // over 'a', then nothing is left to erase and '7' takes a's column.
    EXPECT_EQ(console::output(con), std::string(78, '-') + "ab\n\x1b[A\x1b[80G\x1b[K\b \b7\n");
    EXPECT_EQ(con.out.column, 0);
}

TEST(Editor, KeysTypedAheadAreShownAtThePromptsThatTakeThem) {
    Console con = console::in_memory("c2 5\n3\n", true);
    EXPECT_EQ(console::getche(con), 'c');
    int n = 0;
    for (const int expected : {2, 5, 3}) {
        console::printf(con, "n=");
        ASSERT_EQ(console::scanf(con, n), Got::number);
        EXPECT_EQ(n, expected);
    }
    EXPECT_EQ(console::output(con), "cn=2 5\nn=n=3\n");
}

TEST(Editor, AWordBeyondTheLimitIsNotANumberAndItsLineIsDropped) {
    const std::string keys = std::string(console::kLongestWord + 1, '1') + " 2\n3\n";
    Console con = console::in_memory(keys, true);
    int n = 0;
    EXPECT_EQ(console::scanf(con, n), Got::not_a_number);
    console::drop_line(con);
    ASSERT_EQ(console::scanf(con, n), Got::number);
    EXPECT_EQ(n, 3);
}
