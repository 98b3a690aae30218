// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/bytes.h"
#include "console/output.h"

// The console's state: what is to be written and what has been read, each
// part kept by its own (the byte queue in bytes.h, the pipe's line by
// input.cpp, the line editor's in editor.h). The dialogue holds a Console
// and lets the console's functions look inside.
namespace console {

namespace editor {
struct State;
}  // namespace editor

// Owns the line editor's state, which only editor.h tells: the editor
// makes it with the deleter of its own (editor::make_state).
struct EditorDeleter {
    void (*destroy)(editor::State*) = nullptr;
    void operator()(editor::State* state) const { destroy(state); }
};
using EditorState = std::unique_ptr<editor::State, EditorDeleter>;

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

    // The line editor of a terminal (editor.cpp): made with the console.
    EditorState editor;
};

struct Console {
    Input in;
    Output out;
};

}  // namespace console
