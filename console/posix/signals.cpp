// SPDX-License-Identifier: MIT
// The signals that end, stop and resume the program, and the job control
// around a stop: the handlers and the state they share with the mode and
// the wait for keys (signals.h).
#include "console/posix/signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "console/codes.h"
#include "console/terminal.h"

namespace console::terminal {

namespace {

// Shared with the signal handlers: the mode found and the program's own,
// written only while mode_on is 0; the screen's terminal, through a file
// description of the handlers' own, and whether its cursor stands at a
// line's start.
volatile std::sig_atomic_t mode_on = 0;
int mode_fd = -1;
struct termios found_mode;
struct termios program_mode;
volatile std::sig_atomic_t screen_fd = -1;
volatile std::sig_atomic_t at_line_start = 1;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t resized = 0;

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

// What the screen takes at once: a handler must not wait for a terminal
// that holds its output (Ctrl+S) or is not read. The rest is left out.
void write_at_once(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// The shell's prompt then starts on a line of its own.
void end_open_line() {
    if (screen_fd >= 0 && at_line_start == 0) {
        write_at_once(screen_fd, "\n", 1);
        at_line_start = 1;
    }
}

void on_end_signal(int signal_number) {
    end_open_line();
    restore_mode();
    if ((signal_number == SIGINT || signal_number == SIGQUIT) && screen_fd >= 0) {
        write_at_once(screen_fd, codes::kInactiveTitle.data(), codes::kInactiveTitle.size());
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

// Writes the decimal digits of a positive n at `at`; where they end.
char* decimal(char* at, long n) {
    char digits[20];
    int count = 0;
    for (; n > 0 && count < 20; n /= 10) {
        digits[count++] = static_cast<char>('0' + n % 10);
    }
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

// The parent of another process, from /proc/<pid>/stat ("pid (name) state
// ppid ..."); -1 where that cannot be read (a system without /proc).
pid_t parent_of(pid_t pid) {
    char path[48] = "/proc/";
    char* const end = decimal(path + 6, pid);
    static constexpr char kStat[] = "/stat";
    for (std::size_t i = 0; i < sizeof kStat; ++i) {
        end[i] = kStat[i];
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char text[256];
    const ssize_t got = read(fd, text, sizeof text);
    close(fd);
    // The name may hold any character: the fields go on after its last ')'.
    const char* at = nullptr;
    for (ssize_t i = 0; i < got; ++i) {
        if (text[i] == ')') {
            at = text + i;
        }
    }
    const char* const last = text + (got > 0 ? got : 0);
    if (at == nullptr || last - at < 4) {
        return -1;
    }
    long parent = 0;
    for (at += 4; at != last && *at >= '0' && *at <= '9'; ++at) {
        parent = parent * 10 + (*at - '0');
    }
    return static_cast<pid_t>(parent);
}

// The kernel discards a stop for a process group that no parent in another
// group of the same session could resume (an orphaned group): one that
// leads its session (tmux new-session, script -c, ssh -t host cramer), or
// whose parents up to the session's leader share it. Where the parents are
// out of sight, a stop is taken to be possible.
bool stop_can_happen() {
    const pid_t self = getpid();
    const pid_t session = getsid(0);
    if (session == self) {
        return false;
    }
    const pid_t group = getpgrp();
    pid_t pid = self;
    constexpr int kDeepest = 64;
    for (int depth = 0; depth < kDeepest; ++depth) {
        const pid_t parent = pid == self ? getppid() : parent_of(pid);
        if (parent <= 0) {
            return true;
        }
        if (getpgid(parent) != group) {
            return getsid(parent) == session;
        }
        pid = parent;
    }
    return true;
}

void on_stop_signal(int /*signal_number*/) {
    const int saved_errno = errno;
    // Where no stop can come, Ctrl+Z leaves the screen and the mode as they
    // are.
    if (!stop_can_happen()) {
        errno = saved_errno;
        return;
    }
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

void on_resize(int /*signal_number*/) { resized = 1; }

// A non-blocking file description of the terminal on fd, of the handlers'
// own: O_NONBLOCK on the one fd shares would reach the shell and every
// other program on it. -1 when fd is no terminal or it cannot be opened:
// the handlers then write nothing.
int own_description(int fd) {
    char name[256] = {};
    if (fd < 0 || ttyname_r(fd, name, sizeof name) != 0) {
        return -1;
    }
    return open_for_writing(name, O_NONBLOCK);
}

void take_screen(int fd) {
    const int before = screen_fd;
    screen_fd = own_description(fd);
    if (before >= 0) {
        close(before);
    }
}

bool ignored_at_start(int signal_number) {
    struct sigaction found {};
    return sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

}  // namespace

namespace signals {

void share_modes(int fd, const struct termios& found, const struct termios& program) {
    mode_fd = fd;
    found_mode = found;
    program_mode = program;
    // The modes are in place before a handler can see the flag; flag first,
    // so that a signal in between restores a mode that is still in force.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mode_on = 1;
}

void unshare_modes() { mode_on = 0; }

void restore_found_mode(int fd) {
    // With the handlers held off, no ending signal can come between the
    // restore and the flag (and leave the mode on), nor a resume re-apply it.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
        sigaddset(&held, signal_number);
    }
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    while (tcsetattr(fd, TCSANOW, &found_mode) != 0 && errno == EINTR) {
    }
    mode_on = 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool news_pending() { return resumed != 0 || resized != 0; }

bool resume_pending() { return resumed != 0; }

}  // namespace signals

void install_signal_handlers(int screen) {
    take_screen(screen);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_end_signal;
    // What a parent blocked would never reach the handlers: Ctrl+C, Ctrl+Z
    // and the rest would do nothing. A signal it ignored stays ignored.
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        // nohup and a shell's background jobs ignore some of them on purpose.
        if (!ignored_at_start(signal_number)) {
            sigaction(signal_number, &action, nullptr);
            sigaddset(&taken, signal_number);
        }
    }
    if (!ignored_at_start(SIGTSTP)) {
        take_over(SIGTSTP, on_stop_signal);
        sigaddset(&taken, SIGTSTP);
    }
    take_over(SIGCONT, on_continue);
    sigaddset(&taken, SIGCONT);
    if (!ignored_at_start(SIGWINCH)) {
        take_over(SIGWINCH, on_resize);
        sigaddset(&taken, SIGWINCH);
    }
    sigprocmask(SIG_UNBLOCK, &taken, nullptr);
    // A closed pipe and a file past its size limit (ulimit -f) fail the
    // write instead, which says so: the write error and status 1.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

void set_screen(int screen) { take_screen(screen); }

void set_at_line_start(bool line_start) { at_line_start = line_start ? 1 : 0; }

void end_line_for_message() { end_open_line(); }

bool take_resumed(int fd) {
    // In the background nothing is drawn: the read that follows stops the
    // program until it is brought forward, and it is drawn then.
    if (resumed == 0 || tcgetpgrp(fd) != getpgrp()) {
        return false;
    }
    resumed = 0;
    return true;
}

bool take_resized() {
    if (resized == 0) {
        return false;
    }
    resized = 0;
    return true;
}

}  // namespace console::terminal
