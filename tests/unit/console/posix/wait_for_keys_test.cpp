// SPDX-License-Identifier: MIT
// A resume or a resize that comes just as the wait for keys begins, after
// the program has looked at their flags and before it sleeps, ends the
// wait at once: the signal is held until the wait lets it in. This test
// links its own console::terminal::at_wait_start, which raises the signal
// at exactly that point.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/terminal.h"

namespace console::terminal {

namespace {

volatile sig_atomic_t signal_at_wait_start = 0;

}  // namespace

void at_wait_start() {
    const int signal_number = signal_at_wait_start;
    signal_at_wait_start = 0;
    if (signal_number != 0) {
        (void)raise(signal_number);
    }
}

}  // namespace console::terminal

namespace {

namespace terminal = console::terminal;

// In a child leading a session of its own at a new pseudo-terminal, with
// the program's handlers: what wait_for_keys tells when `signal_number`
// comes as its wait begins (its exit status: the Wake's value), or -1.
// A wait that misses the signal sleeps until the key typed after two
// seconds, and tells `input`.
int wake_for(int signal_number) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        setsid();
        if (ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(100);
        }
        terminal::install_signal_handlers(-1);
        console::terminal::signal_at_wait_start = signal_number;
        _exit(static_cast<int>(terminal::wait_for_keys(slave)));
    }
    close(slave);
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // A line: the terminal is in its line mode.
            if (write(master, "k\n", 2) != 2) {
                kill(child, SIGKILL);
            }
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WaitForKeys, ASignalJustAsTheWaitBeginsEndsItAtOnce) {
    const struct {
        int signal_number;
        terminal::Wake wake;
    } cases[] = {
        {SIGWINCH, terminal::Wake::resized},
        {SIGCONT, terminal::Wake::resumed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wake_for(c.signal_number), static_cast<int>(c.wake)) << "signal " << c.signal_number;
    }
    // Without a signal the wait is for the key.
    EXPECT_EQ(wake_for(0), static_cast<int>(terminal::Wake::input));
}

}  // namespace
