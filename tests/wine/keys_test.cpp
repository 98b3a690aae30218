// SPDX-License-Identifier: MIT
// Keys as some Windows consoles report them: by their key code alone, with
// no character (Tab, Ctrl+Z). Each is still the key it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_checks.h"
#include "wine_console.h"

namespace {

constexpr const char* kMenu = "Input your choice here:";

TEST(WindowsKeyCodes, TabWithNoCharacterIsABlankBetweenWords) {
    // Order 1 typed ahead; then 1, Tab, 2 on one line: A = 1 and B = 2.
    // One word "12" would make A = 12 and take the 9 for B.
    wine::Console console({"keys=1\\n", "start", "wait=e11=", "keys=1", "key=tab", "keys=2\\n", "keys=9\\n",
                           std::string("wait=") + kMenu, "keys=\\z"});
    const wine::Seen seen = console.finish();
    ASSERT_EQ(seen.status, 0) << console.terminal();
    EXPECT_NE(seen.screen.find("\nx[1]=   2/1=    2\n"), std::string::npos) << seen.screen;
    EXPECT_EQ(checks::count(seen.screen, "Not a number"), 0U) << seen.screen;
}

// Ctrl+Z by its key code ends the input at the menu and in a number line,
// where what was typed before it is still read.
TEST(WindowsKeyCodes, CtrlZWithNoCharacterEndsTheInput) {
    const struct {
        const char* name;
        std::vector<std::string> steps;
        const char* tail;  // how the screen ends
    } places[] = {
        {"the menu", {"keys=0\\n", "start", std::string("wait=") + kMenu, "ctrlcode=z"}, "Input your choice here:\n"},
        {"a number line",
         {"start", "wait=Input the system's dimension:", "keys=1 2", "ctrlcode=z"},
         "\nInput the system's dimension:   1 2Matrix A:\ne11=    Matrix B:\ne1=\n"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        wine::Console console(place.steps);
        const wine::Seen seen = console.finish();
        ASSERT_EQ(seen.status, 0) << console.terminal();
        EXPECT_TRUE(seen.modes_kept);
        EXPECT_TRUE(checks::ends_with(seen.screen, place.tail)) << seen.screen;
    }
}

}  // namespace
