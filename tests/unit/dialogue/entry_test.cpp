// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "console/console.h"
#include "dialogue/entry.h"

namespace {

TEST(Get, AsksRowByRowAndTakesNumbersSharingALine) {
    dialogue::Matrix a{};
    dialogue::Prompts prompts;
    // One typed line answers all four prompts, and each prompt is still written.
    console::Console con = console::in_memory("1 2 3 4\n");
    ASSERT_TRUE(dialogue::get(con, a, 2, 2, prompts));
    EXPECT_EQ(console::output(con), "e11=\te12=\te21=\te22=\t");
    // 2 and 3 would change places here if the cells were filled column by column.
    EXPECT_EQ(a[1][2], 2.0F);
    EXPECT_EQ(a[2][1], 3.0F);
    EXPECT_FALSE(dialogue::get(con, a, 1, 1, prompts));  // the input has ended
}

}  // namespace
