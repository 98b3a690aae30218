// SPDX-License-Identifier: MIT
// Inputs through a pipe that every platform's build answers alike (the
// Windows one runs these under Wine): huge ones in bounded memory, and an
// empty one.

#include <gtest/gtest.h>

#include <string>

#include "huge_input.h"
#include "process.h"
#include "text_checks.h"

namespace {

// Taken before a test makes its input, whose size would count in a child
// started then. Hosted (qemu-user, Wine): measured against the same program
// on an empty input there.
long memory_bound_kib() { return huge_input::memory_bound_kib(CRAMER_BINARY, CRAMER_HOSTED != 0); }

TEST(PipeInput, ASixtyFourMebibyteLineIsReadWholeInBoundedMemory) {
    const long bound = memory_bound_kib();
    EXPECT_LT(huge_input::sixty_four_mebibyte_line(CRAMER_BINARY).peak_rss_kib, bound);
}

TEST(PipeInput, AGibibyteOfZeroBytesIsOneWordTooLongInBoundedMemory) {
    const long bound = memory_bound_kib();
    EXPECT_LT(huge_input::gibibyte_of_zero_bytes(CRAMER_BINARY).peak_rss_kib, bound);
}

TEST(PipeInput, AnEmptyStdinEndsAtTheFirstPrompt) {
    const process::Result result =
        process::run_with(CRAMER_BINARY, "", process::Input::null_device, process::Output::pipe);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, checks::file_text(std::string(TRANSCRIPT_DIR) + "/start_and_end_of_input.out"));
    EXPECT_EQ(result.errors, "");
}

}  // namespace
