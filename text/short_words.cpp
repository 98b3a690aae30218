// SPDX-License-Identifier: MIT
#include "text/short_words.h"

#include <array>
#include <cfloat>

namespace text {

namespace {

constexpr std::array<float, 7> kPowersOfTen = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F};
constexpr std::array<std::uint32_t, 7> kIntegerPowers = {1, 10, 100, 1000, 10000, 100000, 1000000};

// A float quotient is rounded to binary32 once, not held wider.
constexpr bool kFloatOpsRoundOnce = FLT_EVAL_METHOD == 0;

// Whether the word, digits w with `fraction` of them after a point (none:
// -1) and `first` the first of them, is the "%g" text of its value: no
// leading zero but that of "0.", no trailing zero after the point, and the
// value's decimal exponent from -4 to 5, the fixed forms. Seven bytes hold
// at most six significant digits of such a value, which binary32 keeps.
constexpr bool is_own_text(std::uint32_t w, int digits, int fraction, char first) {
    if (fraction < 0) {
        return digits <= 6 && (first != '0' || digits == 1);  // "0" alone
    }
    const int whole = digits - fraction;
    if (whole == 0 || fraction == 0 || w % 10 == 0) {
        return false;  // ".5", "5.", "0.50"
    }
    if (first != '0') {
        return whole <= 6;
    }
    // "0." and at most three zeros before the first significant digit.
    return whole == 1 && (fraction < 4 || w >= kIntegerPowers[static_cast<std::size_t>(fraction - 4)]);
}

}  // namespace

Short read_short(std::uint64_t bytes, std::size_t size, float& value, Text& text) {
    if (!kFloatOpsRoundOnce || size == 0 || size > kLongestShortWord) {
        return Short::other;
    }
    // The bytes one by one from the low end of the register.
    std::uint64_t rest = bytes;
    const auto first = static_cast<char>(rest);
    const bool negative = first == '-';
    const int signs = negative || first == '+' ? 1 : 0;
    rest >>= 8 * signs;
    const int length = static_cast<int>(size) - signs;
    const auto leading = static_cast<char>(rest);
    std::uint32_t w = 0;
    int point = -1;
    for (int i = 0; i < length; ++i, rest >>= 8) {
        const auto ch = static_cast<unsigned char>(rest);
        const unsigned digit = ch - unsigned{'0'};
        if (digit < 10) {
            w = w * 10 + digit;
        } else if (ch == '.' && point < 0) {
            point = i;
        } else {
            return Short::other;
        }
    }
    const int digits = length - (point < 0 ? 0 : 1);
    if (digits == 0) {
        return Short::other;
    }
    const int fraction = point < 0 ? -1 : digits - point;
    const float magnitude = static_cast<float>(w) / kPowersOfTen[static_cast<std::size_t>(fraction < 0 ? 0 : fraction)];
    value = negative ? -magnitude : magnitude;
    if (first == '+' || (negative && w == 0) || !is_own_text(w, digits, fraction, leading)) {
        return Short::value;
    }
    const std::uint64_t word = bytes & ((std::uint64_t{1} << (8 * size)) - 1);
    const std::uint64_t with_tab = word | std::uint64_t{'\t'} << (8 * size);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const std::uint64_t stored = __builtin_bswap64(with_tab);
#else
    const std::uint64_t stored = with_tab;
#endif
    std::memcpy(text.chars.data(), &stored, sizeof stored);
    text.size = static_cast<std::uint8_t>(size);
    return Short::own_text;
}

}  // namespace text
