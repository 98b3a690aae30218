// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace console {

// Whether a byte separates words: blank, tab, line feed, vertical tab,
// form feed and carriage return.
constexpr bool is_separator(char ch) {
    constexpr std::uint64_t kSeparators =
        (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v') | (1ULL << '\f') | (1ULL << '\r');
    const auto code = static_cast<unsigned char>(ch);
    return code <= ' ' && ((kSeparators >> code) & 1U) != 0;
}

}  // namespace console
