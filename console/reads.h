// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "console/state.h"

// The console's reads of its byte queue (bytes.h), for the word read, the
// keys and the key read of a pipe. They draw nothing: a resume or a resize
// met is handed on to the key source.
namespace console::bytes {

// Flushes what the user should see before a read may wait; false when the
// output takes no more. An echo that cannot be written is dropped: the
// keys still count.
bool flush_before_read(Console& con);

// What refill_for_keys brought into the queue.
enum class Refilled {
    bytes,
    ended,
    resumed,  // at a terminal: the program was resumed in the foreground
    resized,  // at a terminal: its size may have changed
};

// Gets more input into the queue; false once it has ended. Output is
// flushed first, since the read may wait for the user. A resume or a
// resize waits for the next refill_for_keys.
bool refill(Console& con);

// The same for the keys of a terminal, which hears of a resume or a resize
// first: the editor draws again before the read waits on.
Refilled refill_for_keys(Console& con);

// The next byte of input.
std::optional<char> next_byte(Console& con);

// Hands back the byte next_byte took last.
void unread(Console& con);

// The next byte if it arrives soon: the tail of an escape sequence or of a
// character comes with its first byte, a key typed after Esc does not.
std::optional<char> following_byte(Console& con);

// The continuation bytes of a UTF-8 character whose lead byte is `lead`,
// appended to `character` (when given); false when they do not all come or
// `lead` leads no character.
bool take_continuation(Console& con, unsigned char lead, std::string* character);

}  // namespace console::bytes
