// SPDX-License-Identifier: MIT
// The program at a real pseudo-terminal: keys without Enter, escape
// sequences, signals, and the terminal's mode afterwards.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "huge_input.h"
#include "process.h"
#include "screen.h"
#include "text_checks.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTitle = "Solving Equation System Linear AX=B";
constexpr const char* kWrong = "No way! You choose the wrong option.";

using checks::count;
using checks::ends_with;

// Starts the program and brings it to the menu after a system of order 0.
void to_menu(process::Terminal& term) {
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("0\n");
    ASSERT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
}

// To the menu, or only to the first prompt: the two places that wait.
void to_waiting_place(process::Terminal& term, bool at_menu) {
    if (at_menu) {
        to_menu(term);
    } else {
        ASSERT_TRUE(term.wait_for(kOrderPrompt));
    }
}

TEST(AtATerminal, TheMenuTakesAKeyWithoutEnter) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("c");
    EXPECT_TRUE(term.wait_for(std::string("c\r\n")));
    EXPECT_TRUE(term.wait_for(kTitle)) << term.seen();
    EXPECT_TRUE(term.wait_for(kOrderPrompt));
    // The program's mode stays on at the number prompt too, until the end.
    EXPECT_FALSE(term.line_mode_restored());
    term.type("\x04");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_TRUE(term.line_mode_restored());
}

TEST(AtATerminal, ArrowKeysAreIgnoredAndALoneEscIsAWrongOption) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("\x1b[A");
    term.type("\x1bOB");
    term.type("\x1b[5~");
    term.type("h");
    ASSERT_TRUE(term.wait_for("Instruction")) << term.seen();
    ASSERT_TRUE(term.wait_for(kMenuPrompt));
    EXPECT_EQ(term.seen().find(kWrong), std::string::npos);
    term.type("\x1b");
    EXPECT_TRUE(term.wait_for(kWrong)) << term.seen();
    // Esc and a key in one write, as Alt+key sends them: one key, ignored.
    ASSERT_TRUE(term.wait_for(kMenuPrompt));
    const std::size_t before = term.seen().size();
    term.type("\x1bh");
    term.type("a");
    ASSERT_TRUE(term.wait_for("E-mail:")) << term.seen();
    EXPECT_EQ(term.seen().find(kWrong, before), std::string::npos) << term.seen();
    EXPECT_EQ(term.seen().find("Instruction", before), std::string::npos) << term.seen();
}

TEST(AtATerminal, AnArrowSplitAcrossTwoWritesIsStillOneSequence) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("\x1b");
    // The rest follows as soon as the program waits for it, however slowly
    // the machine runs: a fixed pause could outlast the program's wait.
    bool waiting = false;
    for (int i = 0; i < 5000 && !waiting; ++i) {
        waiting = term.job_in_poll();
        if (!waiting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(waiting);
    term.type("[A");
    term.type("a");
    ASSERT_TRUE(term.wait_for("E-mail:")) << term.seen();
    EXPECT_EQ(term.seen().find(kWrong), std::string::npos);
}

TEST(AtATerminal, CtrlDEndsTheInputAtThePromptAndAtTheMenu) {
    for (const bool at_menu : {false, true}) {
        process::Terminal term(CRAMER_BINARY);
        to_waiting_place(term, at_menu);
        term.type("\x04");
        EXPECT_EQ(term.wait_exit(), 0) << "at menu: " << at_menu;
        EXPECT_TRUE(term.line_mode_restored()) << "at menu: " << at_menu;
    }
}

TEST(AtATerminal, KeysTypedAfterCtrlDAreNotTaken) {
    // In one write, as keys typed ahead arrive: the order, Ctrl+D, then a
    // menu key that must not start another system.
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type(
        "0\x04"
        "c");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_TRUE(ends_with(term.seen(), std::string(kMenuPrompt) + "\r\n")) << term.seen();
    EXPECT_EQ(count(term.seen(), kTitle), 1U) << term.seen();
}

TEST(AtATerminal, ABadWordIsAskedForAgainOnTheSameLine) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("two\n");
    EXPECT_TRUE(term.wait_for("two\r\nNot a number, please type it again.\r\nInput the system's dimension:\t"))
        << term.seen();
}

// Stops the program as Ctrl+Z does and waits until it is stopped.
void suspend(process::Terminal& term) {
    term.signal(SIGTSTP);
    bool stopped = false;
    for (int i = 0; i < 250 && !stopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stopped = term.job_stopped();
    }
    ASSERT_TRUE(stopped);
}

TEST(AtATerminal, SuspendedAtTheMenuItIsInLineModeAndResumesForTheKey) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    suspend(term);
    EXPECT_TRUE(term.line_mode_restored());
    term.signal(SIGCONT);
    // Drawn again, in the program's mode again.
    ASSERT_TRUE(term.wait_for(std::string("\r\x1b[K") + kMenuPrompt)) << term.seen();
    EXPECT_FALSE(term.line_mode_restored());
    term.type("c");
    EXPECT_TRUE(term.wait_for(kTitle)) << term.seen();
}

TEST(AtATerminal, AfterASuspensionThePromptAndTheLineSoFarAreDrawnAgain) {
    // The output to the terminal, or through a pipe to it (cramer | cat).
    for (const bool through_pipe : {false, true}) {
        SCOPED_TRACE(through_pipe ? "through a pipe" : "to the terminal");
        process::TerminalSetup setup;
        setup.output_through_pipe = through_pipe;
        process::Terminal term(CRAMER_BINARY, setup);
        ASSERT_TRUE(term.wait_for(kOrderPrompt));
        term.type("12");
        ASSERT_TRUE(term.wait_for("12"));
        suspend(term);
        term.signal(SIGCONT);
        ASSERT_TRUE(term.wait_for(std::string("\r\x1b[K") + kOrderPrompt + "\t12")) << term.seen();
        // The line goes on where it was. Through a pipe the output may come
        // after the program has asked the terminal where the next line
        // starts: the echo and the output are looked for one after the other.
        term.type("\x7f\n");
        EXPECT_TRUE(term.wait_for("\b \b\r\n")) << term.seen();
        EXPECT_TRUE(term.wait_for("Matrix A:\r\ne11=\t")) << term.seen();
    }
}

// Continued in the background (bg, or kill -CONT without fg), the program
// draws nothing over the shell's line and leaves the terminal's mode to the
// shell: its read stops it again (not a change of mode, nor, with SIGTTOU
// ignored, the shell's echo taken away), and it draws its line when it is
// brought forward.
void continued_in_the_background(const process::TerminalSetup& setup) {
    const std::string prompt = std::string(kOrderPrompt) + "\t";
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(prompt));
    term.type("12");
    ASSERT_TRUE(term.wait_for("12"));
    suspend(term);
    // The open line is ended before the stop: the shell's message starts on
    // a line of its own.
    EXPECT_TRUE(term.wait_for("\r\n")) << term.seen();
    EXPECT_TRUE(ends_with(term.seen(), prompt + "12\r\n")) << term.seen();
    ASSERT_TRUE(term.to_background());
    const std::size_t before = term.seen().size();
    term.signal(SIGCONT);
    bool stopped_again = false;
    for (int i = 0; i < 250 && !stopped_again; ++i) {
        term.read_for(0.02);
        stopped_again = term.job_stopped();
    }
    EXPECT_TRUE(stopped_again);
    EXPECT_EQ(term.stop_signal(1), SIGTSTP);
    EXPECT_EQ(term.stop_signal(2), SIGTTIN) << "stopped by other than its read";
    term.read_for(0.2);
    EXPECT_EQ(term.seen().substr(before), "");
    EXPECT_TRUE(term.line_mode_restored());
    ASSERT_TRUE(term.to_foreground());
    term.signal(SIGCONT);
    ASSERT_TRUE(term.wait_for("\r\x1b[K" + prompt + "12")) << term.seen();
    EXPECT_FALSE(term.line_mode_restored());
    term.type("\x7f\n");
    EXPECT_TRUE(term.wait_for("\b \b\r\nMatrix A:\r\ne11=\t")) << term.seen();
}

TEST(AtATerminal, ContinuedInTheBackgroundItDrawsNothingUntilBroughtForward) {
    for (const int ignored : {0, SIGTTOU}) {
        SCOPED_TRACE(ignored == 0 ? "every signal at its default" : "SIGTTOU ignored");
        process::TerminalSetup setup;
        setup.ignored_at_start = ignored;
        continued_in_the_background(setup);
    }
}

// Leading its own session (tmux new-session, script -c), the program cannot
// be stopped: Ctrl+Z leaves the screen, the mode and the line as they were.
TEST(AtATerminal, LeadingItsSessionCtrlZChangesNothing) {
    for (const bool at_menu : {false, true}) {
        SCOPED_TRACE(at_menu ? "at the menu" : "in a typed line");
        process::TerminalSetup setup;
        setup.session_leader = true;
        process::Terminal term(CRAMER_BINARY, setup);
        to_waiting_place(term, at_menu);
        if (!at_menu) {
            term.type("12");
            ASSERT_TRUE(term.wait_for("12"));
        }
        const std::size_t before = term.seen().size();
        term.type("\x1a");
        term.read_for(0.3);
        EXPECT_EQ(term.seen().substr(before), "");
        EXPECT_FALSE(term.line_mode_restored());
        EXPECT_FALSE(term.job_stopped());
        // The next key goes on from there: nothing came between, and the
        // prompt was not drawn again.
        const char* const prompt = at_menu ? kMenuPrompt : kOrderPrompt;
        term.type(at_menu ? "c" : "\x7f\n");
        ASSERT_TRUE(term.wait_for(at_menu ? kTitle : "e11=")) << term.seen();
        const std::string shown = std::string(prompt) + (at_menu ? "c\r\n" : "\t12\b \b\r\nMatrix A:");
        EXPECT_NE(term.seen().find(shown), std::string::npos) << term.seen();
        EXPECT_EQ(count(term.seen(), prompt), 1U) << term.seen();
    }
}

TEST(AtATerminal, KeysTypedAheadAreEchoedOnceEachAtTheirPrompts) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("c2\n1 1 2 -1\n3 0\n");
    ASSERT_TRUE(term.wait_for("x[2]=\t-6/-3=\t2")) << term.seen();
    EXPECT_NE(term.seen().find("Input the system's dimension:\t2\r\nMatrix A:\r\ne11=\t1 1 2 -1\r\n"
                               "e12=\te21=\te22=\tMatrix B:\r\ne1=\t3 0\r\ne2=\tMatrix A:\r\n"),
              std::string::npos)
        << term.seen();
    // Nowhere else: not as the bytes arrive, nor again when they are taken.
    for (const char* typed : {"dimension:\t2", "1 1 2 -1", "3 0"}) {
        EXPECT_EQ(count(term.seen(), typed), 1U) << typed << "\n" << term.seen();
    }
}

// The prompts after a line typed ahead go on from where its Enter left
// the cursor; those of a system of another order, from other columns, are
// laid out anew and still break at the 80th.
TEST(AtATerminal, PromptsAfterALineTypedAheadKeepToEightyColumnsInTheNextOrder) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("4\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 2 3 4\nc3\n1 1 1 0 2 5 2 5 -1 6 -4 27\n");
    ASSERT_TRUE(term.wait_for("x[3]=\t42/-21=\t-2")) << term.seen();
    const screen::Screen& shown = term.screen();
    const int row = shown.last_row_starting("e12=");
    ASSERT_GE(row, 0) << term.seen();
    EXPECT_EQ(shown.wrapped_line(row), "e12=    e13=    e21=    e22=    e23=    e31=    e32=    e33=    Matrix B:")
        << term.seen();
}

TEST(AtATerminal, AnArrowAtANumberPromptIsIgnored) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("\x1b[A3\n");
    term.type("1 0 0 0 1 0 0 0 1\n1 2 3\n");
    ASSERT_TRUE(term.wait_for("x[3]=\t3/1=\t3")) << term.seen();
    EXPECT_EQ(term.seen().find("Not a number"), std::string::npos);
    EXPECT_NE(term.seen().find("dimension:\t3\r\n"), std::string::npos);
}

TEST(AtATerminal, ALineOfFiveThousandCharactersIsReadWordByWord) {
    // A = I and B = (1, ..., 9), every word 55 characters long.
    const auto word = [](int digit) { return std::to_string(digit) + "." + std::string(53, '0'); };
    std::string line;
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j) {
            line += word(i == j ? 1 : 0) + " ";
        }
    }
    for (int i = 1; i <= 9; ++i) {
        line += word(i) + " ";
    }
    ASSERT_GE(line.size(), 5000U);
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("9\n" + line + "\n");
    for (int k = 1; k <= 9; ++k) {
        const std::string answer = "x[" + std::to_string(k) + "]=\t" + std::to_string(k) + "/1=\t" + std::to_string(k);
        EXPECT_TRUE(term.wait_for(answer)) << answer << "\n" << term.seen();
    }
}

TEST(AtATerminal, AWordOfOneMebibyteIsANumberAndOneByteMoreIsNot) {
    // Leading zeros, then 7: a word whose value shows whether all of it was read.
    const std::size_t mebibyte = std::size_t{1} << 20;
    for (const std::size_t size : {mebibyte, mebibyte + 1}) {
        SCOPED_TRACE(size);
        process::Terminal term(CRAMER_BINARY);
        ASSERT_TRUE(term.wait_for(kOrderPrompt));
        term.type("1\n");
        ASSERT_TRUE(term.wait_for("e11=\t"));
        ASSERT_TRUE(term.type_while_reading(std::string(size - 1, '0') + "7 2\n"));
        if (size > mebibyte) {
            ASSERT_TRUE(term.wait_for("\r\nNot a number, please type it again.\r\ne11=\t", 10.0)) << term.seen().size();
            term.type("7 2\n");
        }
        EXPECT_TRUE(term.wait_for("Matrix A:\r\n\r\n7\t\r\n", 10.0)) << term.seen().size();
        EXPECT_TRUE(term.wait_for("x[1]=\t2/7=\t0.285714\r\n")) << term.seen().substr(term.seen().size() - 400);
        if (size == mebibyte) {
            EXPECT_EQ(term.seen().find("Not a number"), std::string::npos);
        }
    }
}

TEST(AtATerminal, BackspaceCtrlUAndCtrlWEditANumberBeforeEnter) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type(
        "9\x7f"
        "2\n");                // order 2
    term.type("55\b\b1 1\n");  // ^H: e11 = e12 = 1
    term.type(
        "xyz\x15"
        "2 -1 x\x17\n");  // Ctrl+U, Ctrl+W: e21 = 2, e22 = -1
    term.type("3 0\n");
    ASSERT_TRUE(term.wait_for("x[1]=\t-3/-3=\t1")) << term.seen();
    EXPECT_TRUE(term.wait_for("x[2]=\t-6/-3=\t2")) << term.seen();
    EXPECT_EQ(term.seen().find("Not a number"), std::string::npos) << term.seen();
    EXPECT_NE(term.seen().find("dimension:\t9\b \b2\r\n"), std::string::npos) << term.seen();
}

TEST(AtATerminal, WithStdoutAFileTheOutputKeepsToEightyColumns) {
    const checks::TempFile file;
    process::TerminalSetup setup;
    setup.output_file = file.path();
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for_program_mode());
    // A 9x9 system one number a line, then Ctrl+D at the menu.
    std::string keys = "9\n";
    for (int w = 0; w < 90; ++w) {
        keys += std::to_string(w % 10 == 0 ? 3 : 1) + "\n";
    }
    term.type(keys + "\x04");
    EXPECT_EQ(term.wait_exit(10.0), 0);
    std::stringstream text(file.text());
    EXPECT_NE(text.str().find("Input your choice here:"), std::string::npos);
    std::string line;
    int lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        EXPECT_LE(line.size(), 80U) << "line " << lines << ": " << line;
    }
    // The typed numbers were shown at the terminal, not in the file.
    EXPECT_NE(term.seen().find("9\r\n3\r\n1\r\n"), std::string::npos) << term.seen();
}

// With stdin read-only the echo opens the terminal for writing; with no
// stdout that must not take stdout's place, or the output would go to the
// terminal as if it had been written where it was asked to go.
TEST(AtATerminal, WithNoStdoutTheOutputIsAWriteErrorThoughTheEchoOpensTheTerminal) {
    process::TerminalSetup setup;
    setup.stdin_read_only = true;
    setup.stdout_closed = true;
    process::Terminal term(CRAMER_BINARY, setup);
    EXPECT_EQ(term.wait_exit(10.0), 1);
    EXPECT_NE(term.seen().find("cramer: write error: Bad file descriptor"), std::string::npos) << term.seen();
    EXPECT_EQ(term.seen().find("Solving Equation System"), std::string::npos) << term.seen();
}

// Each way the program is ended, at each place it waits: status 255, the
// terminal's mode restored, a line end where the cursor stood mid-line (the
// shell's prompt starts on a line of its own), then, for the keys that stop
// a program, the title marked inactive. Nothing else follows.
TEST(AtATerminal, EveryEndingSignalGives255WithTheModeRestoredAndTheLineEnded) {
    const std::string inactive = "\x1b]0;(Inactive cramer)\x07";
    const struct {
        const char* name;
        const char* key;  // typed; otherwise the signal is sent
        int signal_number;
        bool titled;
    } endings[] = {
        {"Ctrl+C", "\x03", 0, true},
        {"Ctrl+\\", "\x1c", 0, true},
        {"SIGTERM", nullptr, SIGTERM, false},
        {"SIGHUP", nullptr, SIGHUP, false},
    };
    const std::string order_prompt = std::string(kOrderPrompt) + "\t";
    const struct {
        const char* name;
        const char* keys;     // typed at the order prompt
        const char* reached;  // shown once they are taken
        std::string line;     // the screen's last line then
    } places[] = {
        {"the order prompt", "", "", order_prompt},
        {"a typed line", "12", "12", order_prompt + "12"},
        {"the menu", "0\n", kMenuPrompt, kMenuPrompt},
    };
    for (const auto& ending : endings) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(ending.name) + " at " + place.name);
            process::Terminal term(CRAMER_BINARY);
            ASSERT_TRUE(term.wait_for(order_prompt));
            term.type(place.keys);
            ASSERT_TRUE(term.wait_for(place.reached)) << term.seen();
            if (ending.key != nullptr) {
                term.type(ending.key);
            } else {
                term.signal(ending.signal_number);
            }
            EXPECT_EQ(term.wait_exit(), 255);
            EXPECT_TRUE(term.line_mode_restored());
            const std::string last = std::string("\r\n") + (ending.titled ? inactive : "");
            EXPECT_TRUE(term.wait_for(last, 1.0)) << term.seen();
            EXPECT_TRUE(ends_with(term.seen(), place.line + last)) << term.seen();
        }
    }
}

// An ending signal keeps no ending waiting while the terminal holds the
// output (Ctrl+S) or nobody reads it: what the handler cannot write at once
// it leaves out, and the program ends within a second, its mode restored.
TEST(AtATerminal, AnEndingSignalWhileTheOutputIsHeldEndsWithinASecond) {
    const std::string xoff = "\x13";
    std::string help_screens = "0\n";
    help_screens.append(200, 'h');
    const struct {
        const char* name;
        std::string keys;  // typed once the order prompt is shown
        bool reading;      // the terminal reads what is written
    } holds[] = {
        {"Ctrl+S at the prompt", xoff, true},
        {"Ctrl+S mid-output", xoff + help_screens, true},
        {"nobody reading mid-output", help_screens, false},
    };
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        for (const auto& hold : holds) {
            SCOPED_TRACE(std::string(hold.name) + ", signal " + std::to_string(signal_number));
            process::Terminal term(CRAMER_BINARY);
            ASSERT_TRUE(term.wait_for(kOrderPrompt));
            term.type(hold.keys);
            // Long enough for the program to take the keys and meet the hold.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            term.signal(signal_number);
            EXPECT_EQ(term.wait_exit(1.0, hold.reading), 255);
            EXPECT_TRUE(term.line_mode_restored());
        }
    }
}

TEST(AtATerminal, ClosingTheTerminalUnderAShellThatSurvivesItGives255) {
    for (int trial = 0; trial < 10; ++trial) {
        process::TerminalSetup setup;
        setup.shell_ignores_hangup = true;
        process::Terminal term(CRAMER_BINARY, setup);
        to_waiting_place(term, trial % 2 == 0);
        term.hang_up();
        EXPECT_EQ(term.wait_exit(), 255) << "trial " << trial;
    }
}

// A terminal that goes away is the program's closing, not a failure: a read
// that meets it, with stdout a file, and a write part way through a long
// output, end it with 255 alike.
TEST(AtATerminal, TheTerminalGoneUnderAReadOrAWriteGives255) {
    std::string help_screens = "0\n";
    help_screens.append(300, 'h');
    for (const bool mid_output : {false, true}) {
        SCOPED_TRACE(mid_output ? "a write mid-output" : "a read, stdout a file");
        const checks::TempFile file;
        process::TerminalSetup setup;
        setup.shell_ignores_hangup = true;
        if (!mid_output) {
            setup.output_file = file.path();
        }
        process::Terminal term(CRAMER_BINARY, setup);
        if (mid_output) {
            ASSERT_TRUE(term.wait_for(kOrderPrompt));
            term.type(help_screens);
            // The first screens are shown; the rest wait for a reader.
            ASSERT_TRUE(term.wait_for(kMenuPrompt));
            ASSERT_TRUE(term.wait_for("Instruction"));
        } else {
            ASSERT_TRUE(term.wait_for_program_mode());
        }
        term.hang_up();
        EXPECT_EQ(term.wait_exit(), 255);
        if (!mid_output) {
            EXPECT_EQ(file.text(), checks::file_text(std::string(TRANSCRIPT_DIR) + "/start_and_end_of_input.out"));
        }
    }
}

// Left non-blocking by another program, the terminal takes the output and
// the echoed keys as fast as it is read: the program waits for it, however
// long nobody reads, and has no write error.
TEST(AtATerminal, ATerminalLeftNonBlockingGetsTheWholeOutput) {
    process::TerminalSetup setup;
    setup.nonblocking = true;
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    std::string keys = "0\n";
    keys.append(40, 'h');
    term.type(keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int screen = 0; screen < 40; ++screen) {
        ASSERT_TRUE(term.wait_for(std::string(kMenuPrompt) + "h")) << screen;
        ASSERT_TRUE(term.wait_for("Instruction")) << screen;
    }
    term.type("\x04");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_EQ(term.seen().find("error"), std::string::npos) << term.seen();
}

TEST(AtATerminal, ASignalIgnoredAtStartStaysIgnored) {
    for (const int signal_number : {SIGHUP, SIGINT, SIGTSTP}) {
        process::TerminalSetup setup;
        setup.ignored_at_start = signal_number;
        process::Terminal term(CRAMER_BINARY, setup);
        ASSERT_TRUE(term.wait_for(kOrderPrompt));
        term.signal(signal_number);
        term.type("0\n");
        EXPECT_TRUE(term.wait_for(kMenuPrompt)) << signal_number;
        term.type("\x04");
        EXPECT_EQ(term.wait_exit(), 0) << signal_number;
    }
}

// At the order prompt: keys typed, or (columns > 0) the terminal resized.
struct Step {
    std::string keys;
    int columns = 0;
};

Step resize_to(int columns) { return Step{{}, columns}; }

// Keys typed ahead: the first step, before the program starts (as at the
// shell) or once it has asked where the cursor stands; the terminal then
// answers only after them, once the prompt shows, whenever a pipe's reader
// has passed it on.
enum class Ahead { no, of_the_start, of_the_answer };

struct ScreenCase {
    const char* name;
    int columns;
    bool through_pipe;        // cramer | cat
    bool answers;             // the terminal tells where its cursor stands
    Ahead typed_ahead;        // the first step typed ahead
    std::vector<Step> steps;  // the last ends the line
    std::string line;         // the line read, as the screen shows it after the prompt
    std::string answer;       // what the program makes of it
    std::string menu_keys;    // none of them an option
    int copier_delay_ms = 0;  // the pipe's reader writes that much later
    int rows_left = 0;        // rows of the line's wider layout left above it by a widening
};

// Whether the program has asked the terminal where its cursor stands, at
// any place in what it wrote; false after 5 seconds without it.
bool asked_where_the_cursor_is(process::Terminal& term) {
    for (int i = 0; i < 500 && term.seen().find("\x1b[6n") == std::string::npos; ++i) {
        term.read_for(0.01);
    }
    return term.seen().find("\x1b[6n") != std::string::npos;
}

// One case of the table below, at a terminal of its own.
void shows_the_line_read(const ScreenCase& c) {
    const std::string shown_prompt = std::string(kOrderPrompt) + "   ";  // the tab to column 32
    process::TerminalSetup setup;
    setup.columns = c.columns;
    setup.output_through_pipe = c.through_pipe;
    setup.answers_cursor_reports = c.answers && c.typed_ahead == Ahead::no;
    setup.after_typed_line = c.typed_ahead == Ahead::of_the_start;
    setup.copier_delay_ms = c.copier_delay_ms;
    process::Terminal term(CRAMER_BINARY, setup);
    if (c.typed_ahead == Ahead::of_the_start) {
        term.type(c.steps.front().keys);
    }
    ASSERT_TRUE(term.wait_for(std::string(kOrderPrompt) + "\t")) << term.seen();
    if (c.typed_ahead != Ahead::no) {
        ASSERT_TRUE(asked_where_the_cursor_is(term)) << term.seen();
        if (c.typed_ahead == Ahead::of_the_answer) {
            term.type(c.steps.front().keys);
        }
        term.answer_cursor_reports();
    }
    for (const Step& step : c.steps) {
        if (c.typed_ahead != Ahead::no && &step == &c.steps.front()) {
            continue;
        }
        if (step.columns > 0) {
            term.resize(step.columns);
        } else {
            term.type(step.keys);
        }
        term.settle();
    }
    ASSERT_TRUE(term.wait_for(c.answer)) << term.seen();
    const screen::Screen& shown = term.screen();
    const int row = shown.last_row_starting(kOrderPrompt);
    ASSERT_GT(row, c.rows_left) << term.seen();
    // Drawn again where it stood: the output above is left as it was.
    EXPECT_EQ(shown.row_text(row - 1 - c.rows_left), kTitle) << term.seen();
    EXPECT_EQ(shown.wrapped_line(row), shown_prompt + c.line) << term.seen();
    EXPECT_EQ(shown.row_text(shown.row_after(row)), "Matrix A:") << term.seen();
    ASSERT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
    const std::size_t before = term.seen().size();
    term.type(c.menu_keys);
    term.type("a");
    ASSERT_TRUE(term.wait_for("E-mail:")) << term.seen();
    EXPECT_EQ(term.seen().find(kWrong, before), std::string::npos) << term.seen();
}

// Whatever the terminal's width, and however the output reaches it, the
// screen shows the line that is read: a small screen (tests/support/screen.h) lays
// out what the program writes as the terminal does, and after the line's
// Enter its rows must show the prompt and exactly that line, which the
// answer then proves read; the title above stays where it was.
TEST(AtATerminal, TheScreenShowsTheLineThatIsRead) {
    const std::string bs = "\x7f";
    const auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) {
            all += text;
        }
        return all;
    };
    const auto zeros = [](int n) { return std::string(static_cast<std::size_t>(n), '0'); };
    const std::string wide = "\xef\xbc\x92";      // a full-width 2, as an input method types it
    const std::string accent = "\xcc\x81";        // a combining acute accent
    const std::string answer = "x[1]=\t8/4=\t2";  // of 1 4 8: order 1, A = 4, B = 8
    const ScreenCase cases[] = {
        {"40 characters at 60 columns, wrapped and erased",
         60,
         false,
         true,
         Ahead::no,
         {{std::string(40, 'x')}, {times(bs, 40)}, {"1 4." + zeros(60) + " 8\r"}},
         "1 4." + zeros(60) + " 8",
         answer,
         ""},
        {"a row filled to its last column, then Backspace",
         60,
         false,
         true,
         Ahead::no,
         {{"1 4." + zeros(23) + "9"}, {bs + " 8\r"}},
         "1 4." + zeros(23) + " 8",
         answer,
         ""},
        {"past 80 columns at 120, erased across the wrap",
         120,
         false,
         true,
         Ahead::no,
         {{std::string(100, 'x') + times(bs, 100)}, {"1 4." + zeros(100) + " 9" + bs + "8\r"}},
         "1 4." + zeros(100) + " 8",
         answer,
         ""},
        {"resized from 60 to 120 mid-line",
         60,
         false,
         true,
         Ahead::no,
         {{"1 4." + zeros(50)}, resize_to(120), {zeros(30) + " 8" + bs + bs + " 8\r"}},
         "1 4." + zeros(80) + " 8",
         answer,
         "",
         0,
         1},
        {"resized from 120 to 60 mid-line, erased across a wrap",
         120,
         false,
         true,
         Ahead::no,
         {{"1 4." + zeros(90)}, resize_to(60), {times(bs, 10) + zeros(10) + " 8\r"}},
         "1 4." + zeros(90) + " 8",
         answer,
         ""},
        {"a full-width digit erased, within a row and past its last column",
         60,
         false,
         true,
         Ahead::no,
         {{"1 " + wide + bs + "4." + zeros(23) + wide + bs + " 8\r"}},
         "1 4." + zeros(23) + " 8",
         answer,
         ""},
        {"an accent erased with its letter",
         80,
         false,
         true,
         Ahead::no,
         {{"1 4 8e" + accent + bs + "\r"}},
         "1 4 8",
         answer,
         ""},
        {"stdout a pipe to the terminal, which answers",
         80,
         true,
         true,
         Ahead::no,
         {{std::string(90, 'x')}, {times(bs, 90) + "1 4 8\r"}},
         "1 4 8",
         answer,
         ""},
        {"stdout a pipe to a terminal that does not answer",
         80,
         true,
         false,
         Ahead::no,
         {{std::string(90, 'x')}, {times(bs, 90) + "1 4 8\r"}},
         "1 4 8",
         answer,
         ""},
        {"stdout a pipe whose reader writes late to the terminal, which answers before it",
         80,
         true,
         true,
         Ahead::no,
         {{std::string(90, 'x')}, {times(bs, 90) + "1 4 8\r"}},
         "1 4 8",
         answer,
         "",
         5},
        {"keys typed before the start, the pipe's terminal answering after them",
         80,
         true,
         true,
         Ahead::of_the_start,
         {{"1 4 8\r"}},
         "1 4 8",
         answer,
         ""},
        {"lines typed in one go, the pipe's terminal answering after them",
         80,
         true,
         true,
         Ahead::of_the_answer,
         {{"1\r4\r8\r"}},
         "1",
         answer,
         ""},
        {"the Linux console's F-keys, Alt+key, Esc then Enter",
         80,
         false,
         true,
         Ahead::no,
         {{"1 4 \x1b[[A\x1b[[E\x1bx8\x1b\r"}},
         "1 4 8",
         answer,
         "\x1b[[B\x1b[[D\x1bh\x1b\x1b[A"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        shows_the_line_read(c);
    }
}

// A paste of 64 MiB without a line end: the line takes a word of the
// longest size and 64 KiB more, shows that, and then no more; the word is
// not a number, and the program stays small.
TEST(AtATerminal, ASixtyFourMebibytePasteIsNotANumberInBoundedMemory) {
    constexpr std::size_t kKept = (std::size_t{1} << 20) + (std::size_t{1} << 16);
    const long bound = huge_input::memory_bound_kib(CRAMER_BINARY, CRAMER_HOSTED != 0);
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(std::string(kOrderPrompt) + "\t"));
    const std::size_t start = term.seen().size();
    term.type(std::string(std::size_t{1} << 16, '7'), std::size_t{1} << 10);
    term.type("\r");
    ASSERT_TRUE(term.wait_for("\r\nNot a number, please type it again.", 300.0));
    EXPECT_EQ(term.seen().find_first_not_of('7', start), start + kKept);
    EXPECT_LT(term.peak_rss_kib(), bound);
    term.type("1 4 8\r");
    EXPECT_TRUE(term.wait_for("x[1]=\t8/4=\t2")) << term.seen().substr(start + kKept);
}

}  // namespace
