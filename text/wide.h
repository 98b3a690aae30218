// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

// The 128-bit integer work both number texts need: the "%g" digits of a
// float and the value of a decimal word are exact products and quotients
// by powers of five.
namespace text::wide {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t low_half(Wide a) { return static_cast<std::uint64_t>(a); }
constexpr std::uint64_t high_half(Wide a) { return static_cast<std::uint64_t>(a >> 64); }

// The number of bits up to the highest set one; w is not zero (the texts'
// hot path asks no more).
constexpr int bit_length(std::uint64_t w) { return 64 - __builtin_clzll(w); }
// The same for 128 bits, where 0 has none.
constexpr int bit_length(Wide a) {
    const std::uint64_t hi = high_half(a);
    if (hi != 0) {
        return 128 - __builtin_clzll(hi);
    }
    const std::uint64_t lo = low_half(a);
    return lo != 0 ? 64 - __builtin_clzll(lo) : 0;
}

// 5^0 .. 5^kMaxPower: the scale factors of every decimal exponent a float
// can need (k from -34 to 50, the digits of the binade thresholds included).
inline constexpr int kMaxPower = 50;
inline constexpr std::array<Wide, kMaxPower + 1> kPowersOfFive = [] {
    std::array<Wide, kMaxPower + 1> powers{};
    powers[0] = 1;
    for (int k = 1; k <= kMaxPower; ++k) {
        powers[k] = powers[k - 1] * 5;
    }
    return powers;
}();
// 5^27 is the largest power of five in 64 bits.
inline constexpr int kNarrowPowers = 27;
static_assert(high_half(kPowersOfFive[kNarrowPowers]) == 0 && high_half(kPowersOfFive[kNarrowPowers + 1]) != 0);

}  // namespace text::wide
