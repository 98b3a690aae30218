// SPDX-License-Identifier: MIT
#pragma once

// A small terminal screen for the tests: the bytes a program writes to a
// terminal, laid out by xterm's rules. Printable characters take their
// wcwidth columns (a combining mark joins the character before it); a
// character written into the last column leaves the cursor there until the
// next one comes, which then starts the next row (deferred wrap), and a
// wide character that does not fit in the last column goes to the next row
// too; Backspace stops at the left margin and, from a full row's end, goes
// to the last column but one. Carriage return, line feed, tab, and the
// escape sequences that move the cursor, clear, and ask where the cursor
// stands (ESC [ 6 n, answered as a terminal does). A change of width keeps
// the rows as they are, cut or widened, as xterm does.

#include <string>
#include <string_view>
#include <vector>

namespace screen {

class Screen {
public:
    Screen(int width, int height);

    void feed(std::string_view bytes);
    void resize(int width);

    // The answers to the cursor's position owed so far, taken once.
    std::string take_answers();

    // Row `row` as text: each character once, blank cells as blanks,
    // trailing blanks left out.
    std::string row_text(int row) const;
    // The row `first` and the rows the terminal wrapped into after it, as
    // one line of text.
    std::string wrapped_line(int first) const;
    // The last row that starts with `text`; -1 when none does.
    int last_row_starting(std::string_view text) const;
    // The row after the wrapped line that starts at `first`.
    int row_after(int first) const;

    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }

private:
    struct Cell {
        std::string text;   // empty: blank
        bool wide = false;  // the left half of a wide character
        bool tail = false;  // its right half
    };
    struct Row {
        std::vector<Cell> cells;
        bool wrapped = false;  // the terminal wrapped the row above into this one
    };

    void byte(unsigned char ch);
    void character(const std::string& text);
    void control_sequence(char final);
    void line_feed();
    void clear_cells(int row, int from, int to);
    Cell& cell(int row, int column) {
        return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    }
    int parameter(std::size_t index, int otherwise) const;

    int width_;
    int height_;
    std::vector<Row> rows_;
    int row_ = 0;
    int column_ = 0;
    bool wrap_next_ = false;  // the last column written: the next character wraps
    std::string answers_;

    enum class State { ground, escape, control, title, title_escape } state_ = State::ground;
    std::string parameters_;
    std::string utf8_;  // a character's bytes so far
    std::size_t utf8_left_ = 0;
};

}  // namespace screen
