// SPDX-License-Identifier: MIT
#include <algorithm>
#include <optional>
#include <string>

#include "console/editor.h"

#include "console/cursor_report.h"
#include "console/echo.h"
#include "console/limits.h"
#include "console/output.h"
#include "console/state.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "console/widths.h"

namespace console::editor {

EditorState make_state() {
    return EditorState(new State(), EditorDeleter{[](State* state) { delete state; }});
}

namespace {

// A line this long is a paste on its way to the bound.
constexpr std::size_t kLongPaste = std::size_t{1} << 16;

// Where the echo of the line goes: the output when it goes to the
// terminal, else the terminal itself, outside the output's columns.
// cppcheck-suppress constParameter
Output& screen_of(Console& con) { return con.in.editor->echo.fd >= 0 ? con.in.editor->echo : con.out; }

// The start of the line's last character with columns: Backspace takes it
// back with the marks that join it.
std::size_t last_joined(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0) {
        const std::size_t start = utf8::last_character(line.substr(0, end));
        if (character_width(line.substr(start, end - start)) != 0) {
            return start;
        }
        end = start;
    }
    return 0;
}

// Tells the signal handlers at once when the cursor leaves a row's start;
// flush tells them when it is back, once the bytes that bring it are out.
void note_cursor(Output& screen, const echo::Rows& rows) {
    const bool open = !echo::at_row_start(rows);
    if (open && !screen.line_open) {
        terminal::set_at_line_start(false);
    }
    screen.line_open = open;
}

// One character of a key: shown and kept, unless the screen would not show
// it (a control character, bytes that are no character, a mark with
// nothing to join) or the line is full.
void add(Console& con, std::string_view character) {
    const int columns = character_width(character);
    std::string& line = con.in.line;
    if (columns < 0 || (columns == 0 && line.empty()) || line.size() + character.size() > kLongestLine) {
        return;
    }
    if (line.size() >= kLongPaste && line.capacity() < kLongestLine) {
        // Room for the longest line at once: growing step by step would
        // leave a trail of ever larger copies behind in the allocator.
        line.reserve(kLongestLine);
        con.in.editor->rows.characters.reserve(kLongestLine);
    }
    line.append(character);
    if (columns == 0) {
        echo::mark(con.in.editor->rows, screen_of(con).buffer, character,
                   std::string_view(line).substr(last_joined(line)));
    } else {
        echo::put(con.in.editor->rows, screen_of(con).buffer, character, columns);
    }
}

void erase_last(Console& con) {
    std::string& line = con.in.line;
    if (!line.empty()) {
        line.resize(last_joined(line));
        echo::erase(con.in.editor->rows, screen_of(con).buffer);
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

void redraw(Console& con);
void resize(Console& con);

// Past this much echo a long paste is shown as it goes.
constexpr std::size_t kEchoHigh = 1 << 16;

// One key of the line being edited; false once the line is done.
bool edit(Console& con, const Key& key) {
    switch (key.kind) {
        case Key::Kind::enter:
            echo::end_line(con.in.editor->rows, screen_of(con).buffer);
            if (&screen_of(con) == &con.out) {
                con.out.column = 0;  // the output goes on below the line
            }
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
            } else {
                add(con, key.text);
            }
            break;
        case Key::Kind::resumed:
            redraw(con);
            break;
        case Key::Kind::resized:
            resize(con);
            break;
        case Key::Kind::ignored:
            break;
    }
    return true;
}

// The terminal's width as it tells it now, else the one known before.
int current_width(const Console& con) {
    const int width = con.in.queue.fd() >= 0 ? terminal::screen_width(con.in.queue.fd()) : 0;
    return width > 0 ? width : con.in.editor->width;
}

// The layout of an empty line, after what the screen shows before it.
void start_rows(editor::State& editor) {
    if (editor.prompt_shown) {
        echo::start(editor.rows, editor.width, editor.prompt);
    } else {
        echo::start_at(editor.rows, editor.width, editor.start_column);
    }
}

// The output's last line as written so far: what is remembered of it, and
// what follows in the buffer (all of it for a console in memory).
std::string last_line_of(const Output& out) {
    const std::string_view pending = out.buffer.view();
    const std::size_t line_end = pending.rfind('\n');
    if (line_end != std::string_view::npos) {
        return std::string(pending.substr(line_end + 1));
    }
    return out.last_line + std::string(pending);
}

// How long to give the output before the terminal is asked again, when
// its cursor did not stand where the output leaves it.
constexpr int kSecondAskMs = 50;

// What the screen shows before the line about to be edited, and where.
void begin_line(Console& con, const Output& screen) {
    editor::State& editor = *con.in.editor;
    (void)terminal::take_resized();  // the width is read now in any case
    editor.width = current_width(con);
    // After Enter the echo stands at a row's start; a line of its own
    // starts there when the output does not reach this screen.
    editor.start_column = 0;
    editor.prompt_shown = &screen == &con.out || editor.output_through_pipe;
    editor.prompt = editor.prompt_shown ? last_line_of(con.out) : std::string();
    if (editor.ask_column) {
        // Where the output would leave the cursor, had it arrived there.
        start_rows(editor);
        const int expected = std::min(editor.rows.column, editor.rows.width - 1);
        std::optional<int> column = cursor_report::ask_column(con, screen.fd);
        if (column && *column != expected) {
            // The other program may not have passed the output on yet.
            column = cursor_report::ask_column(con, screen.fd, kSecondAskMs);
        }
        if (!column) {
            editor.ask_column = false;  // it does not answer: the output is taken to show
        } else if (*column != expected) {
            editor.prompt_shown = false;  // the output shows elsewhere, or not as it was written
            editor.prompt.clear();
            editor.start_column = *column;
        }
    }
    start_rows(editor);
}

// What is cleared before the line is drawn again.
enum class Clear { row_rest, screen_rest };

// The prompt and the line again, from the start of the row where the
// prompt starts, `up` rows above the cursor, after the clear.
void draw_again(Console& con, Output& screen, long up, Clear clear) {
    editor::State& editor = *con.in.editor;
    echo::to_row_start(screen.buffer, up);
    if (clear == Clear::row_rest) {
        echo::clear_row_rest(screen.buffer);
    } else {
        echo::clear_screen_rest(screen.buffer);
    }
    if (editor.prompt_shown) {
        echo::text(screen.buffer, editor.prompt);
    } else {
        echo::to_column(screen.buffer, editor.start_column);
    }
    start_rows(editor);
    echo::put_line(editor.rows, screen.buffer, con.in.line);
    note_cursor(screen, editor.rows);
}

// After a resume: the screen's last line drawn again, the line being
// edited on a row of its own after what the shell wrote, at the width of
// now.
void redraw(Console& con) {
    editor::State& editor = *con.in.editor;
    Output& screen = screen_of(con);
    if (screen.fd < 0 || (!editor.editing && &screen != &con.out)) {
        return;  // nothing of the program's on that screen to draw
    }
    if (editor.editing) {
        editor.width = current_width(con);
        draw_again(con, screen, 0, Clear::row_rest);
        return;
    }
    OutputBuffer again;
    echo::to_row_start(again, 0);
    echo::clear_row_rest(again);
    echo::text(again, con.out.last_line);
    flush(screen);
    (void)terminal::write_all(screen.fd, again.view().data(), again.view().size());
    terminal::set_at_line_start(screen.column == 0);
}

// Takes the terminal's new width; the line being edited is drawn again
// when its rows change.
void resize(Console& con) {
    editor::State& editor = *con.in.editor;
    const int width = current_width(con);
    if (width == editor.width) {
        return;
    }
    editor.width = width;
    if (!editor.editing) {
        return;
    }
    const auto full = [](const echo::Rows& rows) { return rows.column >= rows.width; };
    const long rows_before = echo::cursor_row(editor.rows);
    const bool full_before = full(editor.rows);
    // The layout at the new width, drawn nowhere yet.
    OutputBuffer nowhere;
    start_rows(editor);
    echo::put_line(editor.rows, nowhere, con.in.line);
    const long rows_after = echo::cursor_row(editor.rows);
    if (rows_before == 0 && rows_after == 0 && !full_before && !full(editor.rows)) {
        return;  // on one row within both widths: nothing moves
    }
    // A terminal that keeps its rows as they were has the prompt
    // rows_before rows up; one that lays wrapped rows out again, rows_after
    // rows up. From the lower of the two nothing above the prompt is lost.
    draw_again(con, screen_of(con), std::min(rows_before, rows_after), Clear::screen_rest);
}

}  // namespace

bool edit_line(Console& con) {
    Input& in = con.in;
    editor::State& editor = *in.editor;
    if (in.ended || !flush(con.out)) {
        return false;
    }
    in.line.clear();
    in.line_pos = 0;
    Output& screen = screen_of(con);
    begin_line(con, screen);
    editor.editing = true;
    note_cursor(screen, editor.rows);
    bool more = true;
    while (more) {
        if (screen.buffer.size() >= kEchoHigh && !flush(screen)) {
            screen.buffer.clear();  // a screen that takes no writes shows nothing
        }
        more = edit(con, editor.read_key(con));
        note_cursor(screen, editor.rows);
    }
    editor.editing = false;
    screen.line_open = false;
    if (&screen != &con.out && !flush(screen)) {
        screen.buffer.clear();  // the echo goes before the output that answers the line
    }
    if (in.line.empty()) {
        return false;
    }
    if (in.line.back() != '\n') {
        in.line += '\n';  // ended by Ctrl+D or the input's end: no line end on the screen
    }
    return true;
}

std::optional<char> menu_key(Console& con) {
    for (;;) {
        const Key key = con.in.editor->read_key(con);
        if (key.kind == Key::Kind::end) {
            con.in.ended = true;
            return std::nullopt;
        }
        if (key.kind == Key::Kind::resumed) {
            redraw(con);
        } else if (key.kind == Key::Kind::resized) {
            resize(con);
        } else if (key.kind != Key::Kind::ignored && !key.text.empty()) {
            return key.text.front();
        }
    }
}

}  // namespace console::editor
