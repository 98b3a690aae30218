// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <cstddef>

// The system side of the console: reads and writes that survive signals,
// the single-key mode of a terminal, and the signals that end or stop the
// program while that mode is on.
namespace console::terminal {

// read(2) retried on EINTR: bytes read, 0 at end of input, -1 on error.
long read_some(int fd, char* buffer, std::size_t size);

// Writes everything; false on any error (a closed pipe, a full disk).
bool write_all(int fd, const char* data, std::size_t size);

// Whether fd has something to read within `ms` milliseconds.
bool wait_readable(int fd, int ms);

// Keys without Enter and without echo for as long as it lives; signals keep
// working. Switches with TCSANOW so that keys typed ahead are kept.
class KeyMode {
public:
    explicit KeyMode(int fd);
    ~KeyMode();
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;

    // Whether `byte` is the terminal's end-of-file key (normally Ctrl+D).
    bool is_end_of_file(char byte) const {
        return end_of_file_ >= 0 && static_cast<unsigned char>(byte) == end_of_file_;
    }

private:
    int fd_;
    bool active_ = false;
    int end_of_file_ = -1;  // none when the key is disabled
};

// Ctrl+C, Ctrl+\, SIGTERM and a closed terminal end the program with
// status 255 and the terminal's mode restored; Ctrl+Z suspends it in line
// mode. With `title_fd` a terminal, Ctrl+C also marks its title inactive.
void install_signal_handlers(int title_fd);

}  // namespace console::terminal
