// SPDX-License-Identifier: MIT
// The output's API: printf's template, and put's lines held to 80 columns.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"

namespace {

using console::Console;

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

}  // namespace
