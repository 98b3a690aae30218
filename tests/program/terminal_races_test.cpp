// SPDX-License-Identifier: MIT
// The program at a pseudo-terminal that others share: reads the terminal
// refuses, and keys another reader takes first.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "process.h"

namespace {

constexpr const char* kOrderPrompt = "Input the system's dimension:\t";

// In the background with SIGTTIN and SIGTTOU ignored (as an orphaned job
// has its reads refused), a read of the terminal fails with EIO: the
// terminal is not the program's any more. That is its closing, status 255,
// not a read error.
TEST(SharedTerminal, AReadRefusedWithEioEndsWith255AndNoMessage) {
    process::TerminalSetup setup;
    setup.ignored_too = {SIGTTIN, SIGTTOU};
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    const std::size_t before = term.seen().size();
    ASSERT_TRUE(term.to_background());
    term.type("1");
    EXPECT_EQ(term.wait_exit(), 255);
    EXPECT_EQ(term.seen().find("error", before), std::string::npos) << term.seen().substr(before);
    EXPECT_EQ(term.seen().find("cramer:", before), std::string::npos) << term.seen().substr(before);
}

// Another process of the job reads the terminal a byte at a time while
// keys come every 30 ms: the program's wait for keys then sees a key that
// its read does not get. The read waits for the next one; the program
// neither ends nor takes nothing for a key.
TEST(SharedTerminal, AKeyTakenByAnotherReaderIsWaitedFor) {
    process::TerminalSetup setup;
    setup.rival_reader_seconds = 2;
    const auto start = std::chrono::steady_clock::now();
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    for (int key = 0; key < 60; ++key) {
        term.type("1");
        term.read_for(0.03);
    }
    // The other reader gone, the line is erased (Ctrl+U) and typed anew.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(2500));
    term.type(
        "\x15"
        "1 4 8\r");
    EXPECT_TRUE(term.wait_for("x[1]=\t8/4=\t2")) << term.seen();
    term.type("\x04");
    EXPECT_EQ(term.wait_exit(), 0);
}

}  // namespace
