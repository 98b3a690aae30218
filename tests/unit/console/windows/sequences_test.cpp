// SPDX-License-Identifier: MIT
// Built on every platform, as the Windows screen's steps are decided apart
// from the console's calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string_view>

#include "console/codes.h"
#include "console/csi.h"
#include "console/echo.h"
#include "console/windows/sequences.h"

// What a Windows console that processes no escape sequence is made to do
// for each that the program writes: every one of them, whole, is done.
TEST(WindowsSequences, EveryOneWrittenIsDoneByTheWindowsScreen) {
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
