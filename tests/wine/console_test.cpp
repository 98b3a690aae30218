// SPDX-License-Identifier: MIT
// The program at a Windows console (Wine's, in a pseudo-terminal): keys
// typed at the terminal, or written into the console's input as key events
// where Wine cannot deliver them (Ctrl+Z) or must have them before the
// program starts (typed ahead). What the console holds at the end is read
// from the console itself: its screen, its title and its modes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "process.h"
#include "text_checks.h"
#include "wine_console.h"

namespace {

// The console expands a tab to blanks: the prompts as the screen has them.
constexpr std::string_view kOrder = "Input the system's dimension:   ";
constexpr std::string_view kMenu = "Input your choice here:";
// What a wait finds on the screen, whose lines end at their last character.
constexpr std::string_view kOrderShown = "Input the system's dimension:";
constexpr std::string_view kStars = "********************************************************************************";
static_assert(kStars.size() == 80);

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

using checks::count;

TEST(WindowsConsole, AMenuKeyIsTakenWithoutEnter) {
    // No Enter follows the 'a': the driver waits for the author screen and
    // the menu after it before it ends the input.
    wine::Console console({"keys=0\\n", "start", cat({"wait=", kMenu}), "mark=menu", "wait=E-mail: solver@example.org",
                           cat({"wait=", kMenu}), "keys=\\z"});
    ASSERT_TRUE(console.wait_for_mark("menu")) << console.terminal();
    console.type("a");
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find(cat({kMenu, "a\n\n", kStars, "\n\ncramer\nalso known as the Cramer solver\n"})),
              std::string::npos)
        << seen.screen;
    EXPECT_EQ(count(seen.screen, "No way!"), 0U) << seen.screen;
}

TEST(WindowsConsole, ArrowPageAndFunctionKeysAreIgnored) {
    // Typed at the terminal in a number line: Up, Left, Page Down, F1, F5.
    wine::Console console({"start", cat({"wait=", kOrderShown}), "mark=order", "wait=e11=", "keys=1\\n",
                           "wait=e1=", "keys=2\\n", cat({"wait=", kMenu}),
                           // Written as key events at the menu: Home, Delete, Insert, Down, then 'a'.
                           "key=home", "key=delete", "key=insert", "key=down", "keys=a", "wait=E-mail: solver",
                           cat({"wait=", kMenu}), "keys=\\z"});
    ASSERT_TRUE(console.wait_for_mark("order")) << console.terminal();
    console.type("\x1b[A1\x1b[D\x1b[6~\x1bOP\x1b[15~\r");
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find(cat({kOrder, "1\nMatrix A:\ne11=    1\nMatrix B:\ne1=     2\n"})), std::string::npos)
        << seen.screen;
    EXPECT_NE(seen.screen.find(cat({kMenu, "a\n\n", kStars, "\n\ncramer\n"})), std::string::npos) << seen.screen;
    EXPECT_EQ(count(seen.screen, "No way!"), 0U) << seen.screen;
    EXPECT_EQ(count(seen.screen, "Not a number"), 0U) << seen.screen;
}

TEST(WindowsConsole, BackspaceErasesInANumberLine) {
    wine::Console console({"start", cat({"wait=", kOrderShown}), "mark=order", cat({"wait=", kMenu}), "keys=\\z"});
    ASSERT_TRUE(console.wait_for_mark("order")) << console.terminal();
    // The terminal's Backspace is DEL; Wine makes it the Backspace key.
    console.type("2x\x7f\r1 1\r2 -1\r3 5\x7f\x7f 0\r");
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find(cat({kOrder, "2\nMatrix A:\n"})), std::string::npos) << seen.screen;
    EXPECT_NE(seen.screen.find("\ne1=     3 0\ne2=     Matrix A:\n"), std::string::npos) << seen.screen;
    EXPECT_NE(seen.screen.find("\nx[1]=   -3/-3=  1\nx[2]=   -6/-3=  2\n"), std::string::npos) << seen.screen;
    EXPECT_EQ(count(seen.screen, "Not a number"), 0U) << seen.screen;
}

TEST(WindowsConsole, EscErasesTheLineAndAHeldKeyCountsItsRepeats) {
    // Typed ahead as key events: "12", Esc, then 7 held down for three
    // repeats in one event, Enter; then an order the tables hold.
    wine::Console console({"keys=12\\e", "held=3,7", "keys=\\n", "keys=1\\n\\z", "start"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find(cat({kOrder, "777\nThe dimension can be at most 9, please type it again.\n", kOrder,
                                    "1\nMatrix A:\ne11=\n"})),
              std::string::npos)
        << seen.screen;
}

// Keys typed at the terminal, or written as key events (typed ahead: before
// the program starts).
std::string way_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "AtTheTerminal" : "AsKeyEvents";
}

class TypedAhead : public ::testing::TestWithParam<bool> {};

TEST_P(TypedAhead, KeysWaitInOrderAndAreShownOnceAtTheirPrompts) {
    // A system, 'c' at the menu, an empty system, then the end of the input.
    const std::string session = "2\\n1 1\\n2 -1\\n3 0\\nc0\\n";
    std::vector<std::string> steps;
    if (GetParam()) {
        steps = {
            "start",   cat({"wait=", kOrderShown}), "mark=order", cat({"wait=", kOrder, "0"}), cat({"wait=", kMenu}),
            "keys=\\z"};
    } else {
        steps = {"keys=" + session + "\\z", "start"};
    }
    wine::Console console(steps);
    if (GetParam()) {
        ASSERT_TRUE(console.wait_for_mark("order")) << console.terminal();
        console.type("2\r1 1\r2 -1\r3 0\rc0\r");
    }
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    const std::string shown = cat({kOrder, "2\nMatrix A:\ne11=    1 1\ne12=    e21=    2 -1\ne22=    Matrix B:\n",
                                   "e1=     3 0\ne2=     Matrix A:\n"});
    EXPECT_NE(seen.screen.find(shown), std::string::npos) << seen.screen;
    EXPECT_NE(
        seen.screen.find(cat({kMenu, "c\n\n", kStars, "\n\nSolving Equation System Linear AX=B\n", kOrder, "0\n"})),
        std::string::npos)
        << seen.screen;
    for (const char* line : {"1 1", "2 -1", "3 0"}) {
        EXPECT_EQ(count(seen.screen, line), 1U) << line << "\n" << seen.screen;
    }
    // Nothing before the screen the program cleared.
    EXPECT_EQ(seen.screen.compare(0, kStars.size() + 1, cat({"\n", kStars})), 0) << seen.screen;
}

INSTANTIATE_TEST_SUITE_P(Windows, TypedAhead, ::testing::Bool(), way_name);

class CtrlC : public ::testing::TestWithParam<bool> {};

TEST_P(CtrlC, Ends255WithTheTitleAndTheModesAsTheyWere) {
    std::vector<std::string> steps = {"start", cat({"wait=", kOrderShown}), "keys=2 5", "wait=2 5", "mark=typed"};
    if (!GetParam()) {
        steps.push_back("keys=\\c");
    }
    wine::Console console(steps);
    ASSERT_TRUE(console.wait_for_mark("typed")) << console.terminal();
    if (GetParam()) {
        console.type("\x03");
    }
    const wine::Seen seen = console.finish();
    EXPECT_EQ(seen.status, 255) << console.terminal();
    EXPECT_EQ(seen.title, "(Inactive cramer)");
    EXPECT_TRUE(seen.modes_kept);
    // The line typed so far stays, ended for what comes after the program;
    // nothing of it was read.
    EXPECT_NE(seen.screen.find(cat({"\n", kOrder, "2 5\n"})), std::string::npos) << seen.screen;
    EXPECT_EQ(seen.cursor_column, 0);
    EXPECT_EQ(count(seen.screen, "Matrix A:"), 1U) << seen.screen;  // the instructions' own
}

INSTANTIATE_TEST_SUITE_P(Windows, CtrlC, ::testing::Bool(), way_name);

TEST(WindowsConsole, CtrlZEndsTheInputAndWhatCameBeforeItIsRead) {
    // Wine's terminal does not pass Ctrl+Z on: it is written as a key event.
    // Keys after it are never read.
    wine::Console console({"start", cat({"wait=", kOrderShown}), "keys=1 2\\z3\\n", "sleep=300"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_TRUE(seen.modes_kept);
    const std::string tail = cat({"\n", kOrder, "1 2Matrix A:\ne11=    Matrix B:\ne1=\n"});
    ASSERT_GE(seen.screen.size(), tail.size());
    EXPECT_EQ(seen.screen.substr(seen.screen.size() - tail.size()), tail) << seen.screen;
}

TEST(WindowsConsole, CtrlZAtTheMenuEndsTheProgram) {
    wine::Console console({"keys=0\\n", "start", cat({"wait=", kMenu}), "keys=\\z"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_EQ(seen.screen.substr(seen.screen.size() - kMenu.size() - 1), cat({kMenu, "\n"})) << seen.screen;
}

TEST(WindowsConsole, CharactersBeyondAsciiAreShownAsTyped) {
    // é typed at the terminal; a character beyond the first plane (two
    // surrogate halves) and ü written as key events, the ü erased; ß typed
    // as its code with Alt.
    wine::Console console({"start", cat({"wait=", kOrderShown}), "mark=order", "wait=Not a number",
                           "keys=\xf0\x9f\x98\x80\xc3\xbc\\b1", "altcode=\xc3\x9f", "keys=\\n", "wait=Not a number",
                           "keys=\\z"});
    ASSERT_TRUE(console.wait_for_mark("order")) << console.terminal();
    console.type("2\xc3\xa9\r");
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find(cat({kOrder, "2\xc3\xa9\nNot a number, please type it again.\n", kOrder,
                                    "\xf0\x9f\x98\x80", "1\xc3\x9f\nNot a number, please type it again.\n"})),
              std::string::npos)
        << seen.screen;
}

TEST(WindowsConsole, AWideCharacterOrACombinedOneIsOneKeyAndOneErasure) {
    // Typed ahead as key events: x, a CJK ideograph, two Backspaces, then an
    // e with a combining acute, one Backspace, 7 and Enter. Wine's console
    // gives every character a cell of its own, so what the screen shows of
    // the erasures is its own; what is read is the order 7.
    wine::Console console({"keys=x\xe4\xb8\xad\\b\\be\xcc\x81\\b7\\n\\z", "start"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find("7\nMatrix A:\ne11=\n"), std::string::npos) << seen.screen;
    EXPECT_EQ(count(seen.screen, "Not a number"), 0U) << seen.screen;
    EXPECT_EQ(count(seen.screen, "at most 9"), 0U) << seen.screen;
}

// Keys at the prompt of a number (the one element of an order-1 system),
// written as key events as the console makes them, then Enter; then the
// line shown and the number read, or "Not a number".
struct NumberLine {
    const char* name;
    std::vector<std::string> steps;
    std::string shown;  // after the prompt, to the line's end; empty: not checked
    const char* read;   // nullptr: not a number
    int columns;
};

// A line that fills the row: the prompt takes 8 of its columns.
std::string zeros_to_edge(int columns, int more) {
    return std::string(static_cast<std::size_t>(columns - 8 + more), '0');
}

std::vector<NumberLine> number_lines() {
    return {
        {"AnAccentedLetterAtTheStart", {"keys=\xc3\xa9\xe4\xb8\xad"}, "\xc3\xa9\xe4\xb8\xad", nullptr, 100},
        {"AnAccentedLetterErased", {"keys=7\xc3\xa9\\b3"}, "73", "73", 100},
        {"ACombiningMarkAfterALetter", {"keys=4e\xcc\x81"}, "4e\xcc\x81", nullptr, 100},
        // Wine's console gives the mark a cell of its own: what it shows of the
        // erasure is its own.
        {"ACombiningMarkErasedWithItsLetter", {"keys=4e\xcc\x81\\b2"}, "", "42", 100},
        {"EscByItsKeyCode", {"keys=99", "key=escape", "keys=4"}, "4", "4", 100},
        {"AltWithADigitIgnored", {"keys=1", "alt=2", "keys=3"}, "13", "13", 100},
        {"AltGrTypes", {"keys=5", "altgr=q@"}, "5@", nullptr, 100},
        {"CtrlHErases", {"keys=12", "ctrl=h", "keys=5"}, "15", "15", 100},
        // Some consoles give these keys by their code alone, no character.
        {"CtrlHByItsKeyCodeErases", {"keys=12", "ctrlcode=h", "keys=5"}, "15", "15", 100},
        {"BackspaceByItsKeyCodeErases", {"keys=12", "key=backspace", "keys=5"}, "15", "15", 100},
        // A code typed with Alt on the numeric keypad comes with Alt's
        // release, flagged as Alt held or not: typed, not ignored as Alt+key.
        {"AnAltCodeIsTyped", {"keys=1", "altcode=\xc3\x9f"}, "1\xc3\x9f", nullptr, 100},
        {"AnAltCodeWhoseReleaseIsFlaggedAltIsTyped", {"keys=1", "altflagged=\xc3\x9f"}, "1\xc3\x9f", nullptr, 100},
        // Drawn by the console's own calls (Wine's processes no sequences):
        // the wide character in the row's last two columns and its erasure.
        {"AWideCharacterAtTheRightEdgeErased",
         {"keys=" + zeros_to_edge(80, -2) + "\xe4\xb8\xad\\b4"},
         zeros_to_edge(80, -2) + "4",
         "4",
         80},
        {"BackspaceAtTheRightEdge", {"keys=" + zeros_to_edge(100, 0) + "\\b4"}, zeros_to_edge(100, -1) + "4", "4", 100},
        {"BackspaceAtTheRightEdgeOf80",
         {"keys=" + zeros_to_edge(80, 0) + "\\b4"},
         zeros_to_edge(80, -1) + "4",
         "4",
         80},
        {"BackspaceBackAcrossTheEdge",
         {"keys=" + zeros_to_edge(80, 1) + "\\b\\b4"},
         zeros_to_edge(80, -1) + "4",
         "4",
         80},
        {"ALineToTheEdge", {"keys=" + zeros_to_edge(80, -1) + "4"}, zeros_to_edge(80, -1) + "4", "4", 80},
    };
}

void PrintTo(const NumberLine& row, std::ostream* out) { *out << row.name; }

class NumberLineKeys : public ::testing::TestWithParam<NumberLine> {};

TEST_P(NumberLineKeys, ShowTheLineThatIsRead) {
    const NumberLine& row = GetParam();
    std::vector<std::string> steps = {"keys=1\\n", "start", "wait=e11="};
    steps.insert(steps.end(), row.steps.begin(), row.steps.end());
    // An element that is not a number is asked again.
    steps.emplace_back(row.read != nullptr ? "keys=\\n1\\n" : "keys=\\n5\\n1\\n");
    steps.emplace_back(cat({"wait=", kMenu}));
    steps.emplace_back("keys=\\z");
    wine::Console console(steps, 120, row.columns);
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    const std::string after = row.read != nullptr ? "\nMatrix B:\n" : "\nNot a number, please type it again.\n";
    if (!row.shown.empty()) {
        EXPECT_NE(seen.screen.find(cat({"\ne11=    ", row.shown, after})), std::string::npos) << seen.screen;
    }
    if (row.read != nullptr) {
        EXPECT_NE(seen.screen.find(cat({"\nx[1]=   1/", row.read, "="})), std::string::npos) << seen.screen;
        EXPECT_EQ(count(seen.screen, "Not a number"), 0U) << seen.screen;
    } else {
        EXPECT_EQ(count(seen.screen, "Not a number"), 1U) << seen.screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberLineKeys, ::testing::ValuesIn(number_lines()),
                         [](const ::testing::TestParamInfo<NumberLine>& info) { return std::string(info.param.name); });

TEST(WindowsConsole, AtTheMenuAltKeysAreIgnoredAndEscIsAWrongOption) {
    // Alt+c and Alt+h as Wine gives them from the terminal (ESC c, ESC h),
    // then Esc as the key code alone.
    wine::Console console({"keys=0\\n", "start", cat({"wait=", kMenu}), "mark=menu", "sleep=500", "key=escape",
                           "wait=No way!", cat({"wait=", kMenu}), "keys=a", "wait=E-mail: solver@example.org",
                           cat({"wait=", kMenu}), "keys=\\z"});
    ASSERT_TRUE(console.wait_for_mark("menu")) << console.terminal();
    console.type(
        "\x1b"
        "c");
    console.type(
        "\x1b"
        "h");
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_EQ(count(seen.screen, "No way! You choose the wrong option."), 1U) << seen.screen;
    EXPECT_EQ(count(seen.screen, "Solving Equation System Linear AX=B"), 1U) << seen.screen;
    EXPECT_EQ(count(seen.screen, "After you meet the demand"), 1U) << seen.screen;  // the instructions, once
    EXPECT_NE(seen.screen.find(cat({kMenu, "a\n\n", kStars})), std::string::npos) << seen.screen;
}

TEST(WindowsConsole, TheClearBlanksEveryLineTheConsoleKept) {
    wine::Console console({"lines=150", "start", cat({"wait=", kOrderShown}), "keys=\\z"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_EQ(count(seen.screen, "filler"), 0U) << seen.screen;
    EXPECT_EQ(seen.screen.compare(0, kStars.size() + 3, cat({"\n", kStars, "\n\n"})), 0) << seen.screen;
}

TEST(WindowsConsole, WithTheOutputInAFileTheEchoGoesToTheConsole) {
    const std::string file = std::string(WORK_DIR) + "/console-output.txt";
    wine::Console console({"keys=2\\n1 1\\n2 -1\\n3 0\\na\\z", "start=" + wine::windows_path(file)});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    // The file has the bytes of the POSIX program's pipe, the screen the
    // typed lines alone (the menu key is shown in the output).
    const process::Result posix = process::run_piped(POSIX_PROGRAM, "2\n1 1\n2 -1\n3 0\na");
    EXPECT_EQ(checks::file_text(file), posix.output);
    EXPECT_EQ(seen.screen, "2\n1 1\n2 -1\n3 0\n");
}

}  // namespace
