// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "console/csi.h"

// Runs the parser over a table of whole, cut short and non-CSI sequences and checks what it
// reports for each, then checks how it marks a number left out.
TEST(Csi, SequencesAreReadWholeWithTheirNumbers) {
    using console::csi::parse;
    const struct {
        std::string_view text;
        // Bytes of the sequence alone, so text after it is not counted: 7 of the 8 in the first
        // case, where x follows.
        std::size_t size;
        bool complete;
        // 0 where the case expects no final byte, as when cut short.
        char final;
        // 1 even where no number is written, as for a lone ESC.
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
        // substr(1) keeps the leading ESC out of the failure message; every text needs at least
        // that one byte, or substr throws.
        EXPECT_EQ(seq.size, c.size) << c.text.substr(1);
        EXPECT_EQ(seq.complete, c.complete) << c.text.substr(1);
        EXPECT_EQ(seq.final, c.final) << c.text.substr(1);
        EXPECT_EQ(seq.fields, c.fields) << c.text.substr(1);
        EXPECT_EQ(seq.numbers[0], c.first) << c.text.substr(1);
        EXPECT_EQ(seq.numbers[1], c.second) << c.text.substr(1);
        EXPECT_EQ(seq.plain, c.plain) << c.text.substr(1);
    }
    // A number left out reads as 0, so only given tells it from a written 0.
    EXPECT_FALSE(parse("\x1b[;5R").given[0]);
    EXPECT_TRUE(parse("\x1b[;5R").given[1]);
}
