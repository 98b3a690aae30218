// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/editor.h"

namespace {

using console::Console;
using console::Scanned;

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

}  // namespace
