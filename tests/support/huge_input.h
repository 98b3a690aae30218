// SPDX-License-Identifier: MIT
#pragma once

// Inputs far larger than anything the program keeps, fed through a pipe,
// with the answer they must get, and the memory the program may take for
// them, which depends on where it runs (natively, under an emulator, or
// under Wine).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "process.h"
#include "text_checks.h"

namespace huge_input {

constexpr long kMiB = 1024;  // in KiB, as rusage counts

// The most the program may take for an input however long: 16 MiB, of which
// it needs about 3 at rest. Started through a host whose own memory counts
// in its resident set (qemu-user, Wine), the same growth above where it
// rests there: the most of three runs on an empty input, measured once.
inline long memory_bound_kib(const std::string& binary, bool hosted) {
    if (!hosted) {
        return 16 * kMiB;
    }
    static const long rest = [&binary] {
        long most = 0;
        for (int run = 0; run < 3; ++run) {
            most = std::max(most, process::run_piped(binary, "").peak_rss_kib);
        }
        return most;
    }();
    return rest + 13 * kMiB;
}

// A 64 MiB line of ones after the order 9: every word of it is read.
inline process::Result sixty_four_mebibyte_line(const std::string& binary) {
    // Fed piece by piece: a copy here would count in the child's peak
    // until it starts the program.
    std::string ones;
    for (int i = 0; i < (1 << 15); ++i) {
        ones += " 1";
    }
    process::Result result = process::run_piped(binary, "9", ones, 1 << 10);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("e99=\t"), std::string::npos);
    EXPECT_NE(result.output.find("\n\nMany root\n"), std::string::npos);
    EXPECT_TRUE(checks::ends_with(result.output, "Input your choice here:\n"));
    return result;
}

// A gibibyte of zero bytes: one word, too long to be a number.
inline process::Result gibibyte_of_zero_bytes(const std::string& binary) {
    const std::string zeros(std::size_t{1} << 16, '\0');
    process::Result result = process::run_piped(binary, "", zeros, std::size_t{1} << 14);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(
        checks::ends_with(result.output, "Not a number, please type it again.\nInput the system's dimension:\t\n"));
    return result;
}

}  // namespace huge_input
