// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>

namespace process {

int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    if (WIFSIGNALED(wait_status)) {
        return 128 + WTERMSIG(wait_status);
    }
    return -1;
}

namespace {

// A child starts as a user's shell would start the program: every signal
// at its default and none blocked, whatever the test runner inherited (a
// background job of a script has SIGINT and SIGQUIT ignored, and the
// program keeps a signal ignored at start ignored).
void default_signals() {
    for (const int signal_number :
         {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGPIPE, SIGWINCH}) {
        (void)::signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child: what else the parent leaves the program, as asked.
void leave(const std::vector<int>& blocked, long file_size_limit, long address_space_limit) {
    const auto limit = [](int resource, long bytes) {
        if (bytes >= 0) {
            const struct rlimit to { static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes) };
            (void)setrlimit(resource, &to);
        }
    };
    limit(RLIMIT_FSIZE, file_size_limit);
    limit(RLIMIT_AS, address_space_limit);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : blocked) {
        sigaddset(&held, signal_number);
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

// Writes all of bytes, or as much as the reader takes before it goes.
void write_fully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

// Waits for pid up to `seconds`, then kills it; the status, -1 on timeout.
int wait_or_kill(pid_t pid, double seconds, long* peak_rss_kib) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int wait_status = 0;
        struct rusage usage {};
        if (wait4(pid, &wait_status, WNOHANG, &usage) == pid) {
            if (peak_rss_kib != nullptr) {
                *peak_rss_kib = usage.ru_maxrss;
            }
            return exit_status(wait_status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A started program and the parent's ends of its pipes (-1 where none).
struct Child {
    pid_t pid = -1;
    int to_stdin = -1;
    int from_stdout = -1;
    int from_stderr = -1;
};

void close_both(int (&ends)[2]) {
    for (int& fd : ends) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

// Starts `binary` with its streams as asked; stderr goes to a pipe with
// `collect_errors`, else where the tests' own goes. SIGPIPE is back at its
// default, as a shell starts a program, whatever this process does with it.
Child spawn(const std::string& binary, Input in, Output out, bool collect_errors, const Start& start = {}) {
    int to_stdin[2] = {-1, -1};
    int from_stdout[2] = {-1, -1};
    int from_stderr[2] = {-1, -1};
    if ((in == Input::pipe && pipe(to_stdin) != 0) || (out != Output::full_device && pipe(from_stdout) != 0) ||
        (collect_errors && pipe(from_stderr) != 0)) {
        throw std::runtime_error("pipe");
    }
    if (out == Output::reader_gone) {
        close(from_stdout[0]);
        from_stdout[0] = -1;
    }
    Child child;
    child.pid = fork();
    if (child.pid < 0) {
        throw std::runtime_error("fork");
    }
    if (child.pid == 0) {
        default_signals();
        if (in == Input::pipe) {
            dup2(to_stdin[0], STDIN_FILENO);
        } else if (in == Input::null_device) {
            dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        } else if (in == Input::directory) {
            dup2(open("/", O_RDONLY | O_DIRECTORY), STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        dup2(out == Output::full_device ? open("/dev/full", O_WRONLY) : from_stdout[1], STDOUT_FILENO);
        if (!start.output_file.empty()) {
            dup2(open(start.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        }
        if (collect_errors) {
            dup2(from_stderr[1], STDERR_FILENO);
        }
        if (start.nonblocking_input) {
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        }
        leave(start.blocked, start.file_size_limit, start.address_space_limit);
        for (int fd = 3; fd < 64; ++fd) {
            close(fd);
        }
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    child.to_stdin = to_stdin[1];
    child.from_stdout = from_stdout[0];
    child.from_stderr = from_stderr[0];
    to_stdin[1] = from_stdout[0] = from_stderr[0] = -1;
    close_both(to_stdin);
    close_both(from_stdout);
    close_both(from_stderr);
    // A write to a program that has stopped reading fails here instead.
    (void)::signal(SIGPIPE, SIG_IGN);
    return child;
}

// What is written to the program's stdin, piece by piece: `first`, then
// `repeated` `times` times over, then `tail`.
struct Feed {
    std::string_view first;
    std::string_view repeated;
    std::size_t times = 0;
    std::string_view tail;

    // The next piece that is not empty; false when there is none.
    bool next(std::string_view& piece) {
        if (!first.empty()) {
            piece = first;
            first = {};
        } else if (times > 0 && !repeated.empty()) {
            piece = repeated;
            --times;
        } else if (!tail.empty()) {
            piece = tail;
            tail = {};
        } else {
            return false;
        }
        return true;
    }
};

// Feeds the program and drains its stdout and stderr at once, so that no
// side blocks on a full pipe, until both reach their end; then waits for
// it. With `seconds` > 0 it is killed after that long (status -1).
Result collect(Child child, Feed feed, double seconds) {
    Result result;
    const bool limited = seconds > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limited ? seconds : 0);
    std::string_view piece;
    std::size_t sent = 0;
    if (child.to_stdin >= 0) {
        fcntl(child.to_stdin, F_SETFL, O_NONBLOCK);
        if (!feed.next(piece)) {
            close(child.to_stdin);
            child.to_stdin = -1;
        }
    }
    int outputs[2] = {child.from_stdout, child.from_stderr};
    std::string* const into[2] = {&result.output, &result.errors};
    bool timed_out = false;
    char buffer[1 << 16];
    while (outputs[0] >= 0 || outputs[1] >= 0) {
        int wait_ms = -1;
        if (limited) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timed_out = true;
                kill(child.pid, SIGKILL);
                break;
            }
            wait_ms = static_cast<int>(left.count()) + 1;
        }
        pollfd watch[3] = {{outputs[0], POLLIN, 0}, {outputs[1], POLLIN, 0}, {child.to_stdin, POLLOUT, 0}};
        if (poll(watch, 3, wait_ms) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (child.to_stdin >= 0 && (watch[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t done = write(child.to_stdin, piece.data() + sent, piece.size() - sent);
            if (done > 0) {
                sent += static_cast<std::size_t>(done);
            }
            const bool failed = done < 0 && errno != EAGAIN;
            if (sent == piece.size()) {
                sent = 0;
                piece = {};
            }
            if (failed || (piece.empty() && !feed.next(piece))) {
                close(child.to_stdin);
                child.to_stdin = -1;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (outputs[k] >= 0 && (watch[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = read(outputs[k], buffer, sizeof buffer);
                if (got <= 0) {
                    close(outputs[k]);
                    outputs[k] = -1;
                } else {
                    into[k]->append(buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }
    for (const int fd : {child.to_stdin, outputs[0], outputs[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (!limited || timed_out) {
        int wait_status = 0;
        struct rusage usage {};
        wait4(child.pid, &wait_status, 0, &usage);
        result.status = timed_out ? -1 : exit_status(wait_status);
        result.peak_rss_kib = usage.ru_maxrss;
        return result;
    }
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    result.status = wait_or_kill(child.pid, left > 0 ? left : 0.0, &result.peak_rss_kib);
    return result;
}

}  // namespace

Result run_piped(const std::string& binary, std::string_view input, std::string_view repeated, std::size_t times,
                 std::string_view tail) {
    return collect(spawn(binary, Input::pipe, Output::pipe, true), Feed{input, repeated, times, tail}, 0.0);
}

Result run_with(const std::string& binary, std::string_view input, Input in, Output out, double seconds,
                const Start& start) {
    return collect(spawn(binary, in, out, true, start), Feed{input, {}, 0, {}}, seconds);
}

Piped::Piped(const std::string& binary, const Start& start) {
    const Child child = spawn(binary, Input::pipe, Output::pipe, false, start);
    pid_ = child.pid;
    to_child_ = child.to_stdin;
    from_child_ = child.from_stdout;
}

Piped::~Piped() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (to_child_ >= 0) {
        close(to_child_);
    }
    close(from_child_);
}

void Piped::write(std::string_view bytes) { write_fully(to_child_, bytes); }

void Piped::close_input() {
    if (to_child_ >= 0) {
        close(to_child_);
        to_child_ = -1;
    }
}

bool Piped::wait_for(std::string_view text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const std::size_t at = seen_.find(text, matched_);
        if (at != std::string::npos) {
            matched_ = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd watch{from_child_, POLLIN, 0};
        if (poll(&watch, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t got = read(from_child_, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

const std::string& Piped::read_to_end() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(from_child_, buffer, sizeof buffer);
        if (got > 0) {
            seen_.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return seen_;
        }
    }
}

void Piped::signal(int signal_number) { kill(pid_, signal_number); }

int Piped::wait_exit(double seconds) {
    const int status = wait_or_kill(pid_, seconds, nullptr);
    pid_ = -1;
    return status;
}

namespace {

// Tall enough that nothing a test looks at scrolls away.
constexpr int kTerminalRows = 100;

// Stands for `cat` in `cramer | cat`: copies the pipe to the terminal as it
// comes.
void copy_to_terminal(int from, int delay_ms) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        write_fully(STDOUT_FILENO, std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

// The shell's job, for the shell's handlers that move the terminal.
pid_t shell_job = -1;

void take_terminal(int /*signal_number*/) { tcsetpgrp(STDIN_FILENO, getpgrp()); }

void give_terminal(int /*signal_number*/) { tcsetpgrp(STDIN_FILENO, shell_job); }

// In the child at the terminal: the streams and signals as set up, then the
// program.
[[noreturn]] void start_program(const std::string& binary, const TerminalSetup& setup) {
    if (!setup.output_file.empty()) {
        const int file = open(setup.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    if (setup.output_through_pipe) {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0) {
            _exit(127);
        }
        if (fork() == 0) {
            close(ends[1]);
            copy_to_terminal(ends[0], setup.copier_delay_ms);
        }
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
    }
    if (setup.stdin_read_only) {
        char name[256] = {};
        const int reading = ttyname_r(STDIN_FILENO, name, sizeof name) == 0 ? open(name, O_RDONLY) : -1;
        if (reading < 0) {
            _exit(127);
        }
        dup2(reading, STDIN_FILENO);
        close(reading);
    }
    if (setup.stdout_closed) {
        close(STDOUT_FILENO);
    }
    if (setup.after_typed_line) {
        // In the line mode found, the terminal is readable once a whole
        // line waits in it.
        pollfd typed{STDIN_FILENO, POLLIN, 0};
        while (poll(&typed, 1, -1) < 0 && errno == EINTR) {
        }
    }
    if (setup.nonblocking) {
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    }
    if (setup.ignored_at_start != 0) {
        (void)::signal(setup.ignored_at_start, SIG_IGN);
    }
    for (const int signal_number : setup.ignored_too) {
        (void)::signal(signal_number, SIG_IGN);
    }
    if (setup.rival_reader_seconds > 0 && fork() == 0) {
        alarm(static_cast<unsigned>(setup.rival_reader_seconds));  // its end, at SIGALRM's default
        char key = 0;
        while (read(STDIN_FILENO, &key, 1) > 0 || errno == EINTR) {
        }
        _exit(0);
    }
    leave(setup.blocked_at_start, -1, setup.address_space_limit);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

Terminal::Terminal(const std::string& binary, const TerminalSetup& setup)
    : answers_(setup.answers_cursor_reports), screen_(std::make_unique<screen::Screen>(setup.columns, kTerminalRows)) {
    struct winsize size {};
    size.ws_row = kTerminalRows;
    size.ws_col = static_cast<unsigned short>(setup.columns);
    int reports[2] = {-1, -1};
    if (pipe2(reports, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error("forkpty");
    }
    if (pid_ == 0) {
        close(reports[0]);
        default_signals();
        if (setup.session_leader) {
            start_program(binary, setup);
        }
        // Act as a job-control shell: the program runs as the terminal's
        // foreground job with a parent in its session, so that Ctrl+Z can
        // stop it (a stop in an orphaned process group is discarded). The
        // shell takes the terminal on SIGUSR1 and gives it back on SIGUSR2,
        // as bg and fg do; the program starts with both at their default.
        (void)::signal(SIGUSR1, take_terminal);
        (void)::signal(SIGUSR2, give_terminal);
        const pid_t job = fork();
        if (job == 0) {
            close(reports[1]);
            setpgid(0, 0);
            (void)::signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpid());
            (void)::signal(SIGTTOU, SIG_DFL);
            start_program(binary, setup);
        }
        shell_job = job;
        setpgid(job, job);
        (void)::signal(SIGTTOU, SIG_IGN);
        if (setup.shell_ignores_hangup) {
            (void)::signal(SIGHUP, SIG_IGN);
        }
        // Each stop reported as the byte of its signal, as a shell hears of
        // them to tell the user.
        int wait_status = 0;
        for (;;) {
            if (waitpid(job, &wait_status, WUNTRACED) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                _exit(127);
            }
            if (!WIFSTOPPED(wait_status)) {
                _exit(exit_status(wait_status));
            }
            const char stopped_by = static_cast<char>(WSTOPSIG(wait_status));
            write_fully(reports[1], std::string_view(&stopped_by, 1));
        }
    }
    close(reports[1]);
    stops_ = reports[0];
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    job_ = setup.session_leader ? pid_ : -1;
    // The job is known once it has the terminal.
    for (int i = 0; i < 5000 && job_ < 0; ++i) {
        const pid_t foreground = tcgetpgrp(master_);
        if (foreground > 0 && foreground != pid_) {
            job_ = foreground;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

Terminal::~Terminal() {
    if (job_ > 0 && job_ != pid_) {
        kill(job_, SIGKILL);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    if (stops_ >= 0) {
        close(stops_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

void Terminal::type(std::string_view keys, std::size_t times) {
    if (master_ < 0) {
        return;  // closed: nothing reads the keys
    }
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    for (std::size_t n = 0; n < times; ++n) {
        std::string_view rest = keys;
        while (!rest.empty()) {
            pollfd watch{master_, POLLIN | POLLOUT, 0};
            if (poll(&watch, 1, 1000) < 0 && errno != EINTR) {
                break;
            }
            if ((watch.revents & POLLIN) != 0) {
                read_available(0);
            }
            if ((watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                rest = {};  // the terminal has gone: nothing reads the keys
            } else if ((watch.revents & POLLOUT) != 0) {
                const ssize_t done = ::write(master_, rest.data(), rest.size());
                if (done > 0) {
                    rest.remove_prefix(static_cast<std::size_t>(done));
                }
            }
        }
    }
    fcntl(master_, F_SETFL, flags);
}

void Terminal::resize(int columns) {
    struct winsize size {};
    size.ws_row = kTerminalRows;
    size.ws_col = static_cast<unsigned short>(columns);
    read_available(0);
    screen_->resize(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void Terminal::take(const char* bytes, std::size_t size) {
    seen_.append(bytes, size);
    screen_->write(std::string_view(bytes, size));
    const std::string owed = screen_->take_answers();
    std::string_view answers = owed;
    // Also while a paste fills the terminal's input (the master is then
    // non-blocking): the program reads on while it waits for the answer.
    while (answers_ && !answers.empty()) {
        const ssize_t done = ::write(master_, answers.data(), answers.size());
        if (done > 0) {
            answers.remove_prefix(static_cast<std::size_t>(done));
        } else if (done < 0 && errno == EAGAIN) {
            pollfd room{master_, POLLOUT, 0};
            (void)poll(&room, 1, 100);
        } else if (!(done < 0 && errno == EINTR)) {
            break;
        }
    }
}

bool Terminal::type_while_reading(std::string_view keys, double seconds) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!keys.empty() && std::chrono::steady_clock::now() < deadline) {
        pollfd watch{master_, POLLIN | POLLOUT, 0};
        if (poll(&watch, 1, 20) <= 0) {
            continue;
        }
        if ((watch.revents & POLLIN) != 0) {
            read_available(0);
        }
        if ((watch.revents & POLLOUT) != 0) {
            const ssize_t done = ::write(master_, keys.data(), std::min<std::size_t>(keys.size(), 4096));
            if (done > 0) {
                keys.remove_prefix(static_cast<std::size_t>(done));
                deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            }
        }
    }
    fcntl(master_, F_SETFL, flags);
    return keys.empty();
}

void Terminal::read_available(int timeout_ms) {
    if (master_ < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        return;
    }
    pollfd watch{master_, POLLIN, 0};
    if (poll(&watch, 1, timeout_ms) <= 0) {
        return;
    }
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        take(buffer, static_cast<std::size_t>(got));
    }
}

namespace {

// A field of /proc/PID/status in KiB; -1 where there is none.
long status_kib(int pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == name) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

}  // namespace

long peak_address_space_kib(int pid) { return status_kib(pid, "VmPeak:"); }

long Terminal::peak_address_space_kib() const { return process::peak_address_space_kib(job_); }

long Terminal::peak_rss_kib() const { return status_kib(job_, "VmHWM:"); }

bool Terminal::wait_for(std::string_view text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const std::size_t at = seen_.find(text, matched_);
        if (at != std::string::npos) {
            matched_ = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        read_available(20);
    }
}

int Terminal::wait_exit(double seconds, bool reading) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int wait_status = 0;
        const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            if (job_ == pid_) {
                job_ = -1;
            }
            pid_ = -1;
            read_available(0);
            return exit_status(wait_status);
        }
        if (reading) {
            read_available(10);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return -1;
}

void Terminal::signal(int signal_number) {
    if (job_ > 0) {
        kill(job_, signal_number);
    }
}

void Terminal::read_for(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        read_available(10);
    }
}

namespace {

// Waits until `group` is the terminal's foreground; false after 5 seconds.
bool foreground_becomes(int master, pid_t group) {
    for (int i = 0; i < 5000; ++i) {
        if (tcgetpgrp(master) == group) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

bool Terminal::to_background() {
    kill(pid_, SIGUSR1);
    return foreground_becomes(master_, pid_);
}

bool Terminal::to_foreground() {
    kill(pid_, SIGUSR2);
    return foreground_becomes(master_, job_);
}

bool Terminal::line_mode_restored() const {
    struct termios mode {};
    if (tcgetattr(slave_, &mode) != 0) {
        return false;
    }
    return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0;
}

}  // namespace process

namespace process {

void Terminal::hang_up() {
    read_available(0);
    close(master_);
    master_ = -1;
}

namespace {

// The kernel's wait channel names poll while the process waits in one.
bool wait_channel_is_poll(const std::string& proc) {
    std::ifstream wchan(proc + "/wchan");
    std::string channel;
    wchan >> channel;
    return channel.find("poll") != std::string::npos;
}

}  // namespace

bool Terminal::job_in_poll() const {
    const std::string proc = "/proc/" + std::to_string(job_);
    std::ifstream syscall(proc + "/syscall");
    long number = -1;
    if (!(syscall >> number)) {
        // Where the system call cannot be read, the wait channel still tells.
        return wait_channel_is_poll(proc);
    }
#ifdef SYS_poll
    if (number == SYS_poll) {
        return true;
    }
#endif
    // Under an emulator the number is the host's call for the program's
    // poll, not this processor's: the wait channel tells there.
    return number == SYS_ppoll || wait_channel_is_poll(proc);
}

void Terminal::answer_cursor_reports() {
    read_available(0);
    (void)screen_->take_answers();  // where the cursor stood when asked
    answers_ = true;
    screen_->write("\x1b[6n");
    write_fully(master_, screen_->take_answers());
}

int Terminal::stop_signal(std::size_t nth, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (stopped_by_.size() < nth && stops_ >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd watch{stops_, POLLIN, 0};
        if (poll(&watch, 1, 0) > 0) {
            char reported[16];
            const ssize_t got = read(stops_, reported, sizeof reported);
            if (got <= 0) {
                break;  // the shell has ended
            }
            stopped_by_.append(reported, static_cast<std::size_t>(got));
        } else {
            read_available(10);
        }
    }
    return stopped_by_.size() < nth ? 0 : static_cast<unsigned char>(stopped_by_[nth - 1]);
}

bool Terminal::job_stopped() const {
    std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // pid (name) state ...: the state follows the last ')'.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

bool Terminal::wait_for_program_mode() const {
    for (int i = 0; i < 5000; ++i) {
        if (!line_mode_restored()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void Terminal::settle() {
    for (;;) {
        const std::size_t before = seen().size();
        (void)wait_for("\x01never\x02", 0.25);
        if (seen().size() == before) {
            return;
        }
    }
}

}  // namespace process
