// SPDX-License-Identifier: MIT
#include <string>

#include "console/bytes.h"
#include "console/console.h"
#include "console/terminal.h"

namespace console {

namespace {

using bytes::following_byte;
using bytes::next_byte;
using bytes::unread;

constexpr bool is_printable(char ch) { return ch >= 0x20 && ch <= 0x7e; }

constexpr char kEscape = '\x1b';

// Reads the rest of ESC [ ... final or ESC O x; false when the Esc stood alone.
bool skip_escape_sequence(Console& con) {
    const std::optional<char> kind = following_byte(con);
    if (!kind) {
        return false;
    }
    if (*kind == 'O') {
        following_byte(con);
        return true;
    }
    if (*kind != '[') {
        unread(con);  // Esc, then a key of its own
        return false;
    }
    // Parameters and intermediates are 0x20-0x3f; the final byte 0x40-0x7e.
    constexpr int kLongestSequence = 32;
    for (int i = 0; i < kLongestSequence; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch || *ch < 0x20 || *ch > 0x3f) {
            return true;
        }
    }
    return true;
}

constexpr bool is_continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xc0U) == 0x80U; }

// How many continuation bytes follow a UTF-8 lead byte; -1 for a byte that
// leads no character.
constexpr int continuations(unsigned char lead) {
    return lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2 : lead >= 0xf0 && lead <= 0xf4 ? 3 : -1;
}

// Whether `ch` may come first after `lead`: only in a well-formed
// sequence (no overlong form, no surrogate, nothing past U+10FFFF), and
// not in a C1 control, which is no printable character.
constexpr bool may_follow(unsigned char lead, char ch) {
    const auto b = static_cast<unsigned char>(ch);
    const unsigned low = lead == 0xc2 || lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    return b >= low && b <= high;
}

// The continuation bytes of a UTF-8 character whose lead byte is `lead`,
// appended to `character`; false when they do not all come.
bool take_continuation(Console& con, unsigned char lead, std::string* character) {
    const int more = continuations(lead);
    for (int i = 0; i < more; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch) {
            return false;
        }
        if (i == 0 ? !may_follow(lead, *ch) : !is_continuation(*ch)) {
            unread(con);
            return false;
        }
        if (character != nullptr) {
            *character += *ch;
        }
    }
    return more >= 0;
}

// Whether `code` is the key the terminal has for a job, or the usual one.
constexpr bool is_key(unsigned char code, int terminal_key, unsigned char usual) {
    return code == usual || static_cast<int>(code) == terminal_key;
}

std::optional<char> terminal_key(Console& con) {
    for (;;) {
        const std::optional<char> ch = next_byte(con);
        if (!ch || is_key(static_cast<unsigned char>(*ch), con.in.keys.end_of_file, '\x04')) {
            con.in.ended = true;
            return std::nullopt;
        }
        if (*ch == kEscape) {
            if (skip_escape_sequence(con)) {
                continue;  // arrows and page keys only scroll
            }
            return ch;
        }
        (void)take_continuation(con, static_cast<unsigned char>(*ch), nullptr);
        return ch;
    }
}

// Where the line being edited is shown: the output when it goes to the
// terminal, else the terminal itself, outside the output's columns.
// cppcheck-suppress constParameter
Output& screen_of(Console& con) { return con.in.echo.fd >= 0 ? con.in.echo : con.out; }

// One character of the line: its bytes and its one column on the screen.
void add(Console& con, std::string_view character) {
    con.in.line.append(character);
    echo_character(screen_of(con), character);
}

void erase_last(Console& con) {
    std::string& line = con.in.line;
    while (!line.empty() && is_continuation(line.back())) {
        line.pop_back();
    }
    if (!line.empty()) {
        line.pop_back();
        echo_erase(screen_of(con));
    }
}

void erase_word(Console& con) {
    while (!con.in.line.empty() && con.in.line.back() == ' ') {
        erase_last(con);
    }
    while (!con.in.line.empty() && con.in.line.back() != ' ') {
        erase_last(con);
    }
}

// Past this much echo a long paste is shown as it goes.
constexpr std::size_t kEchoHigh = 1 << 16;

// One key of the line being edited; false once the line is done.
bool edit(Console& con, char ch) {
    const auto code = static_cast<unsigned char>(ch);
    const terminal::Keys& keys = con.in.keys;
    if (code == '\n' || code == '\r') {
        echo_line_end(screen_of(con));
        con.in.line += '\n';
        return false;
    }
    if (is_key(code, keys.end_of_file, '\x04')) {
        con.in.ended = true;  // unechoed; what was typed before it is still read
        return false;
    }
    if (is_key(code, keys.erase, '\x7f') || code == '\b') {
        erase_last(con);
    } else if (is_key(code, keys.kill, '\x15')) {
        while (!con.in.line.empty()) {
            erase_last(con);
        }
    } else if (is_key(code, keys.word_erase, '\x17')) {
        erase_word(con);
    } else if (ch == kEscape) {
        (void)skip_escape_sequence(con);
    } else if (ch == '\t' || ch == '\v' || ch == '\f') {
        add(con, " ");  // a blank to the words, and one column to erase
    } else if (is_printable(ch)) {
        add(con, std::string_view(&ch, 1));
    } else if (code >= 0x80) {
        std::string character(1, ch);
        if (take_continuation(con, code, &character)) {
            add(con, character);
        }
    }
    return true;
}

}  // namespace

namespace editor {

bool edit_line(Console& con) {
    Input& in = con.in;
    if (in.ended || !flush(con)) {
        return false;
    }
    in.line.clear();
    in.line_pos = 0;
    Output& screen = screen_of(con);
    in.prompt = &screen == &con.out ? con.out.last_line : std::string();
    in.start_column = screen.column;
    in.editing = true;
    bool more = true;
    while (more) {
        if (screen.buffer.size() >= kEchoHigh && !flush(screen)) {
            screen.buffer.clear();  // a screen that takes no writes shows nothing
        }
        const std::optional<char> ch = next_byte(con);
        more = ch && edit(con, *ch);
    }
    in.editing = false;
    if (in.line.empty()) {
        return false;
    }
    if (in.line.back() != '\n') {
        in.line += '\n';  // ended by Ctrl+D or the input's end: no line end on the screen
    }
    return true;
}

void redraw(Console& con) {
    Input& in = con.in;
    Output& screen = screen_of(con);
    if (screen.fd < 0 || (!in.editing && &screen != &con.out)) {
        return;  // nothing of the program's on that screen to draw
    }
    std::string text = "\r\x1b[K";
    text += in.editing ? in.prompt : con.out.last_line;
    flush(screen);
    (void)terminal::write_all(screen.fd, text.data(), text.size());
    if (in.editing) {
        // The line as typed so far, laid out again from the prompt's end.
        screen.column = in.start_column;
        const std::string_view line(in.line);
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t end = i + 1;
            while (end < line.size() && is_continuation(line[end])) {
                ++end;
            }
            echo_character(screen, line.substr(i, end - i));
            i = end;
        }
    }
    terminal::set_at_line_start(screen.column == 0);
}

}  // namespace editor

std::optional<char> getche(Console& con) {
    // Keys typed after Ctrl+D may wait in the bytes at hand: the input has
    // ended all the same.
    if (!healthy(con) || con.in.ended) {
        return std::nullopt;
    }
    if (!con.in.terminal) {
        bytes::step_over_line(con);
    }
    std::optional<char> key;
    if (con.in.terminal) {
        key = terminal_key(con);
    } else {
        // A character of several bytes is one key, as at a terminal.
        key = next_byte(con);
        if (key) {
            (void)take_continuation(con, static_cast<unsigned char>(*key), nullptr);
        }
    }
    if (key && is_printable(*key)) {
        put(con, std::string_view(&*key, 1));
    }
    return key;
}

}  // namespace console
