// SPDX-License-Identifier: MIT
#include <string>

#include "console/bytes.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/terminal.h"

namespace console {

namespace {

using bytes::is_continuation;

constexpr bool is_printable(char ch) { return ch >= 0x20 && ch <= 0x7e; }

// A key's text that the line takes as it is: a printable character, or a
// whole character beyond ASCII.
bool is_shown(const std::string& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        return text.size() == 1 && is_printable(text.front());
    }
    const std::size_t whole = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    return lead >= 0xc2 && lead <= 0xf4 && text.size() == whole;
}

// Where the line being edited is shown: the output when it goes to the
// terminal, else the terminal itself, outside the output's columns.
// cppcheck-suppress constParameter
Output& screen_of(Console& con) { return con.in.editor.echo.fd >= 0 ? con.in.editor.echo : con.out; }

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
bool edit(Console& con, const Key& key) {
    switch (key.kind) {
        case Key::Kind::enter:
            echo_line_end(screen_of(con));
            con.in.line += '\n';
            return false;
        case Key::Kind::end:
            con.in.ended = true;  // unechoed; what was typed before it is still read
            return false;
        case Key::Kind::erase:
            erase_last(con);
            break;
        case Key::Kind::erase_line:
            while (!con.in.line.empty()) {
                erase_last(con);
            }
            break;
        case Key::Kind::erase_word:
            erase_word(con);
            break;
        case Key::Kind::character:
            if (key.text == "\t" || key.text == "\v" || key.text == "\f") {
                add(con, " ");  // a blank to the words, and one column to erase
            } else if (is_shown(key.text)) {
                add(con, key.text);
            }
            break;
        case Key::Kind::ignored:
            break;
    }
    return true;
}

// The next key at the terminal, arrows and the like left out; nothing once
// the input has ended.
std::optional<char> menu_key(Console& con) {
    for (;;) {
        const Key key = con.in.editor.read_key(con);
        if (key.kind == Key::Kind::end) {
            con.in.ended = true;
            return std::nullopt;
        }
        if (key.kind != Key::Kind::ignored && !key.text.empty()) {
            return key.text.front();
        }
    }
}

}  // namespace

namespace editor {

bool edit_line(Console& con) {
    Input& in = con.in;
    Input::Editor& editor = in.editor;
    if (in.ended || !flush(con)) {
        return false;
    }
    in.line.clear();
    in.line_pos = 0;
    Output& screen = screen_of(con);
    editor.prompt = &screen == &con.out ? con.out.last_line : std::string();
    editor.start_column = screen.column;
    editor.editing = true;
    bool more = true;
    while (more) {
        if (screen.buffer.size() >= kEchoHigh && !flush(screen)) {
            screen.buffer.clear();  // a screen that takes no writes shows nothing
        }
        more = edit(con, editor.read_key(con));
    }
    editor.editing = false;
    if (in.line.empty()) {
        return false;
    }
    if (in.line.back() != '\n') {
        in.line += '\n';  // ended by Ctrl+D or the input's end: no line end on the screen
    }
    return true;
}

void redraw(Console& con) {
    const Input::Editor& editor = con.in.editor;
    Output& screen = screen_of(con);
    if (screen.fd < 0 || (!editor.editing && &screen != &con.out)) {
        return;  // nothing of the program's on that screen to draw
    }
    std::string text = "\r\x1b[K";
    text += editor.editing ? editor.prompt : con.out.last_line;
    flush(screen);
    (void)terminal::write_all(screen.fd, text.data(), text.size());
    if (editor.editing) {
        // The line as typed so far, laid out again from the prompt's end.
        screen.column = editor.start_column;
        const std::string_view line(con.in.line);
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
    if (!healthy(con)) {
        return std::nullopt;
    }
    std::optional<char> key;
    if (con.in.terminal) {
        key = menu_key(con);
    } else {
        bytes::step_over_line(con);
        // A character of several bytes is one key, as at a terminal.
        key = bytes::next_byte(con);
        if (key) {
            (void)bytes::take_continuation(con, static_cast<unsigned char>(*key), nullptr);
        }
    }
    if (key && is_printable(*key)) {
        put(con, std::string_view(&*key, 1));
    }
    return key;
}

}  // namespace console
