// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace console {

struct Console;

// A key as the line editor and the menu take it, whatever a platform made
// it from: the bytes and escape sequences of a terminal, or the key events
// of a desktop console.
struct Key {
    enum class Kind {
        character,   // text holds it, one UTF-8 character (a control character too)
        enter,       // ends the line
        erase,       // Backspace
        erase_line,  // Ctrl+U
        erase_word,  // Ctrl+W
        end,         // the input has ended, or a key ended it (Ctrl+D)
        ignored,     // arrows, page and function keys (they only scroll), keys with Alt
    };
    Kind kind = Kind::ignored;
    // The bytes the key came as, where it has any: the menu takes its first.
    std::string text;
};

// Where the keys of a terminal come from. The console's input holds one;
// the decoder of a terminal's bytes is the usual one.
using KeySource = Key (*)(Console& con);

namespace keys {

// The next key from the bytes a terminal sends: UTF-8 characters, its own
// editing keys (the termios ones, or the usual DEL, ^H, ^U, ^W, ^D), and
// escape sequences read whole.
Key from_bytes(Console& con);

}  // namespace keys

}  // namespace console
