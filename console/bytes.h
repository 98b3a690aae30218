// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "console/console.h"

// The bytes of the input one at a time, shared by the line and key reads.
namespace console::bytes {

// The next byte of input. At a terminal it takes one byte at a time, so
// that nothing typed after a key is taken out of the terminal's own line
// editing.
std::optional<char> next_byte(Console& con);

// Hands back the byte next_byte took last.
void unread(Console& con);

// The next byte if it arrives soon: the tail of an escape sequence or of a
// character comes with its first byte, a key typed after Esc does not.
std::optional<char> following_byte(Console& con);

}  // namespace console::bytes
