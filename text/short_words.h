// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/numbers.h"

// The words a session types most, read from one 8-byte load: up to seven
// bytes in fixed form (an optional sign, then digits with at most one
// point, at least one digit). Such a word is w / 10^f with w < 10^7 < 2^24
// and f <= 6, both exact in binary32, so one quotient rounds it once: the
// value read_real gives it.
namespace text {

inline constexpr std::size_t kLongestShortWord = 7;

// What read_short made of a word.
enum class Short : std::uint8_t {
    other,     // not of that form (or no float quotient rounds once here): read_real decides
    value,     // its value, as read_real gives it
    own_text,  // that, and the word is its value's "%g" text, now in `text`
};

// The eight bytes from `at`, the first in the low byte on any byte order.
inline std::uint64_t load_eight(const char* at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    bytes = __builtin_bswap64(bytes);
#endif
    return bytes;
}

// The word of `size` bytes (1 to 7) whose bytes, with what follows them,
// are `bytes` as load_eight gives them. With own_text, `text` holds the
// word and its tab, as format_text would make it; otherwise `text` may be
// changed.
Short read_short(std::uint64_t bytes, std::size_t size, float& value, Text& text);

}  // namespace text
