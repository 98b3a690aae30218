// SPDX-License-Identifier: MIT
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "console/codes.h"
#include "console/posix/signals.h"
#include "console/posix/wait_seam.h"

namespace console::terminal {

namespace {

bool wait_writable(int fd) {
    struct pollfd watch {};
    watch.fd = fd;
    watch.events = POLLOUT;
    for (;;) {
        // A reader that has gone shows as an error here, and the next write
        // tells which.
        if (poll(&watch, 1, -1) >= 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

int key_of(const struct termios& mode, int index) {
    return mode.c_cc[index] == _POSIX_VDISABLE ? -1 : static_cast<unsigned char>(mode.c_cc[index]);
}

}  // namespace

// The terminal called name, opened for writing on a descriptor above the
// standard three: one of them closed at start must stay closed, so that a
// write there fails as it would without the terminal opened.
int open_for_writing(const char* name, int flags) {
    const int opened = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (opened < 0 || opened > codes::kStandardError) {
        return opened;
    }
    const int moved = fcntl(opened, F_DUPFD_CLOEXEC, codes::kStandardError + 1);
    close(opened);
    return moved;
}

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
    const int fd = ttyname_r(terminal_fd, name, sizeof name) != 0 ? -1 : open_for_writing(name, 0);
    return fd >= 0 ? fd : terminal_fd;  // a write there fails and the echo is dropped
}

long read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        // After a resume or a resize the caller hears of the interruption:
        // it redraws.
        if (got >= 0 || errno != EINTR || signals::news_pending()) {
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
        // A description another program left non-blocking: wait, as a
        // blocking write would, until the reader takes more.
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_writable(fd)) {
                return false;
            }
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
    signals::share_modes(fd, found, mode);
    int done = -1;
    while ((done = tcsetattr(fd, TCSANOW, &mode)) != 0 && errno == EINTR) {
    }
    active_ = done == 0;
    if (!active_) {
        signals::unshare_modes();
    }
}

ProgramMode::~ProgramMode() {
    if (active_) {
        signals::restore_found_mode(fd_);
    }
}

Wake wait_for_keys(int fd) {
    // The signals that bring the news are held back from the look at their
    // flags until the wait has begun: one that came in between would leave
    // a plain read asleep, the screen not drawn again until the next key.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : {SIGTSTP, SIGCONT, SIGWINCH}) {
        sigaddset(&held, signal_number);
    }
    sigset_t before;
    const bool holding = sigprocmask(SIG_BLOCK, &held, &before) == 0;
    Wake wake = Wake::input;
    for (;;) {
        if (take_resumed(fd)) {
            wake = Wake::resumed;
            break;
        }
        if (take_resized()) {
            wake = Wake::resized;
            break;
        }
        if (!holding || signals::resume_pending()) {
            break;
        }
        at_wait_start();
        struct pollfd watch {};
        watch.fd = fd;
        watch.events = POLLIN;
        if (ppoll(&watch, 1, nullptr, &before) >= 0 || errno != EINTR) {
            break;
        }
    }
    if (holding) {
        (void)sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    return wake;
}

int screen_width(int fd) {
    struct winsize size {};
    return ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool is_pipe(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

void wait_drained(int fd, int ms) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        return;
    }
    for (int waited = 0; waited < ms; ++waited) {
        int unread = 0;
        if (ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) {
            return;
        }
        (void)poll(nullptr, 0, 1);
    }
}

}  // namespace console::terminal
