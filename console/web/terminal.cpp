// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <new>

#include "console/codes.h"
#include "console/terminal.h"
#include "console/web/host.h"

// The web side: no kernel and no signals. The host (host.js) is the
// terminal driver: in a page it holds the keys the terminal widget sends
// and shows what is written, under node it reads and writes the process's
// streams. A read waits for keys without blocking the page (Asyncify), and
// Ctrl+C or Ctrl+\ at the widget reach the program as the read's answer.
namespace console::terminal {

namespace {

constexpr int kExitBySignal = 255;

// What the ending on Ctrl+C needs, as the signal handlers elsewhere keep
// it: the screen, and whether its cursor stands at a line's start.
int screen = -1;
bool at_line_start = true;

// Ctrl+C or Ctrl+\ at the widget: as the handlers do at a terminal, a line
// left open is ended and the title marks the console inactive.
[[noreturn]] void end_by_interrupt() {
    if (screen >= 0) {
        end_line_for_message();
        (void)cramer_web_write(screen, codes::kInactiveTitle.data(), codes::kInactiveTitle.size());
    }
    _exit(kExitBySignal);
}

// The web build catches no exception: where memory runs out, the line and
// the status are the other builds', from here (malloc is linked to return
// null rather than abort, so that operator new comes here).
[[noreturn]] void out_of_memory() {
    end_line_for_message();
    (void)cramer_web_write(codes::kStandardError, kOutOfMemoryLine, sizeof kOutOfMemoryLine - 1);
    _exit(kOutOfMemoryStatus);
}

}  // namespace

bool is_terminal(int fd) { return fd >= 0 && cramer_web_is_terminal(fd) != 0; }

// The page has one terminal.
bool same_terminal(int a, int b) { return is_terminal(a) && is_terminal(b); }

int echo_fd(int terminal_fd) { return terminal_fd; }

long read_some(int fd, char* buffer, std::size_t size) {
    const long got = cramer_web_read(fd, buffer, size);
    if (got == kWebInterrupted) {
        end_by_interrupt();
    }
    if (got == kWebResized) {
        errno = EINTR;  // as a read interrupted by SIGWINCH: the caller lays the line out again
        return -1;
    }
    if (got < 0) {
        errno = static_cast<int>(-got);
        return -1;
    }
    return got;
}

bool write_all(int fd, const char* data, std::size_t size) {
    const int error = cramer_web_write(fd, data, size);
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

bool wait_readable(int fd, int ms) {
    const int ready = cramer_web_wait_readable(fd, ms);
    if (ready == kWebInterrupted) {
        end_by_interrupt();
    }
    return ready > 0;
}

// The widget is always in the program's mode: keys arrive one by one and
// unechoed. Its editing keys are those of a terminal's usual settings.
ProgramMode::ProgramMode(int fd) : fd_(fd) {
    if (!is_terminal(fd_)) {
        return;
    }
    keys_ = kUsualKeys;
    active_ = true;
}

// Nothing to restore: the page's terminal ends with the program. The page
// has no shell to take its title back, so it is told here that the
// program has ended, by the title the ending signals give.
ProgramMode::~ProgramMode() {
    if (active_ && screen >= 0) {
        (void)cramer_web_write(screen, codes::kInactiveTitle.data(), codes::kInactiveTitle.size());
    }
}

void install_signal_handlers(int screen_fd) {
    screen = screen_fd;
    std::set_new_handler(out_of_memory);
}

void set_screen(int screen_fd) { screen = screen_fd; }

void set_at_line_start(bool line_start) { at_line_start = line_start; }

void end_line_for_message() {
    if (screen >= 0 && !at_line_start) {
        (void)cramer_web_write(screen, "\n", 1);
        at_line_start = true;
    }
}

// There is no job control: the program is never stopped.
bool take_resumed(int /*fd*/) { return false; }

bool take_resized() { return cramer_web_take_resized() != 0; }

// The read itself waits for the keys.
Wake wait_for_keys(int fd) {
    if (take_resumed(fd)) {
        return Wake::resumed;
    }
    return take_resized() ? Wake::resized : Wake::input;
}

int screen_width(int fd) { return cramer_web_columns(fd); }

bool is_pipe(int fd) { return cramer_web_is_pipe(fd) != 0; }

// Nothing passes the output on from a pipe to the widget.
void wait_drained(int /*fd*/, int /*ms*/) {}

}  // namespace console::terminal
