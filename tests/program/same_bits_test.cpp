// SPDX-License-Identifier: MIT
// The program built for another processor, run here under its emulator:
// a bench session gives the bytes of this machine's own build.

#include <gtest/gtest.h>

#include "bench_session.h"

namespace {

TEST(BenchSessionEmulated, ThousandSystemsGiveTheHostProgramsBytes) {
    bench_session::expect_the_reference_bytes(CRAMER_BINARY, REFERENCE_PROGRAM, MAKE_SESSION, WORK_DIR, 1000);
}

}  // namespace
