// SPDX-License-Identifier: MIT
// What a parent leaves the program at its start besides the streams: a
// limit on the file size or the memory, signals blocked, a pipe left
// non-blocking. Each still gives the documented ending.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "process.h"
#include "text_checks.h"

namespace {

constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kInactive = "\x1b]0;(Inactive cramer)\x07";

// The help screen 400 times over: about 230 KiB of output.
std::string help_screens() { return "0\n" + std::string(400, 'h'); }

TEST(Inherited, AFileSizeLimitIsAWriteErrorWithStatusOne) {
    constexpr long kLimit = 100L * 1024;  // ulimit -f 100
    const process::Result whole = process::run_piped(CRAMER_BINARY, help_screens());
    ASSERT_GT(whole.output.size(), static_cast<std::size_t>(kLimit));
    const checks::TempFile file;
    process::Start start;
    start.output_file = file.path();
    start.file_size_limit = kLimit;
    const process::Result limited =
        process::run_with(CRAMER_BINARY, help_screens(), process::Input::pipe, process::Output::pipe, 20.0, start);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.errors, "cramer: write error: File too large\n");
    // The file holds what fitted, as far as the limit.
    EXPECT_EQ(file.text(), whole.output.substr(0, kLimit));
}

// A parent that starts the program with the ending signals blocked (or
// Ctrl+Z's) must not leave them doing nothing: the program handles them.
TEST(Inherited, SignalsBlockedAtStartEndTheProgramThroughAPipe) {
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal_number));
        process::Start start;
        start.blocked = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
        process::Piped program(CRAMER_BINARY, start);
        ASSERT_TRUE(program.wait_for(kOrderPrompt));
        program.signal(signal_number);
        EXPECT_EQ(program.wait_exit(), 255);
    }
}

TEST(Inherited, SignalsBlockedAtStartStillWorkAtATerminal) {
    const std::string prompt = std::string(kOrderPrompt) + "\t";
    for (const char* key : {"\x03", "\x1c"}) {
        SCOPED_TRACE(key[0] == '\x03' ? "Ctrl+C" : "Ctrl+\\");
        process::TerminalSetup setup;
        setup.blocked_at_start = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
        process::Terminal term(CRAMER_BINARY, setup);
        ASSERT_TRUE(term.wait_for(prompt));
        term.type("12");
        ASSERT_TRUE(term.wait_for("12"));
        term.type(key);
        EXPECT_EQ(term.wait_exit(), 255);
        EXPECT_TRUE(term.line_mode_restored());
        EXPECT_TRUE(checks::ends_with(term.seen(), prompt + "12\r\n" + kInactive)) << term.seen();
    }
    // Ctrl+Z suspends, with the mode restored, and a resume draws again.
    process::TerminalSetup setup;
    setup.blocked_at_start = {SIGTSTP, SIGCONT, SIGWINCH};
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(prompt));
    ASSERT_TRUE(term.wait_for_program_mode());
    term.type("\x1a");
    EXPECT_EQ(term.stop_signal(1), SIGTSTP);
    EXPECT_TRUE(term.line_mode_restored());
    term.signal(SIGCONT);
    EXPECT_TRUE(term.wait_for(std::string("\r\x1b[K") + prompt)) << term.seen();
    // A resize draws a wrapped line again at the new width.
    const std::string ones(60, '1');
    term.type(ones);
    ASSERT_TRUE(term.wait_for(ones)) << term.seen();
    term.resize(120);
    EXPECT_TRUE(term.wait_for(prompt + ones)) << term.seen();
}

// Another reader of the pipe may leave it non-blocking: the program waits
// for the input all the same.
TEST(Inherited, ANonBlockingPipeIsWaitedOn) {
    process::Start start;
    start.nonblocking_input = true;
    process::Piped program(CRAMER_BINARY, start);
    ASSERT_TRUE(program.wait_for(std::string(kOrderPrompt) + "\t"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program.write("1 4 8\n");
    EXPECT_TRUE(program.wait_for("x[1]=\t8/4=\t2\n")) << program.seen();
    EXPECT_TRUE(program.wait_for(kMenuPrompt)) << program.seen();
    program.close_input();
    EXPECT_EQ(program.wait_exit(), 0);
}

// The program's address space at rest, waiting at its first prompt, in
// bytes; -1 where it cannot be read.
long address_space_at_rest() {
    process::Piped program(CRAMER_BINARY);
    if (!program.wait_for(kOrderPrompt)) {
        return -1;
    }
    const long kib = process::peak_address_space_kib(program.pid());
    return kib < 0 ? -1 : kib * 1024;
}

// An allocation that fails (ulimit -v) ends the program with one line and
// status 1, not an abort. Under sanitizers their runtime takes the address
// space and reports a failed allocation itself; under an emulator its own
// memory is in the limit too, and may fail first.
TEST(Inherited, AnAllocationThatFailsEndsWithOneLineAndStatusOne) {
    if (CRAMER_SANITIZED != 0 || CRAMER_HOSTED != 0) {
        GTEST_SKIP() << "the sanitizers' runtime, or the emulator's own memory, takes the address space";
    }
    const long rest = address_space_at_rest();
    ASSERT_GT(rest, 0);
    // A word of 2 MiB is kept in part while it is read: more than 1 MiB more.
    const std::string input = "1\n" + std::string(std::size_t{2} << 20, '1') + "\n";
    const process::Result whole = process::run_piped(CRAMER_BINARY, input);
    ASSERT_EQ(whole.status, 0);
    process::Start start;
    start.address_space_limit = rest + (1L << 20);
    const process::Result limited =
        process::run_with(CRAMER_BINARY, input, process::Input::pipe, process::Output::pipe, 20.0, start);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.errors, "cramer: out of memory\n");
    // What was written before the failure is as without the limit.
    EXPECT_EQ(whole.output.compare(0, limited.output.size(), limited.output), 0) << limited.output;
    EXPECT_TRUE(checks::ends_with(limited.output, "Matrix A:\ne11=\t")) << limited.output;
}

// At a terminal a long paste takes the room of the longest line at once:
// where that fails, the mode is restored and the line starts on a row of
// its own.
TEST(Inherited, AnAllocationThatFailsAtATerminalRestoresItsMode) {
    if (CRAMER_SANITIZED != 0 || CRAMER_HOSTED != 0) {
        GTEST_SKIP() << "the sanitizers' runtime, or the emulator's own memory, takes the address space";
    }
    long rest_kib = -1;
    {
        process::Terminal term(CRAMER_BINARY);
        ASSERT_TRUE(term.wait_for(kOrderPrompt));
        rest_kib = term.peak_address_space_kib();
    }
    ASSERT_GT(rest_kib, 0);
    process::TerminalSetup setup;
    setup.address_space_limit = (rest_kib + 1024) * 1024;
    process::Terminal term(CRAMER_BINARY, setup);
    ASSERT_TRUE(term.wait_for(std::string(kOrderPrompt) + "\t"));
    // Past 64 KiB, where the line takes its room, and no further: a key
    // that came after the mode is restored would be the terminal's own to
    // echo, anywhere among the program's last bytes.
    ASSERT_TRUE(term.type_while_reading(std::string((std::size_t{1} << 16) + 16, '7'))) << term.seen().size();
    EXPECT_EQ(term.wait_exit(), 1);
    EXPECT_TRUE(term.line_mode_restored());
    term.read_for(0.5);  // the rest of what it wrote
    EXPECT_TRUE(checks::ends_with(term.seen(), "7\r\ncramer: out of memory\r\n"))
        << term.seen().substr(term.seen().size() > 200 ? term.seen().size() - 200 : 0);
}

}  // namespace
