// SPDX-License-Identifier: MIT
// The Windows program through pipes and files, under Wine, where it is
// Wine's own: an unreadable stdin's error, and a bench session against the
// POSIX program's bytes. The pipe cases every build shares are in
// tests/program/pipe_input_test.cpp.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bench_session.h"
#include "process.h"
#include "text_checks.h"

namespace {

// Wine gives a closed stdin as a handle that, like a directory's, cannot
// be read (ERROR_INVALID_FUNCTION): the dialogue up to its first read,
// then one line on stderr.
TEST(StreamsUnderWine, AnUnreadableStdinEndsWithOneLineOnStderrAndStatusOne) {
    for (const process::Input in : {process::Input::closed, process::Input::directory}) {
        const process::Result result = process::run_with(CRAMER_BINARY, "", in, process::Output::pipe);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, checks::file_text(std::string(TRANSCRIPT_DIR) + "/start_and_end_of_input.out"));
        EXPECT_EQ(result.errors, std::string("cramer: read error: ") + std::strerror(EIO) + "\n");
    }
}

// A bench session of 1,000 order-9 systems: the POSIX program's output,
// byte for byte, through pipes and through files.
TEST(BenchSessionUnderWine, ThousandSystemsGiveThePosixProgramsBytes) {
    bench_session::expect_the_reference_bytes(CRAMER_BINARY, POSIX_PROGRAM, MAKE_SESSION, WORK_DIR, 1000);
}

}  // namespace
