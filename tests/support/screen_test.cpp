// SPDX-License-Identifier: MIT
// The screen model the line editor and the pseudo-terminal tests are
// judged by: what a terminal shows for the bytes it is given.

#include "screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using screen::Position;

struct ShownCase {
    // cppcheck-suppress unusedStructMember ; names the generated test
    const char* name;
    std::string bytes;
    Position cursor;
    std::string shown;        // from the top left to the cursor
    bool blank_after = true;  // nothing shows from the cursor on
};

// Named in gtest's listing and messages by its name, not by a dump of its bytes.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, CellsAndCursor) {
    const ShownCase& c = GetParam();
    screen::Screen s(10);
    s.write(c.bytes);
    EXPECT_EQ(s.cursor().row, c.cursor.row);
    EXPECT_EQ(s.cursor().column, c.cursor.column);
    EXPECT_EQ(s.text({0, 0}, s.cursor()), c.shown);
    EXPECT_EQ(s.blank_from(s.cursor()), c.blank_after);
}

std::vector<ShownCase> shown_cases() {
    const std::string full = "0123456789";  // a whole row
    const std::string replacement = "\xef\xbf\xbd";
    return {ShownCase{"characters", "abc", {0, 3}, "abc"},
            // The last column leaves the wrap pending; the next character
            // wraps, a line end does not add another.
            ShownCase{"last_column_wrap_pending", full, {0, 10}, full},
            ShownCase{"wraps_at_the_next_character", full + "x", {1, 1}, full + "x"},
            ShownCase{"line_end_after_a_full_row", full + "\r\n", {1, 0}, full},
            // A line feed alone keeps the column, also from a pending wrap
            // (the terminal's output processing adds the carriage return).
            ShownCase{"line_feed_keeps_the_column", "ab\ncd", {1, 4}, "ab  cd"},
            ShownCase{"line_feed_from_a_pending_wrap", full + "\nx", {1, 10}, full + "         x"},
            ShownCase{"backspace_from_a_pending_wrap", full + "\b", {0, 8}, "01234567", false},
            ShownCase{"backspace_blank_backspace", "ab\b \b", {0, 1}, "a"},
            ShownCase{"backspace_stops_at_the_margin", "\b\bx", {0, 1}, "x"},
            ShownCase{"cursor_up_stops_at_the_top", "\x1b[Ax", {0, 1}, "x"},
            ShownCase{"carriage_return", "abc\rx", {0, 1}, "x", false},
            ShownCase{"tab_to_the_next_stop", "ab\t", {0, 8}, "ab      "},
            // A wide character takes two cells, wraps whole, and goes when
            // either half is written over.
            ShownCase{"wide_wraps_whole", "012345678\xef\xbc\x92", {1, 2}, "012345678\xef\xbc\x92"},
            ShownCase{"wide_half_written_over", "x\xef\xbc\x92\b \b", {0, 2}, "x "},
            // A mark joins the character before it; none at the margin.
            ShownCase{"combining_mark", "e\xcc\x81", {0, 1}, "e\xcc\x81"},
            ShownCase{"combining_mark_at_the_margin", "\xcc\x81", {0, 0}, ""},
            // Bytes that are no character show as U+FFFD; a control character
            // encoded in UTF-8 shows nothing.
            ShownCase{"surrogate", "a\xed\xa0\x80", {0, 4}, "a" + replacement + replacement + replacement},
            ShownCase{"cut_short", "\xc3z", {0, 2}, replacement + "z"},
            ShownCase{"c1_control",
                      "a\xc2\x85"
                      "b",
                      {0, 2},
                      "ab"},
            // Erasures and cursor columns.
            ShownCase{"erase_to_the_end", "abc\x1b[2G\x1b[K", {0, 1}, "a"},
            ShownCase{"erase_from_a_pending_wrap", full + "\x1b[K", {0, 9}, "012345678"},
            ShownCase{"up_to_the_last_column_and_erase", full + "\r\n\x1b[A\x1b[10G\x1b[K", {0, 9}, "012345678"},
            ShownCase{"title_shows_nothing", "\x1b]0;title\x07ok", {0, 2}, "ok"}};
}

INSTANTIATE_TEST_SUITE_P(Cases, Shown, ::testing::ValuesIn(shown_cases()),
                         [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

TEST(Screen, TextLeavesOutTheEmptyCellsWhereARowGoesOn) {
    screen::Screen s(10);
    s.write("12\r\n345");
    EXPECT_EQ(s.text({0, 0}, s.cursor()), "12345");
    EXPECT_EQ(s.text({0, 1}, {1, 2}), "234");
}

TEST(Screen, BlankFromAndChangesWatched) {
    screen::Screen s(10);
    s.write("ab\r\ncd");
    s.watch();
    EXPECT_FALSE(s.blank_from({1, 1}));
    s.write("\rc");  // the same character again changes nothing
    EXPECT_TRUE(s.unchanged_before({1, 2}));
    s.write("\b\b  ");
    EXPECT_TRUE(s.blank_from({1, 0}));
    EXPECT_TRUE(s.unchanged_before({1, 0}));
    EXPECT_FALSE(s.unchanged_before({1, 1}));
    s.watch();
    s.write("\x1b[A\x1b[2G\x1b[K");  // the b
    EXPECT_FALSE(s.unchanged_before({1, 0}));
    EXPECT_TRUE(s.unchanged_before({0, 1}));
}

// A screen of a given height, as the pseudo-terminal tests see it.

TEST(Screen, ScrollsAtItsLastRow) {
    screen::Screen s(10, 3);
    s.write("a\r\nb\r\nc\r\nd");
    EXPECT_EQ(s.row_text(0), "b");
    EXPECT_EQ(s.row_text(2), "d");
    EXPECT_EQ(s.cursor(), (Position{2, 1}));
    s.write("\x1b[5B\x1b[9;4H");  // no row below the last
    EXPECT_EQ(s.cursor(), (Position{2, 3}));
}

TEST(Screen, AnswersWhereTheCursorStands) {
    screen::Screen s(10, 3);
    s.write("0123456789\x1b[6n");  // a pending wrap reports the last column
    EXPECT_EQ(s.take_answers(), "\x1b[1;10R");
    EXPECT_EQ(s.take_answers(), "");
    s.write("\r\n\x1b[2;3H\x1b[6n\x1b[5n\x1b[?6n");
    EXPECT_EQ(s.take_answers(), "\x1b[2;3R");
}

TEST(Screen, ResizeKeepsTheRowsCutOrWidened) {
    screen::Screen narrowed(10, 2);
    narrowed.write("12345678\xef\xbc\x92");
    narrowed.resize(9);  // half of the wide character goes, and all of it
    EXPECT_EQ(narrowed.row_text(0), "12345678");
    narrowed.write("x");  // the wrap no longer pending
    EXPECT_EQ(narrowed.row_text(0), "12345678x");
    EXPECT_EQ(narrowed.cursor(), (Position{0, 9}));

    screen::Screen widened(4, 2);
    widened.write("abcd");
    widened.resize(8);
    widened.write("e");
    EXPECT_EQ(widened.row_text(0), "abce");
    EXPECT_EQ(widened.cursor(), (Position{0, 4}));
}

TEST(Screen, WrappedLinesAndRows) {
    screen::Screen s(4, 4);
    s.write("> abcdef\r\nok");
    EXPECT_EQ(s.wrapped_line(0), "> abcdef");
    EXPECT_EQ(s.row_after(0), 2);
    EXPECT_EQ(s.row_text(2), "ok");
    EXPECT_EQ(s.last_row_starting(">"), 0);
    EXPECT_EQ(s.last_row_starting("okay"), -1);
    s.write("\x1b[H\x1b[2J");
    s.write("abc\r\nd");  // a line of its own, no longer wrapped into
    EXPECT_EQ(s.wrapped_line(0), "abc");
    EXPECT_EQ(s.row_after(0), 1);
}

TEST(Screen, ErasesTheDisplayAfterAndBeforeTheCursor) {
    screen::Screen after(5, 3);
    after.write("abc\r\ndef\r\nghi\x1b[2;2H\x1b[J");
    EXPECT_EQ(after.row_text(0), "abc");
    EXPECT_EQ(after.row_text(1), "d");
    EXPECT_EQ(after.row_text(2), "");

    screen::Screen before(5, 3);
    before.write("abc\r\ndef\r\nghi\x1b[2;2H\x1b[1J");
    EXPECT_EQ(before.row_text(0), "");
    EXPECT_EQ(before.row_text(1), "  f");
    EXPECT_EQ(before.row_text(2), "ghi");
    before.write("\x1b[H\x1b[2J\x1b[3J");
    EXPECT_TRUE(before.blank_from({0, 0}));
    EXPECT_EQ(before.cursor(), (Position{0, 0}));
}

}  // namespace
