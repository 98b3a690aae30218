// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "console/keys.h"
#include "console/reads.h"
#include "console/state.h"

// The keys of a Windows console, from its key events: what a key types
// comes as UTF-16 whatever the keyboard and the console's code page, and a
// key that types nothing (arrows, page and function keys) has no character.
// Some consoles give no character for a key that has one (Wine's Esc): it
// is known by its key code.
namespace console {

namespace {

constexpr wchar_t kCtrlZ = 0x1a;
constexpr wchar_t kEscape = 0x1b;
constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

constexpr bool is_high_surrogate(wchar_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
constexpr bool is_low_surrogate(wchar_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

std::string utf8_of(const wchar_t* units, int count) {
    char bytes[8] = {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, units, count, bytes, sizeof bytes, nullptr, nullptr);
    return {bytes, static_cast<std::size_t>(size > 0 ? size : 0)};
}

// The next event of a key going down, or of Alt going up after a character
// typed as its code on the numeric keypad (the character comes then).
// False when the console cannot be read: it has gone.
bool next_key_event(HANDLE input, KEY_EVENT_RECORD& key) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (ReadConsoleInputW(input, &record, 1, &got) == 0) {
            return false;
        }
        if (got != 1 || record.EventType != KEY_EVENT) {
            continue;  // focus, menu, mouse and size events
        }
        const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
        if (event.bKeyDown != 0 || (event.wVirtualKeyCode == VK_MENU && event.uChar.UnicodeChar != 0)) {
            key = event;
            return true;
        }
    }
}

// The character of a key event; where the console gives none, the one of
// its key code, and a letter's control character with Ctrl.
wchar_t character_of(const KEY_EVENT_RECORD& event) {
    if (event.uChar.UnicodeChar != 0) {
        return event.uChar.UnicodeChar;
    }
    const WORD code = event.wVirtualKeyCode;
    switch (code) {
        case VK_ESCAPE:
            return kEscape;
        case VK_BACK:
            return L'\b';
        case VK_TAB:
            return L'\t';
        default:
            break;
    }
    const bool ctrl_alone = (event.dwControlKeyState & kCtrl) != 0 && (event.dwControlKeyState & kAlt) == 0;
    return ctrl_alone && code >= 'A' && code <= 'Z' ? static_cast<wchar_t>(code - 'A' + 1) : 0;
}

// A key pressed with Alt is ignored, as at a terminal, but for what AltGr
// types (@, {, the euro sign on European keyboards): Windows reports it as
// right Alt with left Ctrl, and its keyboards take Ctrl with Alt for it
// too. A character typed as its code with Alt comes with Alt going up.
bool ignored_for_alt(const KEY_EVENT_RECORD& event, wchar_t unit) {
    const DWORD state = event.dwControlKeyState;
    if ((state & kAlt) == 0 || (event.bKeyDown == 0 && event.wVirtualKeyCode == VK_MENU)) {
        return false;
    }
    return (state & kCtrl) == 0 || unit < 0x20 || unit == 0x7f;
}

Key ended(Console& con) {
    con.in.ended = true;
    return Key{Key::Kind::end, {}};
}

Key from_events(Console& con) {
    editor::State& editor = *con.in.editor;
    if (con.in.ended) {
        return Key{Key::Kind::end, {}};
    }
    if (editor.repeats > 0) {
        --editor.repeats;
        return editor.repeated;
    }
    if (!bytes::flush_before_read(con)) {
        return ended(con);
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    KEY_EVENT_RECORD event{};
    if (!next_key_event(input, event)) {
        con.in.closed = true;
        return ended(con);
    }
    Key key{Key::Kind::character, {}};
    wchar_t unit = character_of(event);
    if (ignored_for_alt(event, unit)) {
        return Key{Key::Kind::ignored, {}};
    }
    // A character beyond the first plane comes as two events, one for each
    // half of its surrogate pair; a half alone is no character.
    while (is_high_surrogate(unit)) {
        const wchar_t high = unit;
        if (!next_key_event(input, event)) {
            con.in.closed = true;
            return ended(con);
        }
        unit = character_of(event);
        if (is_low_surrogate(unit)) {
            const wchar_t pair[] = {high, unit};
            key.text = utf8_of(pair, 2);
            return key;
        }
    }
    if (event.wVirtualKeyCode == VK_RETURN) {
        key = Key{Key::Kind::enter, "\n"};
    } else if (event.wVirtualKeyCode == VK_BACK || unit == L'\b') {
        key = Key{Key::Kind::erase, "\b"};  // Backspace, and Ctrl+H as the console's own line editing has it
    } else if (unit == kCtrlZ) {
        return ended(con);
    } else if (unit == kEscape) {
        key = Key{Key::Kind::erase_line, "\x1b"};  // as the console's own line editing has it
    } else if (unit == 0 || is_low_surrogate(unit)) {
        key.kind = Key::Kind::ignored;
    } else {
        key.text = utf8_of(&unit, 1);
    }
    // A key held down may come as one event that counts its repeats.
    if (event.wRepeatCount > 1 && key.kind != Key::Kind::ignored) {
        editor.repeated = key;
        editor.repeats = event.wRepeatCount - 1;
    }
    return key;
}

}  // namespace

KeySource keys::source() { return from_events; }

}  // namespace console
