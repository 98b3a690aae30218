// SPDX-License-Identifier: MIT
// Whatever arrives on the program's input and whatever happens to its
// output, it answers, keeps its memory to what the input needs, and ends
// with the documented status.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "huge_input.h"
#include "process.h"
#include "text_checks.h"

namespace {

constexpr const char* kMenuPrompt = "Input your choice here:";

// The bound on the program's memory where the tests start it; taken before
// a test makes its input, whose size would count in a child started then.
long memory_bound_kib() { return huge_input::memory_bound_kib(CRAMER_BINARY, CRAMER_HOSTED != 0); }

using checks::ends_with;

std::string start_screen() { return checks::file_text(std::string(TRANSCRIPT_DIR) + "/start_and_end_of_input.out"); }

TEST(HugeInput, AWordBeyondTheLimitIsNotANumberAndItsLineIsSkipped) {
    // 1 MiB of digits still reads as a number; one more digit does not.
    const std::string limit(std::size_t{1} << 20, '1');
    const process::Result read = process::run_piped(CRAMER_BINARY, "1\n" + limit + "\n2\n");
    EXPECT_NE(read.output.find("Matrix A:\n\n+INF\t"), std::string::npos);
    const process::Result refused = process::run_piped(CRAMER_BINARY, "1\n" + limit + "1 5 6\n7 8\n");
    EXPECT_NE(refused.output.find("e11=\t\nNot a number, please type it again.\ne11=\tMatrix B:\ne1=\t"),
              std::string::npos);
    EXPECT_NE(refused.output.find("\nx[1]=\t8/7=\t1.14286\n"), std::string::npos);
}

TEST(HugeInput, ALongRestOfALineWaitsThroughTheMenuInPart) {
    const long bound = memory_bound_kib();
    // Order 0, then 3 MiB more of the line: the key is the byte after the
    // line, and the next system takes its words from the part kept.
    std::string twos;
    for (int i = 0; i < (1 << 15); ++i) {
        twos += " 2";
    }
    const process::Result result = process::run_piped(CRAMER_BINARY, "0", twos, 48, "\nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("Input your choice here:c\n"), std::string::npos);
    EXPECT_NE(result.output.find("Matrix A:\n\n2\t2\t\n2\t2\t\n"), std::string::npos);
    EXPECT_TRUE(ends_with(result.output, std::string(kMenuPrompt) + "\n"));
    EXPECT_LT(result.peak_rss_kib, bound);
}

TEST(HugeInput, TheRestOfALineKeptThroughTheMenuEndsAtAWholeWord) {
    // Order 0, then the rest of the line: order 2 and words of 200,000
    // characters, leading zeros and then 1, 2, ... 6, so that a word cut
    // short reads as 0. The first MiB of the rest ends inside the sixth:
    // what is kept ends after the fifth, and B's last element is the 6
    // after the key.
    std::string line = "0 2";
    for (char digit = '1'; digit <= '7'; ++digit) {
        line += " " + std::string(199999, '0') + digit;
    }
    const process::Result result = process::run_piped(CRAMER_BINARY, line + "\nc6\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("Matrix A:\n\n1\t2\t\n3\t4\t\n"), std::string::npos);
    EXPECT_NE(result.output.find("\nx[1]=\t8/-2=\t-4\nx[2]=\t-9/-2=\t4.5\n"), std::string::npos);
    EXPECT_EQ(result.output.find("Not a number"), std::string::npos);
}

TEST(HugeInput, AHundredThousandDigitNumber) {
    const std::string huge = "1" + std::string(99999, '0');
    const std::string tiny = "0." + std::string(99999, '0') + "1";
    const process::Result result = process::run_piped(CRAMER_BINARY, "1\n" + huge + "\n" + tiny + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("Matrix A:\n\n+INF\t"), std::string::npos);
    EXPECT_NE(result.output.find("\nx[1]=\t0/+INF=\t0\n"), std::string::npos);
}

TEST(HugeInput, TenMillionWordsOnALineFeedOneSystemAndTheRestWaits) {
    const long bound = memory_bound_kib();
    // 2·I and B = 1..9, then words that no read reaches before the input ends.
    std::string line = "9";
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j) {
            line += i == j ? " 2" : " 0";
        }
    }
    for (int i = 1; i <= 9; ++i) {
        line += " " + std::to_string(i);
    }
    const int words = 10'000'000;
    line.reserve(line.size() + std::size_t{2} * words + 1);
    for (int w = 91; w < words; ++w) {
        line += " 7";
    }
    line += "\n";
    const process::Result result = process::run_piped(CRAMER_BINARY, line);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("\nx[1]=\t256/512=\t0.5"), std::string::npos);
    EXPECT_NE(result.output.find("\nx[9]=\t2304/512=\t4.5\n"), std::string::npos);
    EXPECT_TRUE(ends_with(result.output, std::string(kMenuPrompt) + "\n"));
    EXPECT_LT(result.peak_rss_kib, static_cast<long>(3 * line.size() / 1024) + bound);
}

struct OrderCase {
    const char* word;
    const char* tail;  // how the output ends when the input ends after the word
};

TEST(OrderWords, EachIsTakenAsTheOrderItSaysOrRefused) {
    const std::string refused =
        "The dimension can be at most 9, please type it again.\nInput the system's dimension:\t\n";
    const std::string empty_system = "\n\nYour answer is here\n\n";
    const OrderCase cases[] = {
        {"9", "Matrix A:\ne11=\t\n"},
        {"0009", "Matrix A:\ne11=\t\n"},
        {"10", refused.c_str()},
        {"99999999999999999999", refused.c_str()},
        {"-1", empty_system.c_str()},
        {"+0", empty_system.c_str()},
        {"-99999999999999999999", empty_system.c_str()},
    };
    for (const OrderCase& c : cases) {
        const process::Result result = process::run_piped(CRAMER_BINARY, std::string(c.word) + "\n");
        EXPECT_EQ(result.status, 0) << c.word;
        const std::string tail = c.tail;
        if (tail == empty_system) {
            EXPECT_NE(result.output.find("Matrix A:\nMatrix B:\nMatrix A:\n" + tail), std::string::npos) << c.word;
            EXPECT_TRUE(ends_with(result.output, std::string(kMenuPrompt) + "\n")) << c.word;
        } else {
            EXPECT_TRUE(ends_with(result.output, tail)) << c.word;
        }
    }
}

// No stdin at all, or one that cannot be read, is an error and not the end
// of the input: the dialogue up to its first read, then one line on stderr.
TEST(Streams, AnUnreadableStdinEndsWithOneLineOnStderrAndStatusOne) {
    const struct {
        process::Input in;
        int error;
    } cases[] = {
        {process::Input::closed, EBADF},
        {process::Input::directory, EISDIR},
    };
    for (const auto& c : cases) {
        const process::Result result = process::run_with(CRAMER_BINARY, "", c.in, process::Output::pipe);
        EXPECT_EQ(result.status, 1) << c.error;
        EXPECT_EQ(result.output, start_screen()) << c.error;
        EXPECT_EQ(result.errors, std::string("cramer: read error: ") + std::strerror(c.error) + "\n");
    }
}

// Through a pipe as at a terminal (terminal_test.cpp), and also where only
// a pipe can hold it: blocked part way through its output. Nothing is
// written after the signal: the line end and the title are for a screen.
TEST(Signals, EndTheProgramWith255WhereverItIs) {
    // Enough output that nobody reading, the program blocks part way.
    std::string systems;
    for (int pass = 0; pass < 40; ++pass) {
        systems += "9\n";
        for (int w = 0; w < 90; ++w) {
            systems += "1.25 ";
        }
        systems += "\nc";
    }
    const std::string order_prompt = "Input the system's dimension:\t";
    const struct {
        const char* name;
        std::string input;
        const char* reached;  // shown once the input is taken
        bool at_rest;         // waiting for input, its output ending there
    } places[] = {
        {"the order prompt", "", "", true},
        {"the menu", "0\n", kMenuPrompt, true},
        // From its first substituted matrix on it is in its output.
        {"mid-output", systems, "Matrix A[1]:", false},
    };
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(place.name) + ", signal " + std::to_string(signal_number));
            process::Piped program(CRAMER_BINARY);
            // Its first output shows the handlers are in place.
            ASSERT_TRUE(program.wait_for(order_prompt));
            program.write(place.input);
            ASSERT_TRUE(program.wait_for(place.reached));
            program.signal(signal_number);
            EXPECT_EQ(program.wait_exit(), 255);
            const std::string& output = program.read_to_end();
            EXPECT_EQ(output.find('\x1b'), std::string::npos);
            if (place.at_rest) {
                EXPECT_TRUE(ends_with(output, place.reached[0] == '\0' ? order_prompt : place.reached));
            }
        }
    }
}

}  // namespace
