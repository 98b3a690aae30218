// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "console/widths.h"

TEST(Widths, AreTheColumnsATerminalGives) {
    const struct {
        const char* character;
        int width;
    } cases[] = {
        {"7", 1},
        {"\xc3\xa9", 1},          // e with acute, precomposed
        {"\xef\xbc\x92", 2},      // full-width 2
        {"\xe4\xb8\x80", 2},      // a CJK ideograph
        {"\xf0\x9f\x98\x80", 2},  // an emoji
        {"\xcc\x81", 0},          // a combining acute accent
        {"\xe2\x80\x8b", 0},      // zero width space
        {"\x7f", -1},
        {"\x1b", -1},
        {"\xc2\x85", -1},      // a C1 control
        {"\xcd\xb8", -1},      // not assigned
        {"\xe0\x80\x80", -1},  // an overlong form
        {"\xed\xa0\x80", -1},  // a surrogate
        {"\xef\xbc", -1},      // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::character_width(c.character), c.width) << c.character;
    }
}
