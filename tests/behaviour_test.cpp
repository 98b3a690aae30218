// SPDX-License-Identifier: MIT
// What a user sees at a terminal and through a pipe that no transcript
// shows: the clear at the start, keys typed ahead, characters at the menu.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "process.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTitle = "Solving Equation System Linear AX=B";
constexpr const char* kWrong = "No way! You choose the wrong option.";
constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

// Two, three and four bytes: each is one key.
constexpr std::string_view kCharacters[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};

TEST(AtATerminal, TheOutputBeginsByClearingTheScreenAndItsScrollback) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    EXPECT_EQ(term.seen().substr(0, kClear.size()), kClear);
    EXPECT_EQ(count(term.seen(), "\x1b["), 3U);
}

TEST(ThroughAPipe, NothingClearsTheScreen) {
    const process::Result result = process::run_piped(CRAMER_BINARY, "0\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find(kMenuPrompt), std::string::npos);
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

// A line and the menu key after it in one write: the key waits for the menu.
// Typed before the program started, they wait in the terminal, and its mode
// is switched on without dropping them.
TEST(AtATerminal, AKeyTypedWithTheLineBeforeItIsKept) {
    for (const bool before_start : {false, true}) {
        SCOPED_TRACE(before_start ? "typed before the start" : "typed at the prompt");
        process::TerminalSetup setup;
        setup.after_typed_line = before_start;
        process::Terminal term(CRAMER_BINARY, setup);
        if (!before_start) {
            ASSERT_TRUE(term.wait_for(kOrderPrompt));
        }
        term.type("0\nc");
        EXPECT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
        EXPECT_TRUE(term.wait_for(kTitle)) << term.seen();
        EXPECT_TRUE(term.wait_for(kOrderPrompt)) << term.seen();
        EXPECT_EQ(count(term.seen(), kTitle), 2U);
        EXPECT_EQ(count(term.seen(), kWrong), 0U);
    }
}

TEST(AtATerminal, AMultiByteCharacterAtTheMenuIsOneWrongOption) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    term.type("0\n");
    for (const std::string_view character : kCharacters) {
        ASSERT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
        term.type(character);
        ASSERT_TRUE(term.wait_for(kWrong)) << term.seen();
    }
    ASSERT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
    term.type("a");
    ASSERT_TRUE(term.wait_for("E-mail:")) << term.seen();
    ASSERT_TRUE(term.wait_for(kMenuPrompt)) << term.seen();
    EXPECT_EQ(count(term.seen(), kWrong), std::size(kCharacters));
}

TEST(ThroughAPipe, AMultiByteCharacterAtTheMenuIsOneWrongOption) {
    std::string input = "0\n";
    for (const std::string_view character : kCharacters) {
        input += character;
    }
    input += "a";
    const process::Result result = process::run_piped(CRAMER_BINARY, input);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("E-mail:"), std::string::npos);
    EXPECT_EQ(count(result.output, kWrong), std::size(kCharacters));
}

}  // namespace
