// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "console/console.h"
#include "dialogue/display.h"

namespace {

TEST(Dis, WritesALineEndBeforeEachRowAndATabAfterEachValue) {
    // Cells count from 1, and the ones left unset, a[2][2] and a[2][3], print as 0.
    dialogue::Matrix a{};
    a[1][1] = 1.0F;
    a[1][2] = 0.5F;
    a[1][3] = 1000000.0F;
    a[2][1] = -2.0F;
    console::Console con = console::in_memory("");
    dialogue::dis(con, a, 2, 3);
    EXPECT_EQ(console::output(con), "\n1\t0.5\t1e+06\t\n-2\t0\t0\t");
}

TEST(Dis, WritesOnlyLineEndsWhenThereAreNoColumns) {
    const dialogue::Matrix a{};
    // A negative column count must act as zero does: both rows still give their line end.
    for (const int n : {0, -1}) {
        console::Console con = console::in_memory("");
        dialogue::dis(con, a, 2, n);
        EXPECT_EQ(console::output(con), "\n\n");
    }
    // Without rows not even a line end comes out.
    console::Console con = console::in_memory("");
    dialogue::dis(con, a, 0, 3);
    EXPECT_EQ(console::output(con), "");
}

}  // namespace
