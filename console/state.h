// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/buffer.h"
#include "console/bytes.h"
#include "console/echo.h"
#include "console/terminal.h"

// The console's state: what is to be written, what has been read, the line
// editor's, and the key they are edited by. The dialogue holds a Console and
// lets the console's functions look inside.
namespace console {

inline constexpr int kWidth = 80;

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

// What is to be shown. With fd < 0 everything stays in `buffer`.
struct Output {
    int fd = -1;
    bool terminal = false;
    OutputBuffer buffer;
    int column = 0;
    bool write_failed = false;
    int write_error = 0;  // errno of the write that failed
    // The echo of a line being edited leaves the cursor mid-row, whatever
    // the output's own column says.
    bool line_open = false;

    // At a terminal whose keys the console edits: what the screen's last
    // line shows, drawn again after a resume (with the output a pipe: what
    // it would show, were the output passed on to that terminal).
    bool keep_last_line = false;
    std::string last_line;
};

// Where the reading of a pipe's words stands in its line: input.cpp's
// alone, which reaches it through PipeLineAccess.
class PipeLine {
public:
    // The room the word that goes on past the bytes at hand holds.
    std::size_t word_capacity() const { return state_.word.capacity(); }

private:
    friend struct PipeLineAccess;
    struct State {
        // A word was read from a line that goes on in the queue, or that
        // line is to be skipped to its end. A line ends at LF, CR LF or a
        // CR alone.
        bool in_line = false;
        bool skip_line = false;
        // A word that goes on past the bytes at hand.
        std::string word;
    } state_;
};

// What has been read.
struct Input {
    // Keys arrive one by one from a terminal in the program's mode: the
    // console edits the lines itself (editor.cpp).
    bool terminal = false;
    bytes::Queue queue;
    bool ended = false;
    bool closed = false;  // the terminal has gone
    int read_error = 0;   // errno of a read that failed otherwise

    // The rest of the current line, once it has left the queue: the line
    // edited at a terminal, or what a key read stepped over in a pipe.
    std::string line;
    std::size_t line_pos = 0;
    PipeLine pipe;

    // The line editor of a terminal (editor.cpp).
    struct Editor {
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
    } editor;
};

struct Console {
    Input in;
    Output out;
};

}  // namespace console
