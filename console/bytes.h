// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

// The queue of input bytes, shared by the word read, the line editor and
// the key read.
namespace console::bytes {

// Flushes what the user should see before a read may wait; false when the
// output takes no more. An echo that cannot be written is dropped: the
// keys still count.
bool flush_before_read(Console& con);

// Gets more input into `pending`; false once it has ended. Output is
// flushed first, since the read may wait for the user.
bool refill(Console& con);

// The next byte of input.
std::optional<char> next_byte(Console& con);

// Hands back the byte next_byte took last.
void unread(Console& con);

// The next byte if it arrives soon: the tail of an escape sequence or of a
// character comes with its first byte, a key typed after Esc does not.
std::optional<char> following_byte(Console& con);

constexpr bool is_continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xc0U) == 0x80U; }

// The continuation bytes of a UTF-8 character whose lead byte is `lead`,
// appended to `character` (when given); false when they do not all come or
// `lead` leads no character.
bool take_continuation(Console& con, unsigned char lead, std::string* character);

// Before a key is read in a pipe: steps over the rest of the line read
// last, keeping it for the reads after the key, and over the LF of a
// CR LF whose CR came last (a line end, or a key of its own).
void step_over_line(Console& con);

// Asks the terminal (through `query_fd`) where its cursor stands, once the
// output has left its pipe and `after_ms` more have passed: the column from
// 0, or nothing when no answer comes in time. Keys typed meanwhile stay
// queued in their order.
std::optional<int> ask_cursor_column(Console& con, int query_fd, int after_ms = 0);

}  // namespace console::bytes

// The line editor of a terminal (editor.cpp).
namespace console::editor {

// Edits the next line into `line`, its line end included; false when the
// input ends before any of it.
bool edit_line(Console& con);

// Draws the screen's last line again, after the program was resumed.
void redraw(Console& con);

// Takes the terminal's new width; the line being edited is drawn again
// when its rows change.
void resize(Console& con);

}  // namespace console::editor
