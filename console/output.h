// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "console/buffer.h"

// What is to be shown, and its flush (output.cpp): the console's own
// output and the echo's.
namespace console {

// The columns the output is laid out on.
inline constexpr int kWidth = 80;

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

// Writes what `out` holds to its descriptor; false once a write has
// failed. The echo's own output is flushed this way too.
bool flush(Output& out);

// Past this much pending output a flush is due even before the next wait.
inline constexpr std::size_t kOutputHigh = std::size_t{1} << 16;

// Flushes output bound for a file descriptor once kOutputHigh has gathered,
// even when no wait for input comes soon.
void flush_if_full(Output& out);

}  // namespace console
