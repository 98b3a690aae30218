// SPDX-License-Identifier: MIT
// Drives the whole dialogue with sessions made of words and keys: each input
// byte picks one token, so a short input is a whole session, order-9
// systems included. The same checks as for arbitrary bytes (harness.h),
// and every pass asks for exactly the elements of its order. At exit it
// tells the orders and verdicts its passes reached.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "harness.h"

namespace {

// Numbers of every kind the reader and the solver treat apart, the orders
// at and beyond the tables' edge, bad words, line ends and menu keys. The
// common small numbers come more than once, so that random bytes make
// singular and regular systems alike.
// clang-format off
constexpr std::array<std::string_view, 64> kTokens = {
    "0 ", "0 ", "0 ", "0 ", "0 ", "6 ", "1 ", "1 ", "1 ", "1 ", "1 ", "1 ", "2 ", "2 ", "2 ", "-1 ",
    "-1 ", "-0 ", "3 ", "4 ", "5 ", "7 ", "9 ", "9 ", "9 ", "0.5 ", "-2.25 ", "0.1 ", "+2 ",
    "1e39 ", "-1e39 ", "1e-46 ", "1e-45 ", "3.4028235e38 ", "-3.4028235e38 ",
    "1234567890123456789012345678901234567890 ", "1e20 ", "8 ", "10 ", "-3 ", "99999999999999999999 ",
    // Bad words.
    "x ", "1x ", "- ", "inf ", ".e1 ",
    // Line ends and other separators.
    "\n", "\n", "\n", "\n", "\r\n", "\r\n",
    // Menu keys (choices, a wrong letter, Esc, an arrow, a two-byte
    // character), then the other blanks.
    "c", "c", "c", "c", "h", "a", "\x1b", "\x1b[A", "\xc3\xa9", "C", "\t", "\v\f",
};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    harness::tell_reached_at_exit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string session;
    session.clear();
    for (std::size_t i = 0; i < size; ++i) {
        session += kTokens[data[i] % kTokens.size()];
    }
    harness::run_dialogue(session);
    return 0;
}
