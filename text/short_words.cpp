// SPDX-License-Identifier: MIT
#include "text/short_words.h"

#include <array>
#include <cfloat>

namespace text {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighs = 0x8080808080808080U;

// The low `bytes` bytes (0 to 7) of a word.
constexpr std::uint64_t low_bytes(std::size_t bytes) { return (std::uint64_t{1} << (8 * bytes)) - 1; }

// High bit set in the bytes of w equal to `ch`; exact up to the first,
// which is all that is asked of it.
constexpr std::uint64_t bytes_equal(std::uint64_t w, char ch) {
    const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(ch));
    return (x - kOnes) & ~x & kHighs;
}

// Whether all eight bytes are ASCII digits.
constexpr bool eight_digits(std::uint64_t w) {
    return (((w & 0xF0F0F0F0F0F0F0F0U) | (((w + 0x0606060606060606U) & 0xF0F0F0F0F0F0F0F0U) >> 4)) ==
            0x3333333333333333U);
}

// Eight ASCII digits, the most significant in the low byte, as a number.
constexpr std::uint32_t eight_digits_value(std::uint64_t w) {
    w = ((w & 0x0F0F0F0F0F0F0F0FU) * 2561) >> 8;
    w = ((w & 0x00FF00FF00FF00FFU) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((w & 0x0000FFFF0000FFFFU) * 42949672960001U) >> 32);
}

constexpr std::array<float, 7> kPowersOfTen = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F};

// A float quotient is rounded to binary32 once, not held wider.
constexpr bool kFloatOpsRoundOnce = FLT_EVAL_METHOD == 0;

// Whether the digits `body` (`count` of them, the point taken out after
// `whole`) are the "%g" text of their value: no leading zero but that of
// "0.", no trailing zero after the point, and the value's decimal exponent
// from -4 to 5, the fixed forms. Seven bytes hold at most six significant
// digits of such a value, which binary32 keeps.
bool is_own_text(std::uint64_t body, std::size_t count, std::size_t whole, bool point) {
    const auto digit = [body](std::size_t i) { return static_cast<char>(body >> (8 * i)); };
    if (point && (whole == 0 || whole == count || digit(count - 1) == '0')) {
        return false;  // ".5", "5.", "0.50"
    }
    if (digit(0) != '0') {
        return whole <= 6;
    }
    if (!point) {
        return count == 1;  // "0" alone
    }
    // "0." then at most three zeros before the first significant digit
    // (the last digit is one, so the count ends).
    if (whole != 1) {
        return false;
    }
    std::size_t zeros = 0;
    while (digit(1 + zeros) == '0') {
        ++zeros;
    }
    return zeros <= 3;
}

}  // namespace

Short read_short(std::uint64_t bytes, std::size_t size, float& value, Text& text) {
    if (!kFloatOpsRoundOnce || size == 0 || size > kLongestShortWord) {
        return Short::other;
    }
    const std::uint64_t word = bytes & low_bytes(size);
    const auto first = static_cast<char>(word);
    const bool negative = first == '-';
    const std::size_t signs = negative || first == '+' ? 1 : 0;
    const std::size_t length = size - signs;
    std::uint64_t body = word >> (8 * signs);
    // The point, where there is one, taken out.
    const std::uint64_t points = bytes_equal(body, '.') & low_bytes(length);
    const bool point = points != 0;
    const std::size_t whole = point ? static_cast<std::size_t>(__builtin_ctzll(points)) / 8 : length;
    if (point) {
        body = (body & low_bytes(whole)) | ((body >> 8) & ~low_bytes(whole));
    }
    const std::size_t count = length - (point ? 1 : 0);
    if (count == 0) {
        return Short::other;
    }
    // The digits at the top of eight, '0's before them: a second point, a
    // sign or any other byte fails the check.
    const std::uint64_t aligned = (body << (8 * (8 - count))) | (kOnes * '0' & low_bytes(8 - count));
    if (!eight_digits(aligned)) {
        return Short::other;
    }
    const std::uint32_t w = eight_digits_value(aligned);
    const float magnitude = static_cast<float>(w) / kPowersOfTen[count - whole];
    value = negative ? -magnitude : magnitude;
    if (first == '+' || (negative && w == 0) || !is_own_text(body, count, whole, point)) {
        return Short::value;
    }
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
