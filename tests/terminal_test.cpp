// SPDX-License-Identifier: MIT
// The program at a real pseudo-terminal: keys without Enter, escape
// sequences, signals, and the terminal's mode afterwards.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "process.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTitle = "Solving Equation System Linear AX=B";
constexpr const char* kWrong = "No way! You choose the wrong option.";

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
    // Esc and a key in one write, as Alt+key sends them: two keys.
    ASSERT_TRUE(term.wait_for(kMenuPrompt));
    term.type("\x1bh");
    EXPECT_TRUE(term.wait_for(kWrong)) << term.seen();
    EXPECT_TRUE(term.wait_for("Instruction")) << term.seen();
}

TEST(AtATerminal, AnArrowSplitAcrossTwoWritesIsStillOneSequence) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    term.type("[A");
    term.type("a");
    ASSERT_TRUE(term.wait_for("E-mail:")) << term.seen();
    EXPECT_EQ(term.seen().find(kWrong), std::string::npos);
}

TEST(AtATerminal, CtrlCEndsWith255AndRestoresTheMode) {
    for (const bool at_menu : {true, false}) {
        process::Terminal term(CRAMER_BINARY);
        to_waiting_place(term, at_menu);
        term.type("\x03");
        EXPECT_EQ(term.wait_exit(), 255) << "at menu: " << at_menu;
        EXPECT_TRUE(term.line_mode_restored());
        if (at_menu) {
            EXPECT_NE(term.seen().find("\x1b]0;(Inactive cramer)\x07"), std::string::npos);
        }
    }
}

TEST(AtATerminal, EndSignalsGive255WithTheModeRestored) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const bool at_menu : {true, false}) {
            process::Terminal term(CRAMER_BINARY);
            to_waiting_place(term, at_menu);
            term.signal(signal_number);
            EXPECT_EQ(term.wait_exit(), 255) << signal_number << " at menu: " << at_menu;
            EXPECT_TRUE(term.line_mode_restored()) << signal_number << " at menu: " << at_menu;
        }
    }
}

TEST(AtATerminal, CtrlBackslashAtTheMenuGives255) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.type("\x1c");
    EXPECT_EQ(term.wait_exit(), 255);
    EXPECT_TRUE(term.line_mode_restored());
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

TEST(AtATerminal, ABadWordIsAskedForAgainOnTheSameLine) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("two\n");
    EXPECT_TRUE(term.wait_for("two\r\nNot a number, please type it again.\r\nInput the system's dimension:\t"))
        << term.seen();
}

TEST(AtATerminal, SuspendedAtTheMenuItIsInLineModeAndResumesForTheKey) {
    process::Terminal term(CRAMER_BINARY);
    to_menu(term);
    term.signal(SIGTSTP);
    // Stopped with the line mode back on.
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stopped = term.job_stopped();
    }
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(term.line_mode_restored());
    term.signal(SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    term.type("c");
    EXPECT_TRUE(term.wait_for(kTitle)) << term.seen();
}

}  // namespace
