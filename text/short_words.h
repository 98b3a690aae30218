// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/eight_bytes.h"
#include "text/numbers.h"

// The words a session types most, read from one 8-byte load: up to seven
// bytes in fixed form (an optional sign, then digits with at most one
// point, at least one digit). Such a word is w / 10^f with w < 10^7 < 2^24
// and f <= 6, both exact in binary32, so one quotient rounds it once: the
// value read_real gives it. Inline: the dialogue reads a whole system's
// words in one loop.
namespace text {

inline constexpr std::size_t kLongestShortWord = 7;

// What read_short made of a word.
enum class Short : std::uint8_t {
    other,     // not of that form (or no float quotient rounds once here): read_real decides
    value,     // its value, as read_real gives it
    own_text,  // that, and the word is its value's "%g" text, now in `text`
};

namespace short_words {

inline constexpr std::array<float, 7> kPowersOfTen = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F};
inline constexpr std::array<std::uint32_t, 7> kIntegerPowers = {1, 10, 100, 1000, 10000, 100000, 1000000};

// A float quotient is rounded to binary32 once, not held wider.
inline constexpr bool kFloatOpsRoundOnce = FLT_EVAL_METHOD == 0;

inline constexpr std::uint64_t kOnes = 0x0101010101010101U;
inline constexpr std::uint64_t kHighs = kOnes << 7;

// The high bit of each byte of x that is zero, exactly (no borrow runs
// from one byte into the next).
constexpr std::uint64_t zero_bytes(std::uint64_t x) { return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs; }

// The high bit of each byte of x above 9, exactly.
constexpr std::uint64_t above_nine(std::uint64_t x) { return (((x | kHighs) - kOnes * 10) | x) & kHighs; }

// The number of eight digit values, the first in the low byte and the
// last in the high one: multiply and shift, pairs, then fours, then the
// eight.
constexpr std::uint32_t eight_digits(std::uint64_t values) {
    values = values * 10 + (values >> 8);
    values = (((values & 0x000000FF000000FFU) * (100 + (1000000ULL << 32))) +
              (((values >> 16) & 0x000000FF000000FFU) * (1 + (10000ULL << 32)))) >>
             32;
    return static_cast<std::uint32_t>(values);
}

// Whether a word with its fraction's trailing zeros, and then a bare
// point, dropped is the "%g" text of its value: digits w (not trimmed) of
// which `whole` before the point and `fraction` after it (0 with no
// point), `trimmed` of those dropped, a zero first when `leading_zero`.
// That text has no leading zero but that of "0.", and the value's decimal
// exponent is from -4 to 5, the fixed forms. Seven bytes hold at most six
// significant digits of such a value, which binary32 keeps.
constexpr bool is_own_text(std::uint32_t w, unsigned whole, unsigned fraction, unsigned trimmed, bool leading_zero) {
    // Without branches: which words lead with a zero ("0.77" among
    // "-5.53") no predictor foresees.
    const bool one_whole = whole == 1;
    const bool significant_first = !leading_zero;
    // No point left: "0" alone, at most six digits.
    const bool integer = (whole <= 6) & (significant_first | one_whole);
    // "0." and at most three zeros before the first significant digit: the
    // kept digits w / 10^trimmed at least 10^(fraction - trimmed - 4).
    const bool small = (fraction - trimmed < 4) | (w >= kIntegerPowers[fraction < 4 ? 0 : fraction - 4]);
    const bool with_point = significant_first | (one_whole & small);     // else at most five whole digits
    return (whole != 0) & (fraction == trimmed ? integer : with_point);  // not ".5"
}

}  // namespace short_words

// The word of `size` bytes (1 to 7) whose bytes, with what follows them,
// are `bytes` as load_eight gives them. With own_text, `text` holds the
// value's "%g" text and its tab, as format_text would make it: the word,
// less its fraction's trailing zeros and a bare point; otherwise `text`
// may be changed. Every byte is classified at once, no loop.
inline Short read_short(std::uint64_t bytes, std::size_t size, float& value, Text& text) {
    using namespace short_words;
    if (!kFloatOpsRoundOnce || size - 1 >= kLongestShortWord) {
        return Short::other;  // and size 0
    }
    const auto first = static_cast<char>(bytes);
    const bool negative = first == '-';
    const unsigned signs = negative || first == '+' ? 1 : 0;
    const auto length = static_cast<unsigned>(size) - signs;  // 0 to 7
    // The word's last byte in the top one, the sign and the bytes below
    // it zeros: digits their values, the point 0x1E, a digit zero below.
    const std::uint64_t top = ~(~std::uint64_t{0} >> (8 * length));
    const std::uint64_t x = ((bytes << (64 - 8 * size)) & top) ^ ((kOnes * '0') & top);
    const std::uint64_t points_exactly = zero_bytes(x ^ (kOnes * ('.' ^ '0')));
    if ((above_nine(x) & ~points_exactly) != 0 || (points_exactly & (points_exactly - 1)) != 0) {
        return Short::other;  // a byte that is neither, two points
    }
    // Past that test the point is the one byte with bit 4 set: found in
    // one step, not the test's five, on the way to the digits' value.
    const std::uint64_t point = x & (kOnes * 0x10);
    const unsigned points = point != 0 ? 1 : 0;
    if (length == points) {
        return Short::other;  // no digit
    }
    // The point's byte squeezed out, the bytes below it moved up.
    const std::uint64_t below = (point >> 4) - 1;
    const std::uint64_t above = ~((point << 4) - 1);
    const std::uint64_t values = point != 0 ? (x & above) | ((x & below) << 8) : x;
    const std::uint32_t w = eight_digits(values);
    const unsigned digits = length - points;
    const auto fraction =
        static_cast<unsigned>(63 - __builtin_ctzll(point | (std::uint64_t{1} << 63))) / 8;  // 7 - its byte
    const float magnitude = static_cast<float>(w) / kPowersOfTen[fraction];
    // The sign put in by its bit: a branch on it would be a coin's toss.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= static_cast<std::uint32_t>(negative) << 31;
    std::memcpy(&value, &bits, sizeof value);
    if (first == '+' || (negative && w == 0)) {
        return Short::value;  // "+1"; a negative zero's text is "0"
    }
    // The fraction's trailing zeros: the top bytes that are zeros (all of
    // them for a zero).
    const auto zeros = static_cast<unsigned>(__builtin_clzll(values | 1)) / 8;
    const unsigned trimmed = zeros < fraction ? zeros : fraction;
    const bool leading_zero = w < kIntegerPowers[digits - 1];
    if (!is_own_text(w, digits - fraction, fraction, trimmed, leading_zero)) {
        return Short::value;
    }
    const std::size_t shown = size - trimmed - (points != 0 && trimmed == fraction ? 1 : 0);
    // The word's bytes as they lay, then the tab over the first dropped
    // or the separator (what lies past the tab is no text's).
    store_eight(text.chars.data(), bytes);
    text.chars[shown] = '\t';
    text.size = static_cast<std::uint8_t>(shown);
    return Short::own_text;
}

}  // namespace text
