// SPDX-License-Identifier: MIT
// The typed line's layout on the terminal's rows, and the escape sequences
// the echo writes, against their list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "console/buffer.h"
#include "console/codes.h"
#include "console/csi.h"
#include "console/echo.h"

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

// The echo writes the listed sequences and no other.
TEST(Echo, WritesOnlyTheListedSequences) {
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
