// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

// What the POSIX side's files share with the signal handlers (signals.cpp):
// the modes a handler puts back, the news a handler leaves for the reads,
// and the terminal opened for the handlers' writes.
namespace console::terminal {

// The terminal called name, opened for writing on a descriptor above the
// standard three (terminal.cpp).
int open_for_writing(const char* name, int flags);

namespace signals {

// The mode found on fd and the program's own, for the handlers to restore
// and re-apply, before the program's is set; unshare_modes when setting it
// failed.
void share_modes(int fd, const struct termios& found, const struct termios& program);
void unshare_modes();

// Puts the mode found back on fd, with the handlers held off meanwhile.
void restore_found_mode(int fd);

// Whether a resume or a resize has come and not been taken yet; only the
// resume.
bool news_pending();
bool resume_pending();

}  // namespace signals
}  // namespace console::terminal
