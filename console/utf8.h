// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// What the console knows of UTF-8: the bytes of one character, its lead
// byte and the continuation bytes after it. The keys, the echo, the byte
// queue and the Windows screen all take characters whole by these.
namespace console::utf8 {

constexpr bool is_continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xc0U) == 0x80U; }

// How many continuation bytes follow a lead byte; -1 for a byte that leads
// no character.
constexpr int continuations(unsigned char lead) {
    return lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2 : lead >= 0xf0 && lead <= 0xf4 ? 3 : -1;
}

// Whether `ch` may come first after `lead`: only in a well-formed
// sequence (no overlong form, no surrogate, nothing past U+10FFFF).
constexpr bool may_follow(unsigned char lead, char ch) {
    const auto b = static_cast<unsigned char>(ch);
    const unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    return b >= low && b <= high;
}

// The end of the character that starts at `i` in `text`: past the
// continuation bytes after its first.
constexpr std::size_t character_end(std::string_view text, std::size_t i) {
    std::size_t end = i + 1;
    while (end < text.size() && is_continuation(text[end])) {
        ++end;
    }
    return end;
}

// The start of the last character of `text` (0 for an empty one).
constexpr std::size_t last_character(std::string_view text) {
    std::size_t i = text.size();
    while (i > 0 && is_continuation(text[i - 1])) {
        --i;
    }
    return i == 0 ? 0 : i - 1;
}

// The longest text cut at `most` bytes or fewer that ends with a whole
// character, for texts written in pieces; at least one byte.
constexpr std::size_t whole_prefix(std::string_view text, std::size_t most) {
    std::size_t size = text.size() < most ? text.size() : most;
    while (size < text.size() && size > 1 && is_continuation(text[size])) {
        --size;
    }
    return size;
}

}  // namespace console::utf8
