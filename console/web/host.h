// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// The calls the web side makes into its JavaScript host (host.js): the
// terminal widget of a page, or the process's streams under node.
extern "C" {

// Whether fd is the page's terminal (never under node, where a stream is a
// file or a pipe to the program).
int cramer_web_is_terminal(int fd);
int cramer_web_is_pipe(int fd);

// Up to size bytes: how many, 0 at the end of the input, kWebInterrupted
// after Ctrl+C or Ctrl+\, kWebResized when the widget changed its size
// while the read waited, or minus an errno. Waits for keys (Asyncify).
long cramer_web_read(int fd, char* buffer, std::size_t size);

// 1 when fd has something to read (or its end) within ms milliseconds,
// 0 when not, kWebInterrupted after Ctrl+C or Ctrl+\.
int cramer_web_wait_readable(int fd, int ms);

// Writes everything: 0, or the errno of the failure.
int cramer_web_write(int fd, const char* data, std::size_t size);

// The widget's columns; 0 where fd is no terminal.
int cramer_web_columns(int fd);

// Whether the widget has changed its size since the last call.
int cramer_web_take_resized();
}

inline constexpr long kWebInterrupted = -1000;
inline constexpr long kWebResized = -1001;
