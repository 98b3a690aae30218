// SPDX-License-Identifier: MIT
// What a user sees at a terminal and through a pipe that no transcript
// shows: the clear at the start, keys typed ahead, characters at the menu.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "process.h"
#include "text_checks.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";
constexpr const char* kOrderPrompt = "Input the system's dimension:";
constexpr const char* kTitle = "Solving Equation System Linear AX=B";
constexpr const char* kWrong = "No way! You choose the wrong option.";
constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";

using checks::count;

// Two, three and four bytes: each is one key.
constexpr std::string_view kCharacters[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};

TEST(BehaviourAtATerminal, TheOutputBeginsByClearingTheScreenAndItsScrollback) {
    process::Terminal term(CRAMER_BINARY);
    ASSERT_TRUE(term.wait_for(kOrderPrompt));
    EXPECT_EQ(term.seen().substr(0, kClear.size()), kClear);
    EXPECT_EQ(count(term.seen(), "\x1b["), 3U);
}

TEST(BehaviourThroughAPipe, NothingClearsTheScreen) {
    const process::Result result = process::run_piped(CRAMER_BINARY, "0\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find(kMenuPrompt), std::string::npos);
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

// A line and the menu key after it in one write: the key waits for the menu.
// Typed before the program started, they wait in the terminal, and its mode
// is switched on without dropping them.
TEST(BehaviourAtATerminal, AKeyTypedWithTheLineBeforeItIsKept) {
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

TEST(BehaviourAtATerminal, AMultiByteCharacterAtTheMenuIsOneWrongOption) {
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

TEST(BehaviourThroughAPipe, AMultiByteCharacterAtTheMenuIsOneWrongOption) {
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

// Each input, written with LF line ends, reads the same with CR LF and with
// CR alone: the lines, the rest of a line dropped after a bad word, a line
// end in the menu key's place and keys on lines of their own.
TEST(BehaviourThroughAPipe, ACarriageReturnAloneEndsALineAsLfAndCrLfDo) {
    const char* const inputs[] = {
        "2\n1 1 2 -1\n3 0\nc\n1\n5\n7\n",
        "1\nx 5\n7\n8\n",
        "0\n\nc\n0\n",
        "0\nh\na\nc\n1 2\n3\n",
    };
    const auto with_line_ends = [](std::string_view text, std::string_view line_end) {
        std::string written;
        for (const char ch : text) {
            if (ch == '\n') {
                written += line_end;
            } else {
                written += ch;
            }
        }
        return written;
    };
    for (const char* input : inputs) {
        const process::Result lf = process::run_piped(CRAMER_BINARY, input);
        ASSERT_EQ(lf.status, 0) << input;
        for (const std::string_view line_end : {"\r", "\r\n"}) {
            const process::Result other = process::run_piped(CRAMER_BINARY, with_line_ends(input, line_end));
            EXPECT_EQ(other.status, 0) << input;
            EXPECT_EQ(other.output, lf.output) << input << (line_end.size() == 1 ? " with CR" : " with CR LF");
        }
    }
}

// A CR at the end of one read and an LF at the start of the next are one
// line end: the LF is not taken as the menu key, whether the CR ended a line
// or was itself the key.
TEST(BehaviourThroughAPipe, ACrLfSplitBetweenTwoReadsIsOneLineEnd) {
    const struct {
        const char* first;
        int prompts;  // menu prompts shown once the first part is read
        const char* second;
        std::size_t wrong;
    } cases[] = {
        {"0\r", 1, "\nc", 0},
        {"0\r\r", 2, "\nc", 1},
        {"0\nh\r", 3, "\nc", 1},
        {"0 7\r", 1, "\nc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        process::Piped program(CRAMER_BINARY);
        program.write(c.first);
        for (int i = 0; i < c.prompts; ++i) {
            ASSERT_TRUE(program.wait_for(kMenuPrompt)) << program.seen();
        }
        program.write(c.second);
        program.close_input();
        const std::string& output = program.read_to_end();
        EXPECT_EQ(program.wait_exit(), 0);
        EXPECT_EQ(count(output, kWrong), c.wrong) << output;
        EXPECT_EQ(count(output, kTitle), 2U) << output;
    }
}

}  // namespace
