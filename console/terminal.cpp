// SPDX-License-Identifier: MIT
#include "console/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace console::terminal {

namespace {

// Shared with the signal handlers: the mode to restore and the one to
// re-apply after a stop. Written only while key_mode_on is 0.
volatile std::sig_atomic_t key_mode_on = 0;
int key_fd = -1;
struct termios line_mode;
struct termios key_mode;
int inactive_title_fd = -1;

constexpr int kExitBySignal = 255;

void on_end_signal(int signal_number) {
    // While the flag is 0, line_mode may never have been filled in, so it must not be applied.
    if (key_mode_on != 0) {
        tcsetattr(key_fd, TCSANOW, &line_mode);
    }
    if ((signal_number == SIGINT || signal_number == SIGQUIT) && inactive_title_fd >= 0) {
        static constexpr char kTitle[] = "\x1b]0;(Inactive cramer)\x07";
        (void)write_all(inactive_title_fd, kTitle, sizeof kTitle - 1);  // only write(2): safe here
    }
    // _exit runs no destructors, which is why the mode had to be put back by hand above.
    _exit(kExitBySignal);
}

void on_stop_signal(int /*signal_number*/) {
    // The interrupted code may be about to check errno, and the calls below can change it.
    const int saved_errno = errno;
    if (key_mode_on != 0) {
        tcsetattr(key_fd, TCSANOW, &line_mode);
    }
    // Stop for real, then take the signal back on resume.
    (void)std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // SIGTSTP is blocked while its own handler runs; without this the raise would stay pending and
    // the program would not stop here.
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    (void)raise(SIGTSTP);  // returns on SIGCONT
    // cppcheck-suppress unreachableCode
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    if (key_mode_on != 0) {
        tcsetattr(key_fd, TCSANOW, &key_mode);
    }
    errno = saved_errno;
}

}  // namespace

long read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// A write may take only part: of 10 bytes with 4 taken, data moves on by 4 and 6 remain. A size of
// 0 succeeds without a write.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// A hang-up or an error on fd counts as ready too, since poll reports those unasked; a timeout
// gives 0 and so false.
bool wait_readable(int fd, int ms) {
    struct pollfd watch {};
    watch.fd = fd;
    watch.events = POLLIN;
    for (;;) {
        const int ready = poll(&watch, 1, ms);
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// Where fd is no terminal, tcgetattr fails and the shared state stays untouched.
KeyMode::KeyMode(int fd) : fd_(fd) {
    struct termios current {};
    if (tcgetattr(fd, &current) != 0) {
        return;
    }
    line_mode = current;
    key_mode = current;
    // ISIG is left as found, so keys that raise signals keep doing so if they did before.
    key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // A read blocks until one byte is there, with no timer.
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    key_fd = fd;
    // Taken from the mode as found, because some systems keep VEOF and VMIN in the same slot.
    if (current.c_cc[VEOF] != _POSIX_VDISABLE) {
        end_of_file_ = current.c_cc[VEOF];
    }
    // Flag first: a signal in between restores a mode that is still in force.
    key_mode_on = 1;
    active_ = tcsetattr(fd, TCSANOW, &key_mode) == 0;
    if (!active_) {
        key_mode_on = 0;
    }
}

// The flag is cleared only after the restore, so an ending signal that comes before it still puts
// the line mode back.
KeyMode::~KeyMode() {
    if (active_) {
        tcsetattr(fd_, TCSANOW, &line_mode);
        key_mode_on = 0;
    }
}

void install_signal_handlers(int title_fd) {
    inactive_title_fd = title_fd;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_end_signal;
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
    action.sa_handler = on_stop_signal;
    sigaction(SIGTSTP, &action, nullptr);
    // Writing to a closed pipe then fails with EPIPE, which write_all returns as false, instead of
    // ending the program.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace console::terminal
