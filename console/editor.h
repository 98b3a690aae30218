// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "console/echo.h"
#include "console/output.h"
#include "console/state.h"
#include "console/terminal.h"

// The line editor of a terminal, and its menu key: both take keys of one
// kind (Key) whatever made them.
namespace console {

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
        resumed,     // the program was resumed in the foreground: the screen's last line is to be drawn again
        resized,     // the terminal's width may have changed
    };
    Kind kind = Kind::ignored;
    // The bytes the key came as, where it has any: the menu takes its first.
    std::string text;
};

// Where the keys of a terminal come from (keys.h): the decoder of a
// terminal's bytes, or a desktop console's key events.
using KeySource = Key (*)(Console& con);

namespace editor {

// What the editor keeps: made with the console; besides the editor only
// the console's making and finish, the flush before a read (the echo's
// output) and the key sources look inside.
struct State {
    // Where the keys come from (set with the console), and the
    // terminal's own editing keys.
    KeySource read_key = nullptr;
    terminal::Keys keys;
    // A key the source reported held down several times over, and how
    // many of those repeats are still to be taken.
    Key repeated;
    int repeats = 0;
    // Where the echo goes when the output is not that terminal (fd < 0:
    // through the output).
    Output echo;
    // The terminal's columns, as it last told them.
    int width = kWidth;
    // With the output a pipe, which another program may pass on to the
    // same screen: the output's last line is taken to show there, and
    // the terminal is asked where each line starts (no more once it has
    // not answered).
    bool output_through_pipe = false;
    bool ask_column = false;
    // The line being edited: what the screen shows before it (the
    // prompt, when known, else only the column it starts at), and where
    // each of its characters stands.
    bool editing = false;
    bool prompt_shown = false;
    std::string prompt;
    int start_column = 0;
    echo::Rows rows;
};

// A state of the editor's making, for the console to own.
EditorState make_state();

// Edits the next line into `line`, its line end included; false when the
// input ends before any of it.
bool edit_line(Console& con);

// The next key at the terminal for the menu, arrows and the like left out;
// nothing once the input has ended.
std::optional<char> menu_key(Console& con);

}  // namespace editor
}  // namespace console
