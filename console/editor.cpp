// SPDX-License-Identifier: MIT
#include "console/bytes.h"
#include "console/console.h"
#include "console/terminal.h"

namespace console {

namespace {

using bytes::following_byte;
using bytes::next_byte;
using bytes::unread;

constexpr bool is_printable(char ch) { return ch >= 0x20 && ch <= 0x7e; }

constexpr char kEscape = '\x1b';

// Reads the rest of ESC [ ... final or ESC O x; false when the Esc stood alone.
bool skip_escape_sequence(Console& con) {
    const std::optional<char> kind = following_byte(con);
    if (!kind) {
        return false;
    }
    if (*kind == 'O') {
        following_byte(con);
        return true;
    }
    if (*kind != '[') {
        unread(con);  // Esc, then a key of its own
        return false;
    }
    // Parameters and intermediates are 0x20-0x3f; the final byte 0x40-0x7e.
    constexpr int kLongestSequence = 32;
    for (int i = 0; i < kLongestSequence; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch || *ch < 0x20 || *ch > 0x3f) {
            return true;
        }
    }
    return true;
}

// The continuation bytes of a UTF-8 character whose lead byte is `lead`.
void skip_continuation(Console& con, unsigned char lead) {
    const int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    for (int i = 0; i < more; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch) {
            return;
        }
        if ((static_cast<unsigned char>(*ch) & 0xc0U) != 0x80U) {
            unread(con);
            return;
        }
    }
}

std::optional<char> terminal_key(Console& con) {
    // Key mode first, then the prompt: a key pressed once the prompt shows,
    // Ctrl+D included, always arrives as a key.
    const terminal::KeyMode mode(con.in.fd);
    if (!flush(con)) {
        return std::nullopt;
    }
    for (;;) {
        const std::optional<char> ch = next_byte(con);
        if (!ch || mode.is_end_of_file(*ch)) {
            con.in.ended = true;
            return std::nullopt;
        }
        if (*ch == kEscape) {
            if (skip_escape_sequence(con)) {
                continue;  // arrows and page keys only scroll
            }
            return ch;
        }
        skip_continuation(con, static_cast<unsigned char>(*ch));
        return ch;
    }
}

}  // namespace

std::optional<char> getche(Console& con) {
    if (!healthy(con)) {
        return std::nullopt;
    }
    const std::optional<char> key = con.in.terminal ? terminal_key(con) : next_byte(con);
    if (key && is_printable(*key)) {
        put(con, std::string_view(&*key, 1));
    }
    return key;
}

}  // namespace console
