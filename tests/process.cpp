// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace process {

int exit_status(int wait_status) {
    // Follows the shell's convention: an exit code is returned as it is, and death by a signal as
    // 128 plus its number, so SIGKILL (9) gives 137. A status that is neither gives -1.
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    if (WIFSIGNALED(wait_status)) {
        return 128 + WTERMSIG(wait_status);
    }
    return -1;
}

Result run_piped(const std::string& binary, std::string_view input, std::string_view repeated, std::size_t times,
                 std::string_view tail) {
    // Sends input, then repeated the given number of times, then tail, and collects standard
    // output meanwhile. With "a", "bc", 2 and "d" the program reads "abcbcd". The pieces are only
    // viewed, never joined, so a long input costs no memory here. There is no time limit, and
    // standard error stays that of the tests.
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        // The child must drop its copy of the writing end in particular: while it held one, its
        // own standard input would never reach the end.
        close(to_child[0]);
        close(to_child[1]);
        close(from_child[0]);
        close(from_child[1]);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves out the exit handlers and buffered output that
        // the child inherited from the tests.
        _exit(127);
    }
    // With the parent's copy of from_child[1] closed, read reports the end once the program has
    // closed its output.
    close(to_child[0]);
    close(from_child[1]);
    // Feed and drain at once, so neither side blocks on a full pipe.
    (void)::signal(SIGPIPE, SIG_IGN);
    // POLLOUT promises only some room. A blocking write of a large piece could wait for the
    // program while the program waits for its output to be read.
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);
    Result result;
    std::size_t sent = 0;
    bool feeding = true;
    // The pieces to write, one after another.
    const auto next_piece = [&]() -> bool {
        // Moves input on to the next piece: the repeated ones first, then the tail. The tail is
        // cleared as it is taken, so the call after it returns false and feeding ends.
        if (times > 0) {
            input = repeated;
            --times;
            return true;
        }
        input = tail;
        tail = {};
        return !input.empty();
    };
    // With nothing to send, the pipe is closed at once so that the program sees the end of its
    // input.
    if (input.empty() && !next_piece()) {
        close(to_child[1]);
        feeding = false;
    }
    char buffer[1 << 16];
    for (;;) {
        // poll skips an entry whose descriptor is -1 and reports no events for it, so the array
        // keeps its shape once feeding is over.
        pollfd watch[2] = {{from_child[0], POLLIN, 0}, {feeding ? to_child[1] : -1, POLLOUT, 0}};
        if (poll(watch, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // An error or hang-up counts as ready as well: the write then fails and ends the feeding,
        // where ignoring it would have poll return at once for ever.
        if (feeding && (watch[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t done = write(to_child[1], input.data() + sent, input.size() - sent);
            if (done > 0) {
                sent += static_cast<std::size_t>(done);
            }
            // sent is reset before the test below, so a fresh piece keeps the pipe open; only when
            // no piece is left does sent still equal the size. EAGAIN just means trying again
            // after the next poll.
            if (sent == input.size() && next_piece()) {
                sent = 0;
            }
            if ((done < 0 && errno != EAGAIN) || sent == input.size()) {
                close(to_child[1]);
                feeding = false;
            }
        }
        // POLLHUP can come while bytes are still in the pipe, so reading goes on until read itself
        // returns 0.
        if ((watch[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t got = read(from_child[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // The program may end its output without having taken all its input.
    if (feeding) {
        close(to_child[1]);
    }
    close(from_child[0]);
    int wait_status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would mix in the children of
    // earlier runs. Linux gives ru_maxrss in KiB.
    wait4(pid, &wait_status, 0, &usage);
    result.status = exit_status(wait_status);
    result.peak_rss_kib = usage.ru_maxrss;
    return result;
}

namespace {

// Writes all of bytes, or as much as the reader takes before it goes.
void write_fully(int fd, std::string_view bytes) {
    // A write may take only part of the bytes, so the rest is offered again. Callers writing to a
    // pipe must have SIGPIPE ignored, or a reader that has gone would end the tests instead of
    // making write fail.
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
        // WNOHANG returns 0 while the child still runs. Success reaps it, after which the pid must
        // not be waited for or signalled again.
        if (wait4(pid, &wait_status, WNOHANG, &usage) == pid) {
            if (peak_rss_kib != nullptr) {
                *peak_rss_kib = usage.ru_maxrss;
            }
            return exit_status(wait_status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The killed child is reaped here too, so on either return the pid is used up. The
            // peak memory is left unset on a timeout.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Takes over fd and closes it at the end. It returns only when every copy of the writing end is
// closed, so callers close their own first.
void read_to_end(int fd, std::string& text) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
}

}  // namespace

Result run_with(const std::string& binary, std::string_view input, Input in, Output out, double seconds) {
    // The plain case goes to run_piped, which has no time limit and does not fill errors. The
    // cases below write all the input, then read output and errors to their ends, and only then
    // start counting seconds.
    if (in == Input::pipe && out == Output::pipe) {
        return run_piped(binary, input);
    }
    // -1 marks a pipe that was not made; the parent's checks after the fork rely on it.
    int to_child[2] = {-1, -1};
    int from_child[2] = {-1, -1};
    if ((in == Input::pipe && pipe(to_child) != 0) || (out != Output::full_device && pipe(from_child) != 0)) {
        throw std::runtime_error("pipe");
    }
    // Closed before the fork, so no process holds a reading end and the program's first write
    // already finds its reader gone.
    if (out == Output::reader_gone) {
        close(from_child[0]);
        from_child[0] = -1;
    }
    int error_pipe[2];
    if (pipe(error_pipe) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = fork();
    // Ignored signals stay ignored across exec, and this process may have SIGPIPE ignored from an
    // earlier run, so the child restores the default for the program.
    if (pid == 0) {
        (void)::signal(SIGPIPE, SIG_DFL);
        dup2(error_pipe[1], STDERR_FILENO);
        if (in == Input::pipe) {
            dup2(to_child[0], STDIN_FILENO);
        } else if (in == Input::null_device) {
            const int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        if (out == Output::full_device) {
            const int full_fd = open("/dev/full", O_WRONLY);
            dup2(full_fd, STDOUT_FILENO);
        } else {
            dup2(from_child[1], STDOUT_FILENO);
        }
        // Closes the inherited pipe ends and device descriptors. A writing end left open here
        // would keep a reader from seeing the end of its stream.
        for (int fd = 3; fd < 64; ++fd) {
            close(fd);
        }
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Result result;
    if (in == Input::pipe) {
        close(to_child[0]);
        (void)::signal(SIGPIPE, SIG_IGN);
        write_fully(to_child[1], input);
        close(to_child[1]);
    }
    if (from_child[1] >= 0) {
        close(from_child[1]);
    }
    // Without this the read of error_pipe below would never end, as the parent itself would still
    // count as a writer.
    close(error_pipe[1]);
    if (from_child[0] >= 0) {
        read_to_end(from_child[0], result.output);
    }
    // The program writes at most a line there: it cannot block on it.
    read_to_end(error_pipe[0], result.errors);
    result.status = wait_or_kill(pid, seconds, &result.peak_rss_kib);
    return result;
}

Piped::Piped(const std::string& binary) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        // Among these is the child's copy of to_child[1]; once it is gone, closing the parent's
        // end is enough to end the program's input.
        for (int fd = 3; fd < 64; ++fd) {
            close(fd);
        }
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_child_ = to_child[1];
    from_child_ = from_child[0];
    (void)::signal(SIGPIPE, SIG_IGN);
}

Piped::~Piped() {
    // wait_exit sets pid_ to -1 once the child is reaped, so a number the system may have given to
    // another process is not signalled.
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

bool Piped::wait_for(std::string_view text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Searches all output from its start, so a text that was found once is found again at once;
    // Terminal::wait_for moves on past each match instead.
    while (seen_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd watch{from_child_, POLLIN, 0};
        // Waits at most 20 ms at a time so that the deadline is checked even when the program is
        // silent.
        if (poll(&watch, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t got = read(from_child_, buffer, sizeof buffer);
            if (got <= 0) {
                return seen_.find(text) != std::string::npos;
            }
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
    }
    return true;
}

// Call this before wait_exit: afterwards pid_ is -1, which kill takes to mean every process the
// caller may signal.
void Piped::signal(int signal_number) { kill(pid_, signal_number); }

int Piped::wait_exit(double seconds) {
    const int status = wait_or_kill(pid_, seconds, nullptr);
    // wait_or_kill has reaped the child whether it ended or timed out, so the destructor must
    // leave it alone.
    pid_ = -1;
    return status;
}

Terminal::Terminal(const std::string& binary, const TerminalSetup& setup) {
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error("forkpty");
    }
    if (pid_ == 0) {
        // Act as a job-control shell: the program runs as the terminal's
        // foreground job with a parent in its session, so that Ctrl+Z can
        // stop it (a stop in an orphaned process group is discarded).
        const pid_t job = fork();
        if (job == 0) {
            // Both the job and its parent set the group, so it exists whichever of them runs
            // first. The job then takes the foreground itself; SIGTTOU is ignored meanwhile,
            // because tcsetpgrp from a background group would otherwise stop it.
            setpgid(0, 0);
            (void)::signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpid());
            (void)::signal(SIGTTOU, SIG_DFL);
            // Only standard output moves to the file; input and errors stay on the terminal.
            if (!setup.output_file.empty()) {
                const int file = open(setup.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(file, STDOUT_FILENO);
                close(file);
            }
            if (setup.ignored_at_start != 0) {
                (void)::signal(setup.ignored_at_start, SIG_IGN);
            }
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(job, job);
        // Set after the fork, so only the shell ignores the hang-up and the job keeps its own
        // handling.
        if (setup.shell_ignores_hangup) {
            (void)::signal(SIGHUP, SIG_IGN);
        }
        int wait_status = 0;
        // Without WUNTRACED a stopped job does not end this wait, so the shell lives on while the
        // program is suspended.
        while (waitpid(job, &wait_status, 0) < 0 && errno == EINTR) {
        }
        // Passes the job's status on as an exit code: a program killed by SIGINT (2) makes the
        // shell exit with 130, which wait_exit then returns.
        _exit(exit_status(wait_status));
    }
    // The tests hold the slave side open to read its modes, and so that the master stays readable
    // after the program has gone. O_NOCTTY keeps it from becoming their own controlling terminal.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
}

Terminal::~Terminal() {
    // The job leads its own group, so the foreground group's number is also its pid. After hang_up
    // the master can no longer be asked, and the number saved there is used.
    const pid_t job = master_ >= 0 ? tcgetpgrp(master_) : job_;
    if (job > 0 && job != pid_) {
        kill(job, SIGKILL);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

void Terminal::type(std::string_view keys) { write_fully(master_, keys); }

void Terminal::read_available(int timeout_ms) {
    if (master_ < 0) {
        // After a hang-up nothing can be read, but the pause is kept so that loops calling this do
        // not spin.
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
        seen_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool Terminal::wait_for(std::string_view text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The search starts after the previous match, so waiting twice for one prompt needs it
        // printed twice. In "ab ab" the first wait for "ab" leaves matched_ at 2, the second at 5.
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

int Terminal::wait_exit(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int wait_status = 0;
        const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            read_available(0);
            return exit_status(wait_status);
        }
        // Output is drained while waiting, or a program blocked on a full terminal would never
        // exit. On a timeout nothing is killed, unlike in Piped::wait_exit: pid_ stays set and the
        // destructor cleans up.
        read_available(10);
    }
    return -1;
}

void Terminal::signal(int signal_number) {
    // The signal must go to the foreground job, as pid_ is only the shell around it.
    const pid_t job = tcgetpgrp(master_);
    if (job > 0) {
        kill(job, signal_number);
    }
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
    // The order matters: pending output and the foreground job can be had only while the master is
    // open, and the destructor needs job_ later.
    read_available(0);
    job_ = tcgetpgrp(master_);
    close(master_);
    master_ = -1;
}

bool Terminal::job_in_poll() const {
    const pid_t job = tcgetpgrp(master_);
    const std::string proc = "/proc/" + std::to_string(job);
    std::ifstream syscall(proc + "/syscall");
    long number = -1;
    // The first field is the number of the call the job is blocked in. A job that is running shows
    // a word instead, so the extraction fails and the wait channel is tried.
    if (!(syscall >> number)) {
        // Where the system call cannot be read, the kernel's wait channel
        // still names poll.
        std::ifstream wchan(proc + "/wchan");
        std::string channel;
        wchan >> channel;
        return channel.find("poll") != std::string::npos;
    }
#ifdef SYS_poll
    // Some architectures have no poll system call, and there the library's poll arrives as ppoll.
    if (number == SYS_poll) {
        return true;
    }
#endif
    return number == SYS_ppoll;
}

bool Terminal::job_stopped() const {
    const pid_t job = tcgetpgrp(master_);
    std::ifstream stat("/proc/" + std::to_string(job) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // pid (name) state ...: the state follows the last ')'.
    const std::size_t close = text.rfind(')');
    // The name may itself hold spaces or brackets, hence the search from the end. In "42 (x) T 1"
    // the bracket is at 5 and the state at 7; 'T' means stopped by a signal. An unreadable file
    // gives an empty text and false.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

}  // namespace process

namespace process {

Result run_piped_with_errors(const std::string& binary, std::string_view input) {
    int to_child[2];
    int from_child[2];
    int errors_from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors_from_child) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        dup2(errors_from_child[1], STDERR_FILENO);
        for (int fd = 3; fd < 64; ++fd) {
            close(fd);
        }
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    close(errors_from_child[1]);
    (void)::signal(SIGPIPE, SIG_IGN);
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);
    Result result;
    std::size_t sent = 0;
    // feed is both the descriptor and the flag for feeding: -1 means the input is finished, and
    // poll then skips its entry.
    int feed = to_child[1];
    if (input.empty()) {
        close(feed);
        feed = -1;
    }
    // Feed and drain both streams at once, so that no side blocks on a full pipe.
    int outputs[2] = {from_child[0], errors_from_child[0]};
    std::string* const into[2] = {&result.output, &result.errors};
    char buffer[1 << 16];
    // Runs until both streams have ended, since a program may close one and go on writing to the
    // other.
    while (outputs[0] >= 0 || outputs[1] >= 0) {
        pollfd watch[3] = {{outputs[0], POLLIN, 0}, {outputs[1], POLLIN, 0}, {feed, POLLOUT, 0}};
        if (poll(watch, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (feed >= 0 && (watch[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t done = write(feed, input.data() + sent, input.size() - sent);
            if (done > 0) {
                sent += static_cast<std::size_t>(done);
            }
            if ((done < 0 && errno != EAGAIN) || sent == input.size()) {
                close(feed);
                feed = -1;
            }
        }
        for (int k = 0; k < 2; ++k) {
            // Entry k of watch, outputs and into belong together, with the feed last at index 2. A
            // stream that ends is set to -1, which stops both its polling and, once both are gone,
            // the loop.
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
    if (feed >= 0) {
        close(feed);
    }
    int wait_status = 0;
    struct rusage usage {};
    wait4(pid, &wait_status, 0, &usage);
    result.status = exit_status(wait_status);
    result.peak_rss_kib = usage.ru_maxrss;
    return result;
}

}  // namespace process
