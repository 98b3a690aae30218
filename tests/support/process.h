// SPDX-License-Identifier: MIT
#pragma once

// Runs the real program the way its users do: through pipes, and at a
// pseudo-terminal.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace process {

struct Result {
    std::string output;
    int status = -1;        // exit status, or 128 + signal number
    long peak_rss_kib = 0;  // the child's largest resident set
    std::string errors;     // its stderr
};

// Runs `binary` with `input` on a pipe to its stdin (written whole, then
// `repeated` `times` times over, then `tail`, then closed) and collects its
// stdout and its stderr.
Result run_piped(const std::string& binary, std::string_view input, std::string_view repeated = {},
                 std::size_t times = 0, std::string_view tail = {});

// The exit status of a waited-for child, or 128 + signal.
int exit_status(int wait_status);

// Where the program's standard streams go, for the cases a pipe test
// cannot set up: no stdin at all, /dev/null, a directory (whose reads
// fail), /dev/full, a reader that has gone.
enum class Input { pipe, closed, null_device, directory };
enum class Output { pipe, full_device, reader_gone };

// What else a parent may leave the program at start: limits, as the
// shell's ulimit sets them, signals blocked, a pipe left non-blocking.
struct Start {
    long file_size_limit = -1;       // bytes, RLIMIT_FSIZE (ulimit -f counts 1024-byte blocks)
    long address_space_limit = -1;   // bytes, RLIMIT_AS (ulimit -v counts KiB)
    std::vector<int> blocked;        // signals blocked
    bool nonblocking_input = false;  // stdin's pipe O_NONBLOCK, as another reader of it may leave it
    std::string output_file;         // stdout to this file, in place of the pipe
};

// As run_piped, with the given streams; output is collected only for
// Output::pipe. Gives up (status -1) after `seconds`.
Result run_with(const std::string& binary, std::string_view input, Input in, Output out, double seconds = 20.0,
                const Start& start = {});

// The largest address space process `pid` has had (VmPeak), in KiB; -1
// where that cannot be read.
long peak_address_space_kib(int pid);

// The program on pipes that stay open, for signals at a chosen moment.
class Piped {
public:
    explicit Piped(const std::string& binary, const Start& start = {});
    ~Piped();
    Piped(const Piped&) = delete;
    Piped& operator=(const Piped&) = delete;

    void write(std::string_view bytes);
    // The end of its input.
    void close_input();
    // Reads until `text` has appeared after the last match; false after
    // `seconds` without it.
    bool wait_for(std::string_view text, double seconds = 5.0);
    void signal(int signal_number);
    int wait_exit(double seconds = 5.0);
    const std::string& seen() const { return seen_; }
    int pid() const { return pid_; }
    // Everything it has written, once it has closed its output.
    const std::string& read_to_end();

private:
    int to_child_ = -1;
    int from_child_ = -1;
    int pid_ = -1;
    std::string seen_;
    std::size_t matched_ = 0;
};

// How the program is started at a pseudo-terminal.
struct TerminalSetup {
    std::string output_file;             // stdout to this file, not to the terminal
    bool shell_ignores_hangup = false;   // the parent survives the terminal's closing
    int ignored_at_start = 0;            // a signal the program starts with ignored
    bool after_typed_line = false;       // started once a typed line waits, as keys typed ahead at the shell
    bool nonblocking = false;            // the terminal left O_NONBLOCK by another program
    bool session_leader = false;         // no shell: the program leads the session, as under script -c
    int columns = 80;                    // the terminal's width
    bool output_through_pipe = false;    // stdout a pipe to a copier that writes to the terminal, as `| cat`
    int copier_delay_ms = 0;             // the copier writes what it has read only after this long
    bool answers_cursor_reports = true;  // the terminal answers ESC [ 6 n with the cursor's place
    bool stdin_read_only = false;        // stdin the terminal opened for reading only, as `< /dev/tty`
    bool stdout_closed = false;          // no stdout at all, as `>&-`
    std::vector<int> ignored_too;        // more signals ignored at start
    std::vector<int> blocked_at_start;   // signals the program starts with blocked
    long address_space_limit = -1;       // bytes, RLIMIT_AS (ulimit -v)
    // Another process of the job that reads the terminal a byte at a time
    // for this many seconds from the start, as a second reader does.
    int rival_reader_seconds = 0;
};

// The program at a pseudo-terminal, under a parent acting as a job-control
// shell. The slave side stays open here too, so its modes can be read after
// the program has ended.
class Terminal {
public:
    explicit Terminal(const std::string& binary, const TerminalSetup& setup = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Types `keys` (`times` times over), reading what the program writes
    // meanwhile, so that a long paste never waits on a full screen.
    void type(std::string_view keys, std::size_t times = 1);
    // A new width, as a window resized: the program hears of it (SIGWINCH).
    void resize(int columns);
    // Types keys more than the terminal holds, reading what the program
    // echoes meanwhile, so that neither side waits on the other for good.
    // False when the program stops taking them for `seconds`.
    bool type_while_reading(std::string_view keys, double seconds = 20.0);
    // Reads until `text` has appeared after the last match; false after
    // `seconds` without it.
    bool wait_for(std::string_view text, double seconds = 5.0);
    // Waits for the program to end and returns its status (-1 on timeout);
    // without `reading`, nothing it writes is read meanwhile.
    int wait_exit(double seconds = 5.0, bool reading = true);
    void signal(int signal_number);  // to the program
    // Reads what the program writes for `seconds`.
    void read_for(double seconds);
    // The shell takes the terminal, as for bg, or gives it back to the
    // program, as fg does; false when that does not happen. The program is
    // then to be continued with signal(SIGCONT).
    bool to_background();
    bool to_foreground();

    bool line_mode_restored() const;  // ICANON and ECHO on
    // Waits (up to 5 s) for the program's own mode: keys typed before it
    // are the kernel's to echo and edit. False when it never comes.
    bool wait_for_program_mode() const;
    // Waits until the program has written nothing for a while: it has taken
    // the keys typed so far.
    void settle();
    bool job_stopped() const;  // the program is stopped (state T)
    bool job_in_poll() const;  // the program waits in poll(2), as for an escape sequence's tail
    void hang_up();            // closes the terminal, as closing its window does
    // The signal of the program's `nth` stop (1 for the first), as the shell
    // hears of it and tells it ("Stopped (tty output)" for SIGTTOU), reading
    // what the program writes meanwhile; 0 when none comes within `seconds`.
    int stop_signal(std::size_t nth, double seconds = 5.0);
    // For a terminal set up not to answer ESC [ 6 n: answers what was asked
    // so far with where the cursor stands now, and from then on answers.
    void answer_cursor_reports();
    const std::string& seen() const { return seen_; }
    int pid() const { return pid_; }
    // What the terminal shows of all that has been read from it so far.
    const screen::Screen& screen() const { return *screen_; }
    // The program's largest resident set so far, while it runs.
    long peak_rss_kib() const;
    // Its largest address space so far (VmPeak), while it runs.
    long peak_address_space_kib() const;

private:
    void read_available(int timeout_ms);
    void take(const char* bytes, std::size_t size);
    bool answers_ = true;
    std::unique_ptr<screen::Screen> screen_;
    int master_ = -1;
    int slave_ = -1;
    int pid_ = -1;  // the shell, or the program leading its session
    int job_ = -1;  // the program
    std::string seen_;
    std::size_t matched_ = 0;
    int stops_ = -1;          // the shell's reports of the program's stops, a byte each
    std::string stopped_by_;  // the signals reported so far
};

}  // namespace process
