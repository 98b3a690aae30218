// SPDX-License-Identifier: MIT
// The Windows program through pipes and files, under Wine: the POSIX
// program's bytes and exit statuses, and memory bounded whatever the input.
// Wine itself takes memory of its own: a run is measured against the same
// program on an empty input.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "huge_input.h"
#include "process.h"
#include "text_checks.h"

namespace {

constexpr long kMiB = 1024;  // in KiB, as rusage counts

// The most Wine and the program take for an input that needs nothing kept.
long resting_rss_kib() {
    static const long rest = [] {
        long most = 0;
        for (int run = 0; run < 3; ++run) {
            most = std::max(most, process::run_piped(CRAMER_BINARY, "").peak_rss_kib);
        }
        return most;
    }();
    return rest;
}

// As the POSIX tests allow the program itself (under 16 MiB, of which it
// needs about 3 at rest), above where it rests under Wine.
constexpr long kGrowthAllowed = 13 * kMiB;

TEST(HugeInputUnderWine, ASixtyFourMebibyteLineIsReadWholeInBoundedMemory) {
    EXPECT_LT(huge_input::sixty_four_mebibyte_line(CRAMER_BINARY).peak_rss_kib, resting_rss_kib() + kGrowthAllowed)
        << "at rest: " << resting_rss_kib();
}

TEST(HugeInputUnderWine, AGibibyteOfZeroBytesIsOneWordTooLongInBoundedMemory) {
    EXPECT_LT(huge_input::gibibyte_of_zero_bytes(CRAMER_BINARY).peak_rss_kib, resting_rss_kib() + kGrowthAllowed)
        << "at rest: " << resting_rss_kib();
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

int run_shell(const std::string& command) {
    return process::exit_status(std::system(command.c_str()));  // NOLINT(cert-env33-c)
}

// A bench session of 1,000 order-9 systems: the POSIX program's output,
// byte for byte, through pipes and through files.
TEST(BenchSessionUnderWine, ThousandSystemsGiveThePosixProgramsBytes) {
    const std::string work = WORK_DIR;
    ASSERT_EQ(run_shell("mkdir -p '" + work + "'"), 0);
    const std::string session = work + "/session-1000.in";
    ASSERT_EQ(run_shell(std::string("'") + MAKE_SESSION + "' 1000 > '" + session + "'"), 0);
    ASSERT_EQ(run_shell(std::string("'") + POSIX_PROGRAM + "' < '" + session + "' > '" + work + "/posix.out'"), 0);
    const std::string expected = checks::file_text(work + "/posix.out");
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    ASSERT_NE(expected.find("x[9]="), std::string::npos);

    const process::Result piped = process::run_piped(CRAMER_BINARY, checks::file_text(session));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    EXPECT_TRUE(piped.output == expected) << "the piped output differs";

    ASSERT_EQ(run_shell(std::string("'") + CRAMER_BINARY + "' < '" + session + "' > '" + work + "/windows.out'"), 0);
    EXPECT_TRUE(checks::file_text(work + "/windows.out") == expected) << "the output to a file differs";
}

}  // namespace
