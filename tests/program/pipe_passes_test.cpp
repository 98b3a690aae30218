// SPDX-License-Identifier: MIT
// Through a pipe a system whose words are all at hand is read, and its
// screen laid out, in one pass; one whose words come a byte at a time
// takes the word-by-word path. The same session must give the same bytes
// either way.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "process.h"

namespace {

struct Session {
    const char* name;
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    std::string_view input;
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

class BytesAtATime : public testing::TestWithParam<Session> {};

// The program fed one byte at a time, each read finding one byte.
std::string fed_byte_by_byte(std::string_view input) {
    process::Piped program(CRAMER_BINARY);
    for (const char ch : input) {
        program.write(std::string_view(&ch, 1));
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    program.close_input();
    std::string output = program.read_to_end();
    EXPECT_EQ(program.wait_exit(), 0);
    return output;
}

TEST_P(BytesAtATime, GiveTheBytesOfTheWholeInputAtOnce) {
    const process::Result whole = process::run_piped(CRAMER_BINARY, GetParam().input);
    ASSERT_EQ(whole.status, 0);
    EXPECT_EQ(fed_byte_by_byte(GetParam().input), whole.output);
}

INSTANTIATE_TEST_SUITE_P(Sessions, BytesAtATime,
                         testing::Values(
                             // Words that are their own texts and words that are not, short and
                             // long, beside each other in the rows of every A[k].
                             Session{"word_forms",
                                     "3\n0.5 -0 +1\n1.50 0.0001 0.00001\n1e3 007 -6.28\n12345678 -43.564 .5\nc"
                                     "2\n1e7 -12345678\n3.4e38 1e-30\n1 -1234567\nc"},
                             // A word that is no number inside a system, CR LF line ends, the
                             // menu's other keys, and the order asked again.
                             Session{"bad_word_and_menu",
                                     "2\r\n1 2 x 3 4\r\n5 6\r\nh\r\na\r\nq\r\nc12\n0\n1\n2\n3\nc1\n0\n0\nc"},
                             // A full order-9 system twice, its prompts wrapping, then an order-1
                             // one whose heading starts from another column.
                             Session{"order_nine",
                                     "9\n"
                                     "-5.53 -6.28 -4.92 -3.96 -9.33 -6.63 -5.38 6.93 -1.50\n"
                                     "-2.30 -5.47 -6.39 2.78 9.45 -1.05 -10.00 7.08 4.34\n"
                                     "3.50 -3.84 9.13 -1.07 1.78 -4.41 -7.10 9.78 -2.58\n"
                                     "1.15 8.17 -1.03 4.70 -7.86 -8.28 -4.06 -2.86 0.77\n"
                                     "0.47 -1.00 3.65 -2.74 -7.06 -2.89 -5.34 -6.64 -8.05\n"
                                     "-9.31 6.70 -9.49 7.62 1.14 -9.92 -3.95 -0.60 -4.40\n"
                                     "-6.10 3.82 -6.57 3.26 5.10 -6.66 3.36 -9.57 9.35\n"
                                     "4.10 -5.27 5.99 8.05 -6.93 7.45 -6.08 -5.82 8.37\n"
                                     "3.28 7.70 -2.30 -1.58 -4.62 3.25 -2.32 -8.75 4.57\n"
                                     "-43.564 -64.727 -80.433 -61.230 13.750 85.003 -72.079 -78.824 3.186\n"
                                     "c9\n"
                                     "1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0\n"
                                     "0 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1 0\n"
                                     "0 0 0 0 0 0 0 0 1\n1 2 3 4 5 6 7 8 9\nc"
                                     "10\n1\n7\n7\n"}),
                         [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
