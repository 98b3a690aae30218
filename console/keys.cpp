// SPDX-License-Identifier: MIT
#include "console/keys.h"

#include <optional>

#include "console/codes.h"
#include "console/csi.h"
#include "console/reads.h"
#include "console/state.h"

namespace console::keys {

namespace {

using bytes::following_byte;
using bytes::next_byte;
using bytes::unread;

using csi::kEscape;

// ESC [ parameters final, or the Linux console's ESC [ [ letter for F1 to
// F5, once ESC [ has been read.
void skip_control_sequence(Console& con) {
    std::optional<char> ch = following_byte(con);
    if (ch && *ch == '[') {
        following_byte(con);
        return;
    }
    // Up to the final byte, past the parameters and intermediates.
    constexpr int kLongestSequence = 32;
    for (int i = 0; i < kLongestSequence && ch && csi::is_parameter(*ch); ++i) {
        ch = following_byte(con);
    }
}

// After Esc, what came with it: an escape sequence read whole, or a key
// pressed with Alt (Esc and the key at once), both one key to ignore; false
// when the Esc stood alone. Esc and Enter at once stay two keys, so that
// the Enter still ends the line.
bool skip_escape_sequence(Console& con) {
    std::optional<char> kind = following_byte(con);
    if (!kind) {
        return false;
    }
    if (*kind == '\r' || *kind == '\n') {
        unread(con);
        return false;
    }
    if (*kind == kEscape) {
        // Alt with a key that sends a sequence itself, or Alt+Esc.
        kind = following_byte(con);
        if (!kind) {
            return true;
        }
        if (*kind != '[' && *kind != 'O') {
            unread(con);
            return true;
        }
    }
    if (*kind == '[') {
        skip_control_sequence(con);
    } else if (*kind == 'O') {
        following_byte(con);
    } else if (static_cast<unsigned char>(*kind) >= 0x80) {
        (void)bytes::take_continuation(con, static_cast<unsigned char>(*kind), nullptr);
    }
    return true;
}

// Whether `code` is the key the terminal has for a job, or the usual one.
constexpr bool is_key(unsigned char code, int terminal_key, unsigned char usual) {
    return code == usual || static_cast<int>(code) == terminal_key;
}

}  // namespace

Key from_bytes(Console& con) {
    if (con.in.queue.empty()) {
        switch (bytes::refill_for_keys(con)) {
            case bytes::Refilled::ended:
                return Key{Key::Kind::end, {}};
            case bytes::Refilled::resumed:
                return Key{Key::Kind::resumed, {}};
            case bytes::Refilled::resized:
                return Key{Key::Kind::resized, {}};
            case bytes::Refilled::bytes:
                break;
        }
    }
    const std::optional<char> ch = next_byte(con);
    if (!ch) {
        return Key{Key::Kind::end, {}};
    }
    const auto code = static_cast<unsigned char>(*ch);
    const terminal::Keys& own = con.in.editor->keys;
    Key key{Key::Kind::character, std::string(1, *ch)};
    if (code == '\n' || code == '\r') {
        key.kind = Key::Kind::enter;
    } else if (is_key(code, own.end_of_file, codes::kEndOfFile)) {
        key.kind = Key::Kind::end;
    } else if (is_key(code, own.erase, codes::kErase) || code == '\b') {
        key.kind = Key::Kind::erase;
    } else if (is_key(code, own.kill, codes::kKill)) {
        key.kind = Key::Kind::erase_line;
    } else if (is_key(code, own.word_erase, codes::kWordErase)) {
        key.kind = Key::Kind::erase_word;
    } else if (*ch == kEscape) {
        if (skip_escape_sequence(con)) {
            key.kind = Key::Kind::ignored;
        }
    } else if (code >= 0x80) {
        // Cut short, it stays a key: the menu takes it, the line leaves it out.
        (void)bytes::take_continuation(con, code, &key.text);
    }
    return key;
}

}  // namespace console::keys
