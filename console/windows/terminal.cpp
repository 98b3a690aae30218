// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h, which it needs.
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "console/codes.h"
#include "console/terminal.h"
#include "console/windows/screen.h"

// The Windows side. Streams are read and written as handles, never through
// the C library's text mode: a pipe or a file gets the very bytes the
// program writes, line ends and all.
namespace console::terminal {

namespace {

constexpr int kExitByControl = 255;
constexpr auto kInactiveTitle = screen::widened<codes::kInactiveTitleText.size()>(codes::kInactiveTitleText);

// Shared with the console's control handler, which runs on a thread of its
// own: the modes found, written only while mode_on is false; where the
// screen is and whether its cursor stands at a line's start.
std::atomic<bool> mode_on{false};
HANDLE mode_input = INVALID_HANDLE_VALUE;
HANDLE mode_screen = INVALID_HANDLE_VALUE;
DWORD found_input_mode = 0;
DWORD found_screen_mode = 0;
std::atomic<HANDLE> screen_handle{INVALID_HANDLE_VALUE};
std::atomic<bool> at_line_start{true};

HANDLE handle_of(int fd) {
    switch (fd) {
        case codes::kStandardInput:
            return GetStdHandle(STD_INPUT_HANDLE);
        case codes::kStandardOutput:
            return GetStdHandle(STD_OUTPUT_HANDLE);
        case codes::kStandardError:
            return GetStdHandle(STD_ERROR_HANDLE);
        default:
            // Only descriptors this file opened come here. The C library
            // hands their handles over as integers.
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    }
}

// The errno of a failed call, for the message the program ends with.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_HANDLE:
        case ERROR_ACCESS_DENIED:
            return EBADF;
        default:
            return EIO;
    }
}

HANDLE open_screen() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

void restore_modes() {
    if (mode_on) {
        SetConsoleMode(mode_input, found_input_mode);
        if (mode_screen != INVALID_HANDLE_VALUE) {
            SetConsoleMode(mode_screen, found_screen_mode);
        }
    }
}

DWORD WINAPI write_line_end(LPVOID screen) {
    (void)screen::write(static_cast<HANDLE>(screen), "\n", 1);
    return 0;
}

// The prompt that comes after the program then starts on a line of its own.
// A console whose output is held (a selection being made) takes no write
// until it is let go: the program ends all the same.
void end_open_line() {
    constexpr DWORD kMostWaitMs = 100;
    const HANDLE screen = screen_handle;
    if (screen == INVALID_HANDLE_VALUE || at_line_start.exchange(true)) {
        return;
    }
    const HANDLE writer = CreateThread(nullptr, 0, write_line_end, screen, 0, nullptr);
    if (writer != nullptr) {
        WaitForSingleObject(writer, kMostWaitMs);
        CloseHandle(writer);
    }
}

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            restore_modes();
            SetConsoleTitleW(kInactiveTitle.data());
            end_open_line();
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            restore_modes();
            break;
        default:
            return FALSE;
    }
    // At once, as _exit does: the main thread may be anywhere.
    TerminateProcess(GetCurrentProcess(), kExitByControl);
    return TRUE;
}

}  // namespace

bool is_terminal(int fd) { return screen::is_console(handle_of(fd)); }

// A process has one console at most.
bool same_terminal(int a, int b) { return is_terminal(a) && is_terminal(b); }

int echo_fd(int terminal_fd) {
    const HANDLE screen = open_screen();
    if (screen == INVALID_HANDLE_VALUE) {
        return terminal_fd;  // a write there fails and the echo is dropped
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(screen), 0);
    if (fd < 0) {
        CloseHandle(screen);
        return terminal_fd;
    }
    return fd;
}

long read_some(int fd, char* buffer, std::size_t size) {
    DWORD got = 0;
    const auto most = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (ReadFile(handle_of(fd), buffer, most, &got, nullptr) != 0) {
        return static_cast<long>(got);
    }
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is at its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
        return 0;
    }
    errno = errno_of(error);
    return -1;
}

bool write_all(int fd, const char* data, std::size_t size) {
    const HANDLE handle = handle_of(fd);
    if (screen::is_console(handle)) {
        if (screen::write(handle, data, size)) {
            return true;
        }
        errno = errno_of(GetLastError());
        return false;
    }
    while (size > 0) {
        DWORD done = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        if (WriteFile(handle, data, piece, &done, nullptr) == 0) {
            errno = errno_of(GetLastError());
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

bool wait_readable(int fd, int ms) {
    const HANDLE handle = handle_of(fd);
    if (GetFileType(handle) == FILE_TYPE_PIPE) {
        // An anonymous pipe cannot be waited on: it is looked into until
        // bytes come, or its writer has gone and a read returns at once.
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            DWORD available = 0;
            if (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) {
                return true;
            }
            if (ms >= 0 && GetTickCount64() - start >= static_cast<ULONGLONG>(ms)) {
                return false;
            }
            Sleep(1);
        }
    }
    if (screen::is_console(handle)) {
        return WaitForSingleObject(handle, ms < 0 ? INFINITE : static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
    }
    return true;  // a file or a device reads at once
}

// Keys come as the console's key events, unechoed; Ctrl+C stays the
// console's. The screen takes virtual-terminal sequences where it can.
ProgramMode::ProgramMode(int fd) : fd_(fd) {
    const HANDLE input = handle_of(fd);
    DWORD found_input = 0;
    if (GetConsoleMode(input, &found_input) == 0) {
        return;
    }
    const HANDLE screen = open_screen();
    DWORD found_screen = 0;
    const bool has_screen = screen != INVALID_HANDLE_VALUE && GetConsoleMode(screen, &found_screen) != 0;
    if (screen != INVALID_HANDLE_VALUE && !has_screen) {
        CloseHandle(screen);  // no screen of a console: nothing will use it
    }
    mode_input = input;
    found_input_mode = found_input;
    mode_screen = has_screen ? screen : INVALID_HANDLE_VALUE;
    found_screen_mode = found_screen;
    mode_on = true;
    constexpr DWORD kOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT |
                           ENABLE_MOUSE_INPUT;
    active_ = SetConsoleMode(input, (found_input | ENABLE_PROCESSED_INPUT) & ~kOff) != 0;
    if (!active_) {
        mode_on = false;
        return;
    }
    if (has_screen) {
        const DWORD program_screen = found_screen | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
        // Elsewhere (an older console, Wine's) the console's own calls do
        // the clear and the erasures.
        if (!screen::takes_sequences() ||
            SetConsoleMode(screen, program_screen | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
            SetConsoleMode(screen, program_screen);
        }
    }
}

// The screen's handle stays open: the control handler may still use it.
ProgramMode::~ProgramMode() {
    if (active_) {
        restore_modes();
        mode_on = false;
    }
}

void install_signal_handlers(int screen) {
    set_screen(screen);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void set_screen(int screen) { screen_handle = screen < 0 ? INVALID_HANDLE_VALUE : handle_of(screen); }

void set_at_line_start(bool line_start) { at_line_start = line_start; }

void end_line_for_message() { end_open_line(); }

// A Windows console program is never suspended.
bool take_resumed(int /*fd*/) { return false; }

// The width is read again at each line's start; a console resized within a
// line is not drawn again.
bool take_resized() { return false; }

// The read itself waits for the keys.
Wake wait_for_keys(int fd) {
    if (take_resumed(fd)) {
        return Wake::resumed;
    }
    return take_resized() ? Wake::resized : Wake::input;
}

// The console's screen buffer, whose rows the console wraps at.
int screen_width(int /*fd*/) {
    const HANDLE screen = open_screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const bool known = screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info) != 0;
    if (screen != INVALID_HANDLE_VALUE) {
        CloseHandle(screen);
    }
    return known ? info.dwSize.X : 0;
}

// A console answers a cursor query with key events, not with bytes on the
// program's input: output that goes through a pipe is taken as a file's.
bool is_pipe(int /*fd*/) { return false; }

void wait_drained(int /*fd*/, int /*ms*/) {}

}  // namespace console::terminal
