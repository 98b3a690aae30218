// SPDX-License-Identifier: MIT
#include "console/windows/screen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>

#include "console/codes.h"
#include "console/csi.h"
#include "console/utf8.h"
#include "console/widths.h"
#include "console/windows/sequences.h"

namespace console::screen {

namespace {

// UTF-8 to the console's UTF-16, a piece at a time so that the memory
// stays small whatever is written; a piece never ends inside a character.
bool write_text(HANDLE screen, std::string_view text) {
    constexpr std::size_t kPiece = 4096;
    std::array<wchar_t, kPiece> wide{};
    while (!text.empty()) {
        const std::size_t size = utf8::whole_prefix(text, kPiece);
        const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(size), wide.data(),
                                              static_cast<int>(wide.size()));
        if (count <= 0) {
            return false;
        }
        const wchar_t* next = wide.data();
        auto left = static_cast<DWORD>(count);
        while (left > 0) {
            DWORD written = 0;
            if (WriteConsoleW(screen, next, left, &written, nullptr) == 0 || written == 0) {
                return false;
            }
            next += written;
            left -= written;
        }
        text.remove_prefix(size);
    }
    return true;
}

// A console without virtual-terminal processing wraps a row as soon as its
// last column is written, where a terminal, whose sequences the program
// writes, keeps the cursor in that column until the next character comes:
// a carriage return, a backspace, a line end or a move then starts from
// the full row, not from the one below. So the row's last character is
// written without moving the cursor, and the wrap waits here, from one
// write to the next; the control handler's line end writes too.
std::atomic<bool> wrap_waits{false};

// A console without virtual-terminal processing: the escape sequences the
// program writes, done by the console's calls (sequences.h tells which).
// Anything else is dropped rather than shown as text.
class Legacy {
public:
    explicit Legacy(HANDLE screen) : screen_(screen) {}

    bool write(std::string_view text) {
        while (!text.empty()) {
            const std::size_t escape = text.find(csi::kEscape);
            if (!write_lines(text.substr(0, escape))) {
                return false;
            }
            if (escape == std::string_view::npos) {
                return true;
            }
            text.remove_prefix(escape);
            const csi::Sequence seq = csi::parse(text);
            text.remove_prefix(seq.size);
            control(step_of(seq));
        }
        return true;
    }

private:
    // Text between sequences: runs of characters, and the control
    // characters between them, which the console does itself.
    bool write_lines(std::string_view text) {
        while (!text.empty()) {
            std::size_t run = 0;
            while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x20 && text[run] != 0x7f) {
                ++run;
            }
            if (!write_run(text.substr(0, run))) {
                return false;
            }
            if (run == text.size()) {
                return true;
            }
            // From the last column as from anywhere on the row; a bell
            // leaves the cursor where it is.
            if (text[run] != '\a') {
                wrap_waits = false;
            }
            if (!write_text(screen_, text.substr(run, 1))) {
                return false;
            }
            text.remove_prefix(run + 1);
        }
        return true;
    }

    // Characters alone: a waiting wrap is made first, and a last character
    // that fills the row is written where the cursor stays.
    bool write_run(std::string_view run) {
        if (run.empty()) {
            return true;
        }
        if (wrap_waits.exchange(false) && !write_text(screen_, "\n")) {
            return false;
        }
        const std::size_t last = utf8::last_character(run);
        if (!write_text(screen_, run.substr(0, last))) {
            return false;
        }
        const std::string_view character = run.substr(last);
        const int cells = character_width(character) == 2 ? 2 : 1;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen_, &info) == 0 || info.dwCursorPosition.X + cells != info.dwSize.X) {
            return write_text(screen_, character);
        }
        std::array<wchar_t, 2> units{};
        const int count = MultiByteToWideChar(CP_UTF8, 0, character.data(), static_cast<int>(character.size()),
                                              units.data(), static_cast<int>(units.size()));
        DWORD done = 0;
        if (count <= 0 || WriteConsoleOutputCharacterW(screen_, units.data(), static_cast<DWORD>(count),
                                                       info.dwCursorPosition, &done) == 0) {
            return false;
        }
        FillConsoleOutputAttribute(screen_, info.wAttributes, static_cast<DWORD>(cells), info.dwCursorPosition, &done);
        SetConsoleCursorPosition(screen_, {static_cast<SHORT>(info.dwSize.X - 1), info.dwCursorPosition.Y});
        wrap_waits = true;
        return true;
    }

    // Every sequence done starts from where the cursor stands, on the full
    // row.
    void control(Done done) {
        if (done.step == Step::none || done.step == Step::title) {
            return;
        }
        wrap_waits = false;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen_, &info) == 0) {
            return;
        }
        COORD cursor = info.dwCursorPosition;
        const auto count = static_cast<SHORT>(done.count);
        switch (done.step) {
            case Step::home:
                cursor = {0, info.srWindow.Top};
                break;
            case Step::up:
                cursor.Y = static_cast<SHORT>(std::max<int>(info.srWindow.Top, cursor.Y - count));
                break;
            case Step::to_column:
                cursor.X = static_cast<SHORT>(std::min<int>(count, info.dwSize.X) - 1);
                break;
            case Step::clear_row_rest:
                blank(cursor, static_cast<DWORD>(info.dwSize.X - cursor.X), info.wAttributes);
                return;
            case Step::clear_screen_rest:
            case Step::clear_window:
            case Step::clear_kept:
                clear(info, done.step);
                return;
            default:
                return;
        }
        SetConsoleCursorPosition(screen_, cursor);
    }

    // After clearing every line kept the window shows the top of the
    // buffer, where the cursor keeps its place.
    void clear(const CONSOLE_SCREEN_BUFFER_INFO& info, Step step) {
        const SHORT width = info.dwSize.X;
        if (step == Step::clear_screen_rest) {
            const COORD at = info.dwCursorPosition;
            const DWORD rows_below = static_cast<DWORD>(info.srWindow.Bottom - at.Y);
            blank(at, static_cast<DWORD>(width - at.X) + rows_below * static_cast<DWORD>(width), info.wAttributes);
            return;
        }
        if (step == Step::clear_window) {
            const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
            blank({0, info.srWindow.Top}, static_cast<DWORD>(width) * static_cast<DWORD>(rows), info.wAttributes);
            return;
        }
        blank({0, 0}, static_cast<DWORD>(width) * static_cast<DWORD>(info.dwSize.Y), info.wAttributes);
        const SMALL_RECT window{info.srWindow.Left, 0, info.srWindow.Right,
                                static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top)};
        SetConsoleWindowInfo(screen_, TRUE, &window);
        SetConsoleCursorPosition(
            screen_, {info.dwCursorPosition.X, static_cast<SHORT>(info.dwCursorPosition.Y - info.srWindow.Top)});
    }

    void blank(COORD from, DWORD cells, WORD attributes) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(screen_, L' ', cells, from, &done);
        FillConsoleOutputAttribute(screen_, attributes, cells, from, &done);
    }

    HANDLE screen_;
};

}  // namespace

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Tried on a screen buffer of its own, never shown: a sequence that moves
// the cursor five columns on, where the console left to itself would show
// four characters.
bool takes_sequences() {
    const HANDLE probe =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool processed = false;
    if (SetConsoleMode(probe, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        static constexpr auto kProbe = widened<codes::kProbe.size()>(codes::kProbe);
        DWORD written = 0;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        processed =
            WriteConsoleW(probe, kProbe.data(), static_cast<DWORD>(codes::kProbe.size()), &written, nullptr) != 0 &&
            GetConsoleScreenBufferInfo(probe, &info) != 0 && info.dwCursorPosition.X == 5;
    }
    CloseHandle(probe);
    return processed;
}

bool write(HANDLE screen, const char* data, std::size_t size) {
    DWORD mode = 0;
    if (GetConsoleMode(screen, &mode) == 0) {
        return false;
    }
    const std::string_view text(data, size);
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        return write_text(screen, text);
    }
    return Legacy(screen).write(text);
}

}  // namespace console::screen
