// SPDX-License-Identifier: MIT
#pragma once

// A small terminal screen, to judge what the program's bytes show: the
// bytes laid out by xterm's rules for the things the console writes.
// Printable characters take their display width (wcwidth under the
// C.UTF-8 locale), marks of width 0 join the character before them, and a
// wide character that does not fit in the last column goes to the next row.
// Writing into the last column leaves the wrap pending (deferred wrap): the
// next character wraps, while a line end, a carriage return, a tab or a
// cursor movement does not. Backspace stops at the left margin and, from a
// pending wrap, goes to the last column but one. Bytes that are no
// character show as U+FFFD. The escape sequences that move the cursor,
// erase, and ask where the cursor stands (ESC [ 6 n, answered as a terminal
// does); the others show nothing.
//
// A line feed moves the cursor down and leaves its column, as on a
// terminal: a terminal's output processing (ONLCR) adds the carriage
// return. A screen of a given height scrolls at its last row; one without
// goes on downwards without end. A change of width keeps the rows as they
// are, cut or widened, as xterm does.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// Where the cursor stands; a column equal to the width is past the last
// one, with a wrap pending.
struct Position {
    int row = 0;
    int column = 0;
};

inline bool operator==(Position a, Position b) { return a.row == b.row && a.column == b.column; }
inline bool operator!=(Position a, Position b) { return !(a == b); }
inline bool operator<(Position a, Position b) { return a.row != b.row ? a.row < b.row : a.column < b.column; }

class Screen {
public:
    // Rows without end: nothing scrolls away.
    explicit Screen(int width);
    // `height` rows, scrolled at the last.
    Screen(int width, int height);

    int width() const { return width_; }
    Position cursor() const { return cursor_; }

    void write(std::string_view bytes);
    void resize(int width);

    // The answers to the cursor's position owed so far, taken once.
    std::string take_answers();

    // What the cells from `from` up to `to` show, in reading order, as
    // UTF-8. A row that goes on to the next within the range contributes
    // no empty cells at its end (a wide character that did not fit leaves
    // one there); other empty cells show as blanks. A blank in the last
    // column before a wide character that starts the next row may be the
    // filler a program writes there or a blank of the text: on the screen
    // the two cannot be told apart. With `expected`, it is read as the one
    // that `expected` holds at that point.
    std::string text(Position from, Position to, std::optional<std::string_view> expected = std::nullopt) const;

    // Whether every cell from `from` on shows nothing but blanks.
    bool blank_from(Position from) const;

    // From now on, note the first cell whose showing changes.
    void watch() { first_change_ = {std::numeric_limits<int>::max(), 0}; }
    // Whether no cell before `to` has changed since watch().
    bool unchanged_before(Position to) const;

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

private:
    struct Cell {
        std::string text;   // a character and its marks; empty: never written or erased
        bool tail = false;  // the right half of a wide character
        bool empty() const { return text.empty() && !tail; }
        bool operator==(const Cell& other) const { return text == other.text && tail == other.tail; }
    };
    struct Row {
        std::vector<Cell> cells;
        bool wrapped = false;  // the terminal wrapped the row above into this one
    };

    enum class State { ground, escape, csi, osc };

    int rows() const { return static_cast<int>(rows_.size()); }
    const Cell& cell(int row, int column) const;
    Row& row_at(int row);
    Cell& cell_at(int row, int column) { return row_at(row).cells[static_cast<std::size_t>(column)]; }
    void set(int row, int column, const Cell& value);

    void take(unsigned char b);
    void control(unsigned char b);
    void sequence(char final);
    void line_feed();
    void erase(int row, int column);
    void draw(std::uint32_t code);

    int width_;
    int height_;  // 0: without end
    Position cursor_;
    std::vector<Row> rows_;
    std::string answers_;
    State state_ = State::ground;
    std::string parameters_;
    Position first_change_{std::numeric_limits<int>::max(), 0};
    int pending_ = 0;  // continuation bytes still to come
    std::uint32_t code_ = 0;
    unsigned char low_ = 0x80;  // the range of the next continuation byte
    unsigned char high_ = 0xBF;
};

}  // namespace screen
