// SPDX-License-Identifier: MIT
// Drives a program at the Windows console it shares: keys written into the
// console's input as key events (where no terminal can send them: Ctrl+Z,
// or keys typed ahead before the program has started), and waits for text
// on the screen. When the program has ended it writes what a user would see
// into RESULT (UTF-8): the exit status, the console's title, whether the
// console's modes are as they were, the cursor's column, and the screen's
// lines, trailing blanks dropped.
//
//   drive.exe RESULT PROGRAM STEP...
//
// Steps, in order:
//   start          starts PROGRAM (keys before it are typed ahead)
//   start=FILE     starts it with its standard output going to FILE
//   keys=TEXT      the characters of TEXT as key presses; \n is Enter, \b
//                  Backspace, \t Tab, \e Esc, \z Ctrl+Z, \c Ctrl+C, \\ a
//                  backslash
//   key=NAME       up, down, left, right, pageup, pagedown, home, end, f1,
//                  f5, insert, delete, and escape, tab and backspace with
//                  no character (as Wine's console gives Esc)
//   ctrlcode=K     the letter K with Ctrl, by its key code alone: no
//                  character, as some consoles give Ctrl+H and Ctrl+Z
//   alt=TEXT       the characters of TEXT pressed with the left Alt held
//   altgr=KC       the key K (a letter) with AltGr (right Alt and left
//                  Ctrl), typing the character C
//   ctrl=K         the letter K with Ctrl: its control character
//   held=N,C       the key of character C held down: one event, N repeats
//   altcode=C      C typed as its code with Alt on the numeric keypad
//   altflagged=C   the same, with the release of Alt that carries C still
//                  flagged as Alt held, as some consoles report it
//   wait=TEXT      until TEXT is on the screen after what the last wait found
//   mark=NAME      creates the file RESULT.NAME, for whoever types at the
//                  terminal the console is shown on
//   lines=N        N lines of filler written to the screen (before start)
//   sleep=MS

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

[[noreturn]] void fail(const char* what) {
    (void)std::fprintf(stderr, "drive: %s (error %lu)\n", what, GetLastError());
    (void)std::fflush(stderr);
    ExitProcess(120);
}

HANDLE open_console(const wchar_t* name) {
    const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail("no console");
    }
    return handle;
}

struct Press {
    WORD key;
    WORD scan;
    wchar_t unit;
    DWORD state;
};

enum class Way { down_and_up, down, up };

// A key going down (`repeats` times over, in the one event a console
// makes of a key held down) and up again, or only one of the two.
void press(HANDLE input, const Press& p, WORD repeats = 1, Way way = Way::down_and_up) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
        event.bKeyDown = i == 0 && way != Way::up ? TRUE : FALSE;
        event.wRepeatCount = i == 0 ? repeats : 1;
        event.wVirtualKeyCode = p.key;
        event.wVirtualScanCode = p.scan;
        event.uChar.UnicodeChar = p.unit;
        event.dwControlKeyState = p.state;
    }
    const DWORD count = way == Way::down_and_up ? 2 : 1;
    DWORD written = 0;
    if (WriteConsoleInputW(input, way == Way::up ? records + 1 : records, count, &written) == 0 || written != count) {
        fail("WriteConsoleInputW");
    }
}

// A character typed as its code on the numeric keypad with Alt held: the
// console gives it with Alt going up.
void alt_code(HANDLE input, wchar_t unit, DWORD release_state = 0) {
    INPUT_RECORD alt{};
    alt.EventType = KEY_EVENT;
    alt.Event.KeyEvent = {TRUE, 1, VK_MENU, 0x38, {0}, LEFT_ALT_PRESSED};
    DWORD written = 0;
    if (WriteConsoleInputW(input, &alt, 1, &written) == 0 || written != 1) {
        fail("WriteConsoleInputW");
    }
    press(input, {VK_MENU, 0x38, unit, release_state}, 1, Way::up);
}

Press press_of(wchar_t unit) {
    switch (unit) {
        case L'\n':
            return {VK_RETURN, 0x1c, L'\r', 0};
        case L'\b':
            return {VK_BACK, 0x0e, L'\b', 0};
        case L'\t':
            return {VK_TAB, 0x0f, L'\t', 0};
        case 0x1b:
            return {VK_ESCAPE, 0x01, 0x1b, 0};
        case 0x1a:
            return {'Z', 0x2c, 0x1a, LEFT_CTRL_PRESSED};
        case 0x03:
            return {'C', 0x2e, 0x03, LEFT_CTRL_PRESSED};
        default:
            break;
    }
    const SHORT scan = unit < 0x80 ? VkKeyScanW(unit) : SHORT{-1};
    const WORD key = scan == -1 ? 0 : static_cast<WORD>(scan & 0xff);
    const DWORD state = scan != -1 && (scan & 0x100) != 0 ? SHIFT_PRESSED : 0;
    return {key, static_cast<WORD>(key == 0 ? 0 : MapVirtualKeyW(key, MAPVK_VK_TO_VSC)), unit, state};
}

// A key with modifier keys held, as a console reports it: each modifier
// going down, the key with their state, the modifiers going up.
void with_modifiers(HANDLE input, Press p, std::initializer_list<Press> modifiers) {
    DWORD state = 0;
    for (const Press& modifier : modifiers) {
        state |= modifier.state;
        press(input, {modifier.key, modifier.scan, 0, state}, 1, Way::down);
    }
    p.state |= state;
    press(input, p);
    for (const Press& modifier : modifiers) {
        state &= ~modifier.state;
        press(input, {modifier.key, modifier.scan, 0, state}, 1, Way::up);
    }
}

constexpr Press kLeftAlt{VK_MENU, 0x38, 0, LEFT_ALT_PRESSED};
constexpr Press kRightAlt{VK_MENU, 0x38, 0, RIGHT_ALT_PRESSED | ENHANCED_KEY};
constexpr Press kLeftCtrl{VK_CONTROL, 0x1d, 0, LEFT_CTRL_PRESSED};

Press letter_key(wchar_t letter, wchar_t unit) {
    const auto key = static_cast<WORD>(std::towupper(letter));
    return {key, static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)), unit, 0};
}

void type(HANDLE input, const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t unit = text[i];
        if (unit == L'\\' && i + 1 < text.size()) {
            const wchar_t next = text[++i];
            unit = next == L'n'   ? L'\n'
                   : next == L'b' ? L'\b'
                   : next == L't' ? L'\t'
                   : next == L'c' ? 0x03
                   : next == L'e' ? 0x1b
                   : next == L'z' ? 0x1a
                                  : next;
        }
        press(input, press_of(unit));
    }
}

void special(HANDLE input, const std::wstring& name) {
    struct Named {
        const wchar_t* name;
        WORD key;
        WORD scan;
        DWORD state;
    };
    static const Named kNamed[] = {
        {L"up", VK_UP, 0x48, ENHANCED_KEY},
        {L"down", VK_DOWN, 0x50, ENHANCED_KEY},
        {L"left", VK_LEFT, 0x4b, ENHANCED_KEY},
        {L"right", VK_RIGHT, 0x4d, ENHANCED_KEY},
        {L"pageup", VK_PRIOR, 0x49, ENHANCED_KEY},
        {L"pagedown", VK_NEXT, 0x51, ENHANCED_KEY},
        {L"home", VK_HOME, 0x47, ENHANCED_KEY},
        {L"end", VK_END, 0x4f, ENHANCED_KEY},
        {L"insert", VK_INSERT, 0x52, ENHANCED_KEY},
        {L"delete", VK_DELETE, 0x53, ENHANCED_KEY},
        {L"f1", VK_F1, 0x3b, 0},
        {L"f5", VK_F5, 0x3f, 0},
        {L"escape", VK_ESCAPE, 0x01, 0},
        {L"tab", VK_TAB, 0x0f, 0},
        {L"backspace", VK_BACK, 0x0e, 0},
    };
    const Named* const named =
        std::find_if(std::begin(kNamed), std::end(kNamed), [&](const Named& n) { return name == n.name; });
    if (named == std::end(kNamed)) {
        fail("unknown key name");
    }
    press(input, {named->key, named->scan, 0, named->state});
}

// The screen buffer as text, one line per row, trailing blanks dropped.
std::wstring screen_text(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info) == 0) {
        fail("GetConsoleScreenBufferInfo");
    }
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), {0, y}, &read);
        std::wstring line = row.substr(0, read);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line;
        text += L'\n';
    }
    text.erase(text.find_last_not_of(L'\n') + 1);
    return text + L'\n';
}

void wait_for(HANDLE screen, const std::wstring& text, std::size_t& from) {
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < 15000) {
        const std::wstring shown = screen_text(screen);
        const std::size_t at = shown.find(text, from);
        if (at != std::wstring::npos) {
            from = at + text.size();
            return;
        }
        Sleep(10);
    }
    (void)std::fprintf(stderr, "drive: not on the screen: %s\n%s", utf8(text).c_str(),
                       utf8(screen_text(screen)).c_str());
    fail("wait timed out");
}

BOOL WINAPI survive(DWORD /*event*/) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: drive.exe RESULT PROGRAM STEP...\n");
        return 2;
    }
    const HANDLE input = open_console(L"CONIN$");
    const HANDLE screen = open_console(L"CONOUT$");
    DWORD input_mode = 0;
    DWORD screen_mode = 0;
    GetConsoleMode(input, &input_mode);
    GetConsoleMode(screen, &screen_mode);
    // The control events are for the program; a registered handler is not
    // inherited, so the program starts with the usual ones.
    SetConsoleCtrlHandler(survive, TRUE);

    PROCESS_INFORMATION child{};
    std::size_t found = 0;
    for (int i = 3; i < argc; ++i) {
        const std::wstring step = argv[i];
        const std::size_t equals = step.find(L'=');
        const std::wstring name = step.substr(0, equals);
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : step.substr(equals + 1);
        if (name == L"start") {
            std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
            STARTUPINFOW start{};
            start.cb = sizeof start;
            BOOL inherit = FALSE;
            if (!value.empty()) {
                SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
                start.dwFlags = STARTF_USESTDHANDLES;
                start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
                start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
                start.hStdOutput = CreateFileW(value.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr);
                if (start.hStdOutput == INVALID_HANDLE_VALUE) {
                    fail("cannot create the output file");
                }
                inherit = TRUE;
            }
            if (CreateProcessW(argv[2], command.data(), nullptr, nullptr, inherit, 0, nullptr, nullptr, &start,
                               &child) == 0) {
                fail("CreateProcessW");
            }
            if (inherit) {
                CloseHandle(start.hStdOutput);
            }
        } else if (name == L"keys") {
            type(input, value);
        } else if (name == L"key") {
            special(input, value);
        } else if (name == L"alt") {
            for (const wchar_t unit : value) {
                with_modifiers(input, press_of(unit), {kLeftAlt});
            }
        } else if (name == L"altgr") {
            // Windows reports AltGr as the left Ctrl going down, then the right Alt.
            with_modifiers(input, letter_key(value.at(0), value.at(1)), {kLeftCtrl, kRightAlt});
        } else if (name == L"ctrl") {
            const wchar_t letter = std::towupper(value.at(0));
            with_modifiers(input, letter_key(letter, static_cast<wchar_t>(letter - L'A' + 1)), {kLeftCtrl});
        } else if (name == L"held") {
            const std::size_t comma = value.find(L',');
            press(input, press_of(value.at(comma + 1)), static_cast<WORD>(std::stoi(value.substr(0, comma))));
        } else if (name == L"ctrlcode") {
            with_modifiers(input, letter_key(value.at(0), 0), {kLeftCtrl});
        } else if (name == L"altcode") {
            alt_code(input, value.at(0));
        } else if (name == L"altflagged") {
            alt_code(input, value.at(0), LEFT_ALT_PRESSED);
        } else if (name == L"wait") {
            wait_for(screen, value, found);
        } else if (name == L"mark") {
            const std::wstring path = std::wstring(argv[1]) + L"." + value;
            std::FILE* mark = _wfopen(path.c_str(), L"wb");
            if (mark == nullptr) {
                fail("cannot write the mark");
            }
            (void)std::fclose(mark);

        } else if (name == L"lines") {
            for (int line = std::stoi(value); line > 0; --line) {
                DWORD written = 0;
                WriteConsoleW(screen, L"filler filler filler\r\n", 22, &written, nullptr);
            }
        } else if (name == L"sleep") {
            Sleep(static_cast<DWORD>(std::stoi(value)));
        } else {
            fail("unknown step");
        }
    }
    if (child.hProcess == nullptr) {
        fail("no start step");
    }
    DWORD status = 0;
    if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 121);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.hProcess, &status);

    wchar_t title[256] = {};
    GetConsoleTitleW(title, 256);
    DWORD input_after = 0;
    DWORD screen_after = 0;
    GetConsoleMode(input, &input_after);
    GetConsoleMode(screen, &screen_after);

    std::FILE* result = _wfopen(argv[1], L"wb");
    if (result == nullptr) {
        fail("cannot write the result");
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    const bool written =
        std::fprintf(result, "status %lu\ntitle %s\ninput mode %s\nscreen mode %s\ncursor column %d\nscreen\n", status,
                     utf8(title).c_str(), input_after == input_mode ? "restored" : "changed",
                     screen_after == screen_mode ? "restored" : "changed", info.dwCursorPosition.X) > 0 &&
        std::fputs(utf8(screen_text(screen)).c_str(), result) >= 0;
    if (std::fclose(result) != 0 || !written) {
        fail("cannot write the result");
    }
    return 0;
}
