// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "binary32/binary32.h"

// The powers of five both number texts need: the "%g" digits of a float
// and the value of a decimal word are exact products and quotients by them.
namespace text::wide {

using binary32::Wide;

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
static_assert(binary32::high_half(kPowersOfFive[kNarrowPowers]) == 0 &&
              binary32::high_half(kPowersOfFive[kNarrowPowers + 1]) != 0);

}  // namespace text::wide
