// SPDX-License-Identifier: MIT
// The Windows program through pipes and files, under Wine: the POSIX
// program's bytes and exit statuses, and memory bounded whatever the input.
// Wine itself takes memory of its own: a run is measured against the same
// program on an empty input.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bench_session.h"
#include "huge_input.h"
#include "process.h"
#include "text_checks.h"

namespace {

// As the POSIX tests allow the program itself, above where it rests under
// Wine; taken before the run.
long memory_bound_kib() { return huge_input::memory_bound_kib(CRAMER_BINARY, true); }

TEST(HugeInputUnderWine, ASixtyFourMebibyteLineIsReadWholeInBoundedMemory) {
    const long bound = memory_bound_kib();
    EXPECT_LT(huge_input::sixty_four_mebibyte_line(CRAMER_BINARY).peak_rss_kib, bound);
}

TEST(HugeInputUnderWine, AGibibyteOfZeroBytesIsOneWordTooLongInBoundedMemory) {
    const long bound = memory_bound_kib();
    EXPECT_LT(huge_input::gibibyte_of_zero_bytes(CRAMER_BINARY).peak_rss_kib, bound);
}

TEST(StreamsUnderWine, AnEmptyStdinEndsAtTheFirstPrompt) {
    const process::Result result =
        process::run_with(CRAMER_BINARY, "", process::Input::null_device, process::Output::pipe);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, checks::file_text(std::string(TRANSCRIPT_DIR) + "/start_and_end_of_input.out"));
    EXPECT_EQ(result.errors, "");
}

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
