// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "console/bytes.h"
#include "console/keys.h"
#include "console/state.h"

// The keys of a Windows console, from its key events: what a key types
// comes as UTF-16 whatever the keyboard and the console's code page, and a
// key that types nothing (arrows, page and function keys) has no character.
namespace console {

namespace {

constexpr wchar_t kCtrlZ = 0x1a;
constexpr wchar_t kEscape = 0x1b;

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

Key ended(Console& con) {
    con.in.ended = true;
    return Key{Key::Kind::end, {}};
}

Key from_events(Console& con) {
    Input::Editor& editor = con.in.editor;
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
    wchar_t unit = event.uChar.UnicodeChar;
    // A character beyond the first plane comes as two events, one for each
    // half of its surrogate pair; a half alone is no character.
    while (is_high_surrogate(unit)) {
        const wchar_t high = unit;
        if (!next_key_event(input, event)) {
            con.in.closed = true;
            return ended(con);
        }
        unit = event.uChar.UnicodeChar;
        if (is_low_surrogate(unit)) {
            const wchar_t pair[] = {high, unit};
            key.text = utf8_of(pair, 2);
            return key;
        }
    }
    if (event.wVirtualKeyCode == VK_RETURN) {
        key = Key{Key::Kind::enter, "\n"};
    } else if (event.wVirtualKeyCode == VK_BACK) {
        key = Key{Key::Kind::erase, "\b"};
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
