// SPDX-License-Identifier: MIT
#pragma once

// A small terminal, to judge what the program's bytes show on a screen:
// xterm's rules for the few things the console writes. Printable
// characters take their display width (wcwidth under the C.UTF-8 locale),
// marks of width 0 join the character before them, and a character that
// does not fit wraps first. Writing into the last column leaves the wrap
// pending, as xterm does: the next character wraps, while a line end, a
// carriage return or a cursor movement does not. Backspace stops at the
// left margin, and so does ESC [ A at the top. A line feed starts the next
// row at its left margin, as the terminal's output processing (ONLCR)
// makes it. The rows go on downwards without end: nothing scrolls away.

#include <locale.h>
#include <wchar.h>

#include <algorithm>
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
    explicit Screen(int width) : width_(width) {}

    int width() const { return width_; }
    Position cursor() const { return cursor_; }

    void write(std::string_view bytes) {
        const locale_t previous = uselocale(utf8());
        for (const char ch : bytes) {
            take(static_cast<unsigned char>(ch));
        }
        uselocale(previous);
    }

    // What the cells from `from` up to `to` show, in reading order, as
    // UTF-8. A row that goes on to the next within the range contributes
    // no empty cells at its end (a wide character that did not fit leaves
    // one there); other empty cells show as blanks. A blank in the last
    // column before a wide character that starts the next row may be the
    // filler a program writes there or a blank of the text: on the screen
    // the two cannot be told apart. With `expected`, it is read as the one
    // that `expected` holds at that point.
    std::string text(Position from, Position to, std::optional<std::string_view> expected = std::nullopt) const {
        std::string out;
        for (int row = from.row; row <= to.row; ++row) {
            const int first = row == from.row ? from.column : 0;
            int last = row == to.row ? std::min(to.column, width_) : width_;
            if (row != to.row) {
                while (last > first && cell(row, last - 1).empty()) {
                    --last;
                }
            }
            const bool filler = expected && row != to.row && last == width_ && last > first &&
                                cell(row, last - 1).text == " " && width_ > 1 && cell(row + 1, 1).tail;
            for (int column = first; column < last; ++column) {
                if (filler && column == last - 1 &&
                    expected->substr(std::min(out.size(), expected->size()), 1) != " ") {
                    break;
                }
                const Cell& c = cell(row, column);
                if (!c.tail) {
                    out += c.text.empty() ? std::string(" ") : c.text;
                }
            }
        }
        return out;
    }

    // Whether every cell from `from` on shows nothing but blanks.
    bool blank_from(Position from) const {
        for (int row = from.row; row < static_cast<int>(rows_.size()); ++row) {
            for (int column = row == from.row ? from.column : 0; column < width_; ++column) {
                const Cell& c = cell(row, column);
                if (!c.empty() && c.text != " ") {
                    return false;
                }
            }
        }
        return true;
    }

    // From now on, note the first cell whose showing changes.
    void watch() { first_change_ = {std::numeric_limits<int>::max(), 0}; }

    // Whether no cell before `to` has changed since watch().
    bool unchanged_before(Position to) const {
        return !(first_change_ < Position{to.row, std::min(to.column, width_)});
    }

private:
    struct Cell {
        std::string text;   // a character and its marks; empty: never written or erased
        bool tail = false;  // the right half of a wide character
        bool empty() const { return text.empty() && !tail; }
        bool operator==(const Cell& other) const { return text == other.text && tail == other.tail; }
    };

    static locale_t utf8() {
        static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return locale;
    }

    const Cell& cell(int row, int column) const {
        static const Cell kNone{};
        return row < static_cast<int>(rows_.size())
                   ? rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
                   : kNone;
    }

    Cell& cell_at(int row, int column) {
        while (static_cast<int>(rows_.size()) <= row) {
            rows_.emplace_back(static_cast<std::size_t>(width_));
        }
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    void set(int row, int column, const Cell& value) {
        Cell& c = cell_at(row, column);
        if (!(c == value)) {
            c = value;
            first_change_ = std::min(first_change_, Position{row, column});
        }
    }

    // --- The bytes: controls, escape sequences and UTF-8 ------------------

    enum class State { ground, escape, csi, osc };

    void take(unsigned char b) {
        if (pending_ > 0 && (b < low_ || b > high_)) {
            shown(0xFFFD);  // a character cut short
            pending_ = 0;
        }
        if (pending_ > 0) {
            code_ = code_ << 6 | (b & 0x3FU);
            low_ = 0x80;
            high_ = 0xBF;
            if (--pending_ == 0) {
                shown(code_);
            }
            return;
        }
        if (b < 0x20 || b == 0x7F) {
            control(b);
            return;
        }
        switch (state_) {
            case State::escape:
                state_ = b == '[' ? State::csi : b == ']' ? State::osc : State::ground;
                parameters_.clear();
                return;
            case State::csi:
                if (b < 0x40) {
                    parameters_ += static_cast<char>(b);
                } else {
                    state_ = State::ground;
                    if (b < 0x7F) {
                        sequence(static_cast<char>(b));
                    }
                }
                return;
            case State::osc:
                return;
            case State::ground:
                break;
        }
        if (b < 0x80) {
            shown(b);
            return;
        }
        // The well-formed UTF-8 sequences, each lead byte with the range
        // of its second byte: no overlong forms, no surrogates, nothing
        // past U+10FFFF. glibc's mbrtowc would take some of those.
        low_ = 0x80;
        high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
            code_ = b & 0x1FU;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            code_ = b & 0x0FU;
            low_ = b == 0xE0 ? 0xA0 : 0x80;
            high_ = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            code_ = b & 0x07U;
            low_ = b == 0xF0 ? 0x90 : 0x80;
            high_ = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            shown(0xFFFD);
        }
    }

    void control(unsigned char b) {
        switch (b) {
            case 0x1B:
                state_ = State::escape;
                return;
            case 0x07:
                if (state_ == State::osc) {
                    state_ = State::ground;
                }
                return;
            case '\b':
                // From a pending wrap back to the column before the last,
                // as xterm goes; never past the left margin.
                cursor_.column = std::max(std::min(cursor_.column, width_ - 1) - 1, 0);
                return;
            case '\r':
                cursor_.column = 0;
                return;
            case '\n':
                cursor_.column = 0;
                ++cursor_.row;
                return;
            case '\v':
            case '\f':
                cursor_.column = std::min(cursor_.column, width_ - 1);
                ++cursor_.row;
                return;
            case '\t':
                cursor_.column = std::min((std::min(cursor_.column, width_ - 1) / 8 + 1) * 8, width_ - 1);
                return;
            default:
                return;  // shows nothing
        }
    }

    // ESC [ parameters final: the cursor movements and erasures the
    // console uses; the others change nothing here. Each of these ends a
    // pending wrap: the cursor stands on the last column again.
    void sequence(char final) {
        int n = 0;
        for (const char ch : parameters_) {
            if (ch < '0' || ch > '9') {
                return;
            }
            n = std::min(n * 10 + (ch - '0'), 10000);
        }
        if (std::string_view("ABCDGK").find(final) == std::string_view::npos) {
            return;
        }
        const int count = std::max(n, 1);
        cursor_.column = std::min(cursor_.column, width_ - 1);
        switch (final) {
            case 'A':
                cursor_.row = std::max(cursor_.row - count, 0);
                return;
            case 'B':
                cursor_.row += count;
                return;
            case 'C':
                cursor_.column = std::min(cursor_.column + count, width_ - 1);
                return;
            case 'D':
                cursor_.column = std::max(cursor_.column - count, 0);
                return;
            case 'G':
                cursor_.column = std::min(count, width_) - 1;
                return;
            case 'K': {
                const int first = n == 0 ? cursor_.column : 0;
                const int last = n == 1 ? cursor_.column + 1 : width_;
                for (int column = first; column < last; ++column) {
                    erase(cursor_.row, column);
                }
                return;
            }
            default:
                return;
        }
    }

    // --- Characters on the cells -------------------------------------------

    // A cell blanked, and the rest of a wide character it was half of.
    void erase(int row, int column) {
        if (cell_at(row, column).tail && column > 0) {
            set(row, column - 1, Cell{});
        } else if (column + 1 < width_ && cell_at(row, column + 1).tail) {
            set(row, column + 1, Cell{});
        }
        set(row, column, Cell{});
    }

    void shown(std::uint32_t code) {
        const int columns = wcwidth(static_cast<wchar_t>(code));
        if (columns < 0) {
            return;  // a control character, or none: nothing shows
        }
        if (columns == 0) {
            // A mark joins the character before the cursor; at the left
            // margin there is none.
            int column = std::min(cursor_.column, width_) - 1;
            if (column >= 0 && cell_at(cursor_.row, column).tail) {
                --column;
            }
            if (column >= 0) {
                Cell marked = cell_at(cursor_.row, column);
                append_utf8(marked.text, code);
                set(cursor_.row, column, marked);
            }
            return;
        }
        if (cursor_.column + columns > width_) {
            cursor_.column = 0;  // wraps before it is drawn
            ++cursor_.row;
        }
        Cell drawn;
        append_utf8(drawn.text, code);
        const bool there = cell_at(cursor_.row, cursor_.column) == drawn &&
                           (columns == 1 || cell_at(cursor_.row, cursor_.column + 1).tail);
        if (!there) {
            erase(cursor_.row, cursor_.column);
            if (columns == 2) {
                erase(cursor_.row, cursor_.column + 1);
                set(cursor_.row, cursor_.column + 1, Cell{{}, true});
            }
            set(cursor_.row, cursor_.column, drawn);
        }
        cursor_.column += columns;
    }

    static void append_utf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    int width_;
    Position cursor_;
    std::vector<std::vector<Cell>> rows_;
    State state_ = State::ground;
    std::string parameters_;
    Position first_change_{std::numeric_limits<int>::max(), 0};
    int pending_ = 0;  // continuation bytes still to come
    std::uint32_t code_ = 0;
    unsigned char low_ = 0x80;  // the range of the next continuation byte
    unsigned char high_ = 0xBF;
};

}  // namespace screen
