// SPDX-License-Identifier: MIT
#pragma once

// A bench session of order-9 systems (bench/session/make_session) through a
// build of the program that runs elsewhere than natively, against the
// output of this machine's own build, byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "process.h"
#include "text_checks.h"

namespace bench_session {

inline int run_shell(const std::string& command) {
    return process::exit_status(std::system(command.c_str()));  // NOLINT(cert-env33-c)
}

// `systems` systems made by `make_session` in `work`: `reference`'s output
// is what `program` must write, through a pipe and into a file.
inline void expect_the_reference_bytes(const std::string& program, const std::string& reference,
                                       const std::string& make_session, const std::string& work, int systems) {
    ASSERT_EQ(run_shell("mkdir -p '" + work + "'"), 0);
    const std::string session = work + "/session-" + std::to_string(systems) + ".in";
    ASSERT_EQ(run_shell("'" + make_session + "' " + std::to_string(systems) + " > '" + session + "'"), 0);
    ASSERT_EQ(run_shell("'" + reference + "' < '" + session + "' > '" + work + "/reference.out'"), 0);
    const std::string expected = checks::file_text(work + "/reference.out");
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    ASSERT_NE(expected.find("x[9]="), std::string::npos);

    const process::Result piped = process::run_piped(program, checks::file_text(session));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    EXPECT_TRUE(piped.output == expected) << "the piped output differs";

    ASSERT_EQ(run_shell("'" + program + "' < '" + session + "' > '" + work + "/program.out'"), 0);
    EXPECT_TRUE(checks::file_text(work + "/program.out") == expected) << "the output to a file differs";
}

}  // namespace bench_session
