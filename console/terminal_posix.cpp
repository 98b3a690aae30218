// SPDX-License-Identifier: MIT
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace console::terminal {

namespace {

// Shared with the signal handlers: the mode found and the program's own,
// written only while mode_on is 0; where the screen is and whether its
// cursor stands at a line's start.
volatile std::sig_atomic_t mode_on = 0;
int mode_fd = -1;
struct termios found_mode;
struct termios program_mode;
int screen_fd = -1;
volatile std::sig_atomic_t at_line_start = 1;
volatile std::sig_atomic_t resumed = 0;

constexpr int kExitBySignal = 255;

// Only async-signal-safe calls from here to the handlers' end.
void restore_mode() {
    if (mode_on != 0) {
        tcsetattr(mode_fd, TCSANOW, &found_mode);
    }
}

// A job continued in the background must not touch the mode: that would
// stop it again at once. It gets the mode when it is brought forward.
void apply_mode_in_foreground() {
    if (mode_on != 0 && tcgetpgrp(mode_fd) == getpgrp()) {
        tcsetattr(mode_fd, TCSANOW, &program_mode);
    }
}

// The shell's prompt then starts on a line of its own.
void end_open_line() {
    if (screen_fd >= 0 && at_line_start == 0) {
        (void)write_all(screen_fd, "\n", 1);
        at_line_start = 1;
    }
}

void on_end_signal(int signal_number) {
    end_open_line();
    restore_mode();
    if ((signal_number == SIGINT || signal_number == SIGQUIT) && screen_fd >= 0) {
        static constexpr char kTitle[] = "\x1b]0;(Inactive cramer)\x07";
        (void)write_all(screen_fd, kTitle, sizeof kTitle - 1);
    }
    _exit(kExitBySignal);
}

void on_stop_signal(int signal_number);

// Without SA_RESTART: a read waiting for keys returns, so that the screen's
// last line is drawn again after a resume.
void take_over(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    sigaction(signal_number, &action, nullptr);
}

void on_stop_signal(int /*signal_number*/) {
    const int saved_errno = errno;
    end_open_line();
    restore_mode();
    // Stop for real, then take the signal back on resume.
    (void)std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    (void)raise(SIGTSTP);  // returns on SIGCONT
    // cppcheck-suppress unreachableCode
    take_over(SIGTSTP, on_stop_signal);
    apply_mode_in_foreground();
    resumed = 1;
    errno = saved_errno;
}

// Also after a stop the program did not see coming (SIGSTOP, SIGTTIN).
void on_continue(int /*signal_number*/) {
    const int saved_errno = errno;
    apply_mode_in_foreground();
    resumed = 1;
    errno = saved_errno;
}

bool ignored_at_start(int signal_number) {
    struct sigaction found {};
    return sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

int key_of(const struct termios& mode, int index) {
    return mode.c_cc[index] == _POSIX_VDISABLE ? -1 : static_cast<unsigned char>(mode.c_cc[index]);
}

}  // namespace

KeySource key_source() { return keys::from_bytes; }

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool same_terminal(int a, int b) {
    struct stat first {};
    struct stat second {};
    return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

int echo_fd(int terminal_fd) {
    const int flags = fcntl(terminal_fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) {
        return terminal_fd;
    }
    char name[256] = {};
    const int fd = ttyname_r(terminal_fd, name, sizeof name) != 0 ? -1 : open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 ? fd : terminal_fd;  // a write there fails and the echo is dropped
}

long read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        // After a resume the caller hears of the interruption: it redraws.
        if (got >= 0 || errno != EINTR || resumed != 0) {
            return got;
        }
    }
}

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

ProgramMode::ProgramMode(int fd) : fd_(fd) {
    struct termios found {};
    if (isatty(fd) != 1 || tcgetattr(fd, &found) != 0) {
        return;
    }
    struct termios mode = found;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_lflag |= ISIG;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    keys_.end_of_file = key_of(found, VEOF);
    keys_.erase = key_of(found, VERASE);
    keys_.kill = key_of(found, VKILL);
    keys_.word_erase = key_of(found, VWERASE);
    mode_fd = fd;
    found_mode = found;
    program_mode = mode;
    // The modes are in place before a handler can see the flag; flag first,
    // so that a signal in between restores a mode that is still in force.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mode_on = 1;
    int done = -1;
    while ((done = tcsetattr(fd, TCSANOW, &mode)) != 0 && errno == EINTR) {
    }
    active_ = done == 0;
    if (!active_) {
        mode_on = 0;
    }
}

ProgramMode::~ProgramMode() {
    if (!active_) {
        return;
    }
    // With the handlers held off, no ending signal can come between the
    // restore and the flag (and leave the mode on), nor a resume re-apply it.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
        sigaddset(&held, signal_number);
    }
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    while (tcsetattr(fd_, TCSANOW, &found_mode) != 0 && errno == EINTR) {
    }
    mode_on = 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void install_signal_handlers(int screen) {
    screen_fd = screen;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_end_signal;
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        // nohup and a shell's background jobs ignore some of them on purpose.
        if (!ignored_at_start(signal_number)) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    if (!ignored_at_start(SIGTSTP)) {
        take_over(SIGTSTP, on_stop_signal);
    }
    take_over(SIGCONT, on_continue);
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

void set_screen(int screen) { screen_fd = screen; }

void set_at_line_start(bool line_start) { at_line_start = line_start ? 1 : 0; }

bool take_resumed() {
    if (resumed == 0) {
        return false;
    }
    resumed = 0;
    return true;
}

}  // namespace console::terminal
