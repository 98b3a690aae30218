// SPDX-License-Identifier: MIT
// The typed line at the end of a terminal's row, as the screen shows it
// (tests/screen.h): a mark after a wide character that ends the row, and
// a line that fills its row when an ending signal comes.

#include <gtest/gtest.h>

#include <string>

#include "process.h"
#include "screen.h"
#include "text_checks.h"

namespace {

constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTabToColumn32 = "   ";  // what the prompt's tab shows

// At 40 columns 123456 ends at column 38 and the wide 中 fills the last
// two; 7 goes to the next row and is erased. The accent then joins 中 where
// it stands, on its row: it is not drawn again on the next.
TEST(RowEnd, AnAccentAfterAWideCharacterThatEndsTheRowJoinsItInPlace) {
    const std::string wide = "\xe4\xb8\xad";
    const std::string accent = "\xcc\x81";
    process::TerminalSetup setup;
    setup.columns = 40;
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(std::string(kOrderPrompt) + "\t"));
    for (const std::string& keys : {std::string("123456") + wide, std::string("7"), std::string("\x7f"), accent}) {
        term.type(keys);
        term.settle();
    }
    const screen::Screen& shown = term.screen();
    const int row = shown.last_row_starting(kOrderPrompt);
    ASSERT_GE(row, 0) << term.seen();
    EXPECT_EQ(shown.row_text(row), std::string(kOrderPrompt) + kTabToColumn32 + "123456" + wide + accent)
        << term.seen();
    EXPECT_EQ(shown.row_text(row + 1), "") << term.seen();
    term.type("\r");
    EXPECT_TRUE(term.wait_for("\r\nNot a number, please type it again.")) << term.seen();
}

// A typed line that fills its row to the last column leaves the cursor
// there, its wrap pending: Ctrl+C's one line end puts the shell's prompt
// on the next row, with no empty row between, with the output to the
// terminal or to a file.
TEST(RowEnd, ALineThatFillsItsRowThenCtrlCLeavesNoEmptyRow) {
    for (const bool to_file : {false, true}) {
        SCOPED_TRACE(to_file ? "stdout a file" : "stdout the terminal");
        const checks::TempFile file;
        process::TerminalSetup setup;
        if (to_file) {
            setup.output_file = file.path();
        }
        process::Terminal term(CRAMER_BINARY, setup);
        // Columns 33 to 80 after the prompt; with the output to a file the
        // terminal shows no prompt, and the line starts at its first column.
        const std::string typed(to_file ? 80 : 48, '1');
        if (to_file) {
            // No prompt at the terminal: the program's mode shows it is ready.
            for (int i = 0; i < 5000 && term.line_mode_restored(); ++i) {
                term.read_for(0.001);
            }
        } else {
            ASSERT_TRUE(term.wait_for(std::string(kOrderPrompt) + "\t"));
        }
        term.type(typed);
        ASSERT_TRUE(term.wait_for(typed)) << term.seen();
        term.settle();
        const screen::Position filled = term.screen().cursor();
        EXPECT_EQ(filled.column, 80) << term.seen();
        term.type("\x03");
        EXPECT_EQ(term.wait_exit(), 255);
        // The shell's prompt starts where the cursor is left.
        EXPECT_EQ(term.screen().cursor(), (screen::Position{filled.row + 1, 0})) << term.seen();
        EXPECT_TRUE(term.screen().blank_from(term.screen().cursor())) << term.seen();
    }
}

}  // namespace
