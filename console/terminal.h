// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "console/codes.h"

// The system side of the console: reads and writes that survive signals,
// the program's own mode of a terminal, and the signals that end, stop and
// resume the program.
namespace console::terminal {

// The line that ends the program, status 1, when memory runs out.
inline constexpr char kOutOfMemoryLine[] = "cramer: out of memory\n";
inline constexpr int kOutOfMemoryStatus = 1;

// Whether fd is a terminal the program can talk to.
bool is_terminal(int fd);

// Whether the two are the same terminal.
bool same_terminal(int a, int b);

// Where the echo of keys typed at the terminal on `terminal_fd` goes when
// the output is not that terminal.
int echo_fd(int terminal_fd);

// read(2) retried on EINTR: bytes read, 0 at end of input, -1 on error
// (EINTR too, after a resume or a resize, for the caller to draw again).
long read_some(int fd, char* buffer, std::size_t size);

// Writes everything; false on any error (a closed pipe, a full disk), with
// errno telling which.
bool write_all(int fd, const char* data, std::size_t size);

// Whether fd has something to read within `ms` milliseconds.
bool wait_readable(int fd, int ms);

// The terminal's own keys for editing a line; -1 where a key is disabled.
struct Keys {
    int end_of_file = -1;
    int erase = -1;
    int kill = -1;
    int word_erase = -1;
};

// Those of a terminal's usual settings.
inline constexpr Keys kUsualKeys{codes::kEndOfFile, codes::kErase, codes::kKill, codes::kWordErase};

// The program's mode of the terminal on fd for as long as it lives: keys
// arrive one by one and unechoed, Ctrl+C, Ctrl+\ and Ctrl+Z stay signals.
// Switched with TCSANOW, so nothing typed ahead is lost; the mode found is
// put back on every way out (the signal handlers do it for the ways that
// skip destructors) and around a suspension.
class ProgramMode {
public:
    explicit ProgramMode(int fd);
    ~ProgramMode();
    ProgramMode(const ProgramMode&) = delete;
    ProgramMode& operator=(const ProgramMode&) = delete;

    bool active() const { return active_; }
    const Keys& keys() const { return keys_; }

private:
    int fd_;
    bool active_ = false;
    Keys keys_;
};

// Ctrl+C, Ctrl+\, SIGTERM and SIGHUP end the program with status 255 and
// the terminal's mode restored; Ctrl+Z suspends it with the mode restored
// and the program's mode comes back on resume. A signal ignored at start
// stays ignored. With `screen_fd` a terminal, an ending signal first ends
// a line left open there, and Ctrl+C or Ctrl+\ marks the terminal's title
// inactive, as far as the terminal takes them at once: a terminal that
// holds its output (Ctrl+S) or is not read keeps no ending waiting.
void install_signal_handlers(int screen_fd);

// The terminal the handlers write to, when it is not the one given above
// (stdout a file, stdin a terminal).
void set_screen(int screen_fd);

// Tells the handlers whether the cursor on the screen stands at a line's
// start (after what has been written so far).
void set_at_line_start(bool at_line_start);

// Ends a line left open on the screen, as an ending signal does: a message
// that follows then starts on a line of its own.
void end_line_for_message();

// Whether the program has been resumed since the last call and runs in
// the foreground of the terminal on fd: what was on the screen's last line
// is then to be drawn again. A resume in the background waits for the
// foreground.
bool take_resumed(int fd);

// Whether the terminal's size has changed since the last call (SIGWINCH).
bool take_resized();

// What ended a wait for keys.
enum class Wake { input, resumed, resized };

// Waits until the terminal on fd has input, or the program has been resumed
// in its foreground, or the terminal's size has changed, and tells which,
// taking the news as take_resumed and take_resized do. A resume or a resize
// that comes just as the wait begins ends it too. In the background after
// a resume it returns `input`: the read then waits, stopped, for the
// foreground.
Wake wait_for_keys(int fd);

// The columns of the terminal on fd; 0 when it does not tell.
int screen_width(int fd);

// Whether fd is a pipe or a socket: output that another program may pass
// on to the same terminal.
bool is_pipe(int fd);

// Waits up to `ms` milliseconds for the reader of the pipe on fd to take
// what has been written into it; at once for anything but a pipe.
void wait_drained(int fd, int ms);

}  // namespace console::terminal
