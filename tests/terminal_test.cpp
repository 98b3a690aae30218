// SPDX-License-Identifier: MIT
// The program at a real pseudo-terminal: keys without Enter, escape
// sequences, signals, and the terminal's mode afterwards.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "process.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTitle = "Solving Equation System Linear AX=B";
constexpr const char* kWrong = "No way! You choose the wrong option.";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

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
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("12");
    ASSERT_TRUE(term.wait_for("12"));
    suspend(term);
    term.signal(SIGCONT);
    ASSERT_TRUE(term.wait_for(std::string("\r\x1b[K") + kOrderPrompt + "\t12")) << term.seen();
    // The line goes on where it was.
    term.type("\x7f\n");
    EXPECT_TRUE(term.wait_for("\b \b\r\nMatrix A:\r\ne11=\t")) << term.seen();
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
    char path[] = "/tmp/cramer-output-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
        close(fd);
    }
    ASSERT_GE(fd, 0);
    process::TerminalSetup setup;
    setup.output_file = path;
    process::Terminal term(CRAMER_BINARY, setup);
    // No prompt shows here: wait for the program's mode instead, since keys
    // typed before it are the kernel's to echo and edit.
    bool program_mode = false;
    for (int i = 0; i < 5000 && !program_mode; ++i) {
        program_mode = !term.line_mode_restored();
        if (!program_mode) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(program_mode);
    // A 9x9 system one number a line, then Ctrl+D at the menu.
    std::string keys = "9\n";
    for (int w = 0; w < 90; ++w) {
        keys += std::to_string(w % 10 == 0 ? 3 : 1) + "\n";
    }
    term.type(keys + "\x04");
    EXPECT_EQ(term.wait_exit(10.0), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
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

TEST(AtATerminal, ASignalIgnoredAtStartStaysIgnored) {
    for (const int signal_number : {SIGHUP, SIGINT}) {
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

}  // namespace
