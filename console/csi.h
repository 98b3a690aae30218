// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// What an escape sequence is, for every part of the console that reads
// one: the prompt's layout, the terminal's answer to where its cursor
// stands, the keys and the Windows screen.
namespace console::csi {

inline constexpr char kEscape = '\x1b';

// The parameter and intermediate bytes of a control sequence; the byte
// after them (0x40-0x7e) is its final one.
constexpr bool is_parameter(char ch) { return ch >= 0x20 && ch <= 0x3f; }

// One escape sequence read from its ESC on.
struct Sequence {
    // Its bytes, ESC included; with a sequence cut short, all that is there.
    std::size_t size = 1;
    bool complete = false;
    // '[' for a control sequence, ']' for a title (ended by BEL or ESC \),
    // else the byte after ESC; 0 after ESC alone.
    char introducer = 0;
    // A control sequence's final byte, and its numbers: up to two, apart
    // by ';', each given or left out.
    char final = 0;
    std::array<int, 2> numbers{};
    std::array<bool, 2> given{};
    int fields = 1;
    // Only digits and ';' among its parameters.
    bool plain = true;
};

// The sequence at the start of `text`, which starts with ESC. Numbers stop
// growing past five digits.
constexpr Sequence parse(std::string_view text) {
    Sequence seq;
    if (text.size() < 2) {
        return seq;
    }
    seq.introducer = text[1];
    std::size_t i = 2;
    if (seq.introducer == ']') {
        while (i < text.size() && text[i] != '\a' && text[i] != kEscape) {
            ++i;
        }
        seq.complete = i < text.size();
        seq.size = i + (i < text.size() && text[i] == kEscape ? 2 : 1);
        seq.size = seq.size < text.size() ? seq.size : text.size();
        return seq;
    }
    if (seq.introducer != '[') {
        seq.size = 2;
        seq.complete = true;
        return seq;
    }
    for (; i < text.size() && is_parameter(text[i]); ++i) {
        const char ch = text[i];
        const auto field = static_cast<std::size_t>(seq.fields - 1);
        if (ch >= '0' && ch <= '9' && field < seq.numbers.size()) {
            seq.given[field] = true;
            if (seq.numbers[field] < 10000) {
                seq.numbers[field] = seq.numbers[field] * 10 + (ch - '0');
            }
        } else if (ch == ';') {
            ++seq.fields;
        } else if (ch < '0' || ch > '9') {
            seq.plain = false;
        }
    }
    seq.size = i;
    if (i < text.size()) {
        seq.final = text[i];
        seq.size = i + 1;
        seq.complete = true;
    }
    return seq;
}

}  // namespace console::csi
