// SPDX-License-Identifier: MIT
#include "wine_console.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace wine {

namespace {

// The process id keeps apart test programs that run at once, and the atomic counter keeps apart
// the consoles of one program: process 12's second console gets console-12-2.txt. An existing
// WORK_DIR makes mkdir fail harmlessly.
std::string unique_result() {
    static std::atomic<int> count{0};
    mkdir(WORK_DIR, 0755);
    return std::string(WORK_DIR) + "/console-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".txt";
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// "name value" on a line of its own, from the driver's result.
std::string field(std::istream& in, const std::string& name) {
    std::string line;
    std::getline(in, line);
    // The line is consumed even when the name differs, and the caller then gets an empty value.
    // For "status 0" the first seven characters are compared and "0" is returned.
    if (line.compare(0, name.size() + 1, name + " ") != 0) {
        return {};
    }
    return line.substr(name.size() + 1);
}

}  // namespace

// The path must be absolute: /tmp/a.txt becomes Z:\tmp\a.txt.
std::string windows_path(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

Console::Console(const std::vector<std::string>& steps, int rows, int columns) : result_(unique_result()) {
    std::vector<std::string> words = {WINE, DRIVE_EXE, windows_path(result_), windows_path(CRAMER_EXE)};
    words.insert(words.end(), steps.begin(), steps.end());
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The child leads a new session on the pseudo-terminal, so its pid is also its process group's
    // id, which the destructor relies on.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error("forkpty");
    }
    if (pid_ == 0) {
        // Ignored signals stay ignored across execv, so the child resets them first.
        for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) {
            (void)::signal(signal_number, SIG_DFL);
        }
        std::vector<char*> argv(words.size() + 1, nullptr);
        std::transform(words.begin(), words.end(), argv.begin(), [](std::string& word) { return word.data(); });
        execv(argv[0], argv.data());
        // _exit leaves out the exit handlers and stream buffers copied from the test program;
        // finish() reads the 127 as a failed run.
        _exit(127);
    }
}

Console::~Console() {
    // After finish() has reaped the child pid_ is -1, and nothing may be signalled.
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

// Wine's console writes to the terminal as it goes, and would wait once the
// terminal's buffer is full: what it shows is read all along.
void Console::pump(int ms) {
    pollfd watch{master_, POLLIN, 0};
    if (poll(&watch, 1, ms) <= 0) {
        return;
    }
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        shown_.append(buffer, static_cast<std::size_t>(got));
    } else {
        // Once the other end of the terminal is closed, poll returns at once and read fails; the
        // pause keeps the waiting loops from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool Console::wait_for_mark(const std::string& name, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!exists(result_ + "." + name)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pump(10);
    }
    return true;
}

void Console::type(std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t done = write(master_, keys.data(), keys.size());
        if (done <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(done));
    }
}

Seen Console::finish(double seconds) {
    Seen seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            // pid_ is kept here, so the destructor still kills and reaps the driver.
            return seen;
        }
        pump(10);
    }
    pid_ = -1;
    if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
        return seen;
    }
    std::ifstream in(result_, std::ios::binary);
    // Each field() call takes the next line, so the calls must follow the file's order. An empty
    // value leaves the -1 in place.
    std::istringstream status(field(in, "status"));
    status >> seen.status;
    seen.title = field(in, "title");
    // Both modes are read before they are combined: a && between the calls could skip the second
    // line and shift every later field.
    const bool input_kept = field(in, "input mode") == "restored";
    const bool screen_kept = field(in, "screen mode") == "restored";
    seen.modes_kept = input_kept && screen_kept;
    std::istringstream column(field(in, "cursor column"));
    column >> seen.cursor_column;
    std::string line;
    std::getline(in, line);  // "screen"
    std::ostringstream screen;
    screen << in.rdbuf();
    seen.screen = screen.str();
    return seen;
}

}  // namespace wine
