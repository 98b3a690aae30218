// SPDX-License-Identifier: MIT
// An output that cannot be written ends the program with one line on its
// standard error and status 1, on every platform's build (the Windows one
// runs it under Wine).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "process.h"

namespace {

TEST(WriteError, AnUnwritableOutputEndsWithOneLineOnStderrAndStatusOne) {
    // Enough systems that the output outgrows any buffer on the way.
    std::string input;
    for (int pass = 0; pass < 50; ++pass) {
        input += "9\n";
        for (int w = 0; w < 90; ++w) {
            input += w % 10 == 0 ? "3 " : "1 ";
        }
        input += "\nc";
    }
    const std::string nothing;
    // The first write fails in the middle of the dialogue, or only the last
    // flush at the end of the input does.
    const struct {
        process::Output out;
        const std::string& input;
        int error;
    } cases[] = {
        {process::Output::full_device, input, ENOSPC},
        {process::Output::reader_gone, input, EPIPE},
        {process::Output::full_device, nothing, ENOSPC},
        {process::Output::reader_gone, nothing, EPIPE},
    };
    for (const auto& c : cases) {
        const process::Result result = process::run_with(CRAMER_BINARY, c.input, process::Input::pipe, c.out);
        EXPECT_EQ(result.status, 1) << c.input.size();
        EXPECT_EQ(result.errors, std::string("cramer: write error: ") + std::strerror(c.error) + "\n")
            << c.input.size();
    }
}

}  // namespace
