// SPDX-License-Identifier: MIT
// The 128-bit work of 32-bit targets, Boost.Multiprecision's uint128_t,
// against the compiler's own unsigned __int128, through binary32.h's
// helpers and every operation the number texts and the software extended
// arithmetic make of it; and the one round-half-even against the rounding
// of an exact value's halves.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include <boost/multiprecision/cpp_int.hpp>

#include "binary32/binary32.h"

namespace {

using Boost = boost::multiprecision::uint128_t;
using binary32::bit_length;
using binary32::high_half;
using binary32::low_half;
using binary32::round_half_even;

#if defined(__SIZEOF_INT128__)
__extension__ using Native = unsigned __int128;

std::string text(Native v) {
    return std::to_string(static_cast<std::uint64_t>(v >> 64)) + ":" + std::to_string(static_cast<std::uint64_t>(v));
}
std::string text(const Boost& v) { return std::to_string(high_half(v)) + ":" + std::to_string(low_half(v)); }

Boost boost_of(Native v) {
    return (Boost{static_cast<std::uint64_t>(v >> 64)} << 64) | Boost{static_cast<std::uint64_t>(v)};
}

// Operands of every size: whole 64-bit words, short ones, and the ends.
// cppcheck-suppress constParameter ; each draw advances the engine
std::uint64_t draw_word(std::mt19937_64& random) {
    switch (random() % 4) {
        case 0:
            return random();
        case 1:
            return random() >> (random() % 64);
        case 2:
            return ~std::uint64_t{0} - random() % 3;
        default:
            return random() % 3;
    }
}

TEST(Wide128, BoostGivesTheCompilersIntegerOnEveryOperationUsed) {
    std::mt19937_64 random(128U);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same operands every run
    int wrong = 0;
    for (int i = 0; i < 200000 && wrong < 10; ++i) {
        const std::uint64_t a = draw_word(random);
        const std::uint64_t b = draw_word(random);
        const std::uint64_t c = draw_word(random) | 1U;
        const int shift = static_cast<int>(random() % 64);
        const Native x = (Native{a} << 64 | b) >> (random() % 128);
        const Native y = Native{draw_word(random)} << (random() % 65);
        const Boost bx = boost_of(x);
        const Boost by = boost_of(y);
        const auto check = [&](const char* what, Native native, const Boost& boost) {
            if (text(native) != text(boost)) {
                ++wrong;
                ADD_FAILURE() << what << " of " << text(x) << " and " << text(y) << ": " << text(boost) << ", not "
                              << text(native);
            }
        };
        check("64 x 64 product", Native{a} * b, Boost{a} * b);
        check("shift up", Native{a} << shift, Boost{a} << shift);
        check("shift down", x >> shift, bx >> shift);
        check("sum", x + y, bx + by);
        check("difference", x - y, bx - by);
        check("low bits", x & ((Native{1} << shift) - 1), bx & ((Boost{1} << shift) - 1));
        check("quotient by a word", x / c, bx / c);
        check("remainder by a word", x % c, bx % c);
        if (y != 0) {
            check("quotient", x / y, bx / by);
        }
        EXPECT_EQ(x < y, bx < by);
        EXPECT_EQ(x == y, bx == by);
        EXPECT_EQ(bit_length(x), bit_length(bx));
        EXPECT_EQ(high_half(x), high_half(bx));
        EXPECT_EQ(low_half(x), low_half(bx));
        if (shift > 0) {
            const bool sticky = (random() & 1U) != 0;
            check("round half even", round_half_even(x, shift, sticky), round_half_even(bx, shift, sticky));
        }
    }
    EXPECT_EQ(wrong, 0);
}
#else
TEST(Wide128, BoostGivesTheCompilersIntegerOnEveryOperationUsed) {
    GTEST_SKIP() << "no unsigned __int128 here to hold Boost's to: the 64-bit builds run it";
}
#endif

// v = kept * 2^drop + rest: up when rest is past half, or at half with
// the sticky bit or an odd kept.
struct Rounding {
    std::uint64_t v;
    int drop;
    bool sticky;
    std::uint64_t rounded;
};

constexpr Rounding kRoundings[] = {
    {0b1011'0111U, 4, false, 0b1011U},    // below half: down
    {0b1011'1001U, 4, false, 0b1100U},    // past half: up
    {0b1011'1000U, 4, false, 0b1100U},    // a tie, odd: up to even
    {0b1010'1000U, 4, false, 0b1010U},    // a tie, even: stays
    {0b1010'1000U, 4, true, 0b1011U},     // the sticky bit: past half, up
    {0b1010'0111U, 4, true, 0b1010U},     // below half, sticky or not
    {0b1111'1000U, 4, false, 0b1'0000U},  // a carry into one bit more
    {~std::uint64_t{0}, 1, false, std::uint64_t{1} << 63},
    {std::uint64_t{3} << 62, 63, false, 2U},
};

TEST(RoundHalfEven, RoundsAsTheTieRuleSays) {
    for (const Rounding& r : kRoundings) {
        EXPECT_EQ(round_half_even(r.v, r.drop, r.sticky), r.rounded) << r.v << " by " << r.drop;
        EXPECT_EQ(low_half(round_half_even(binary32::Wide{r.v} << 64, r.drop + 64, r.sticky)), r.rounded)
            << r.v << " by " << r.drop << ", in 128 bits";
    }
}

}  // namespace
