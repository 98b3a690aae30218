// SPDX-License-Identifier: MIT
#include "screen.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>

namespace screen {

namespace {

// The locale is made on the first call and kept for the life of the process, so that write() can
// install it for each run of bytes without making another.
locale_t utf8() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// The range of the code picks the length, and each continuation byte carries six bits. U+FF12
// takes the three-byte branch: 0xE0 | 0xF, 0x80 | 0x3C and 0x80 | 0x12 give EF BC 92.
void append_utf8(std::string& out, std::uint32_t code) {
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

}  // namespace

// A height of 0 marks the screen without end. It starts with no rows at all; row_at() adds them as
// they are needed.
Screen::Screen(int width) : width_(width), height_(0) {}

Screen::Screen(int width, int height) : width_(width), height_(height) {
    // With a fixed height the rows exist from the start, and line_feed() keeps their number by
    // dropping one for each it adds.
    rows_.resize(static_cast<std::size_t>(height), Row{std::vector<Cell>(static_cast<std::size_t>(width)), false});
}

void Screen::write(std::string_view bytes) {
    // wcwidth() in draw() goes by the calling thread's locale, so this is set before the first
    // byte is taken and put back at the end. The parser's state lives in members, so a character
    // or an escape sequence may be split between two calls.
    const locale_t previous = uselocale(utf8());
    for (const char ch : bytes) {
        take(static_cast<unsigned char>(ch));
    }
    uselocale(previous);
}

void Screen::resize(int width) {
    for (Row& row : rows_) {
        // If the first column cut off is a right half, its left half is in the last column kept.
        // Going from 10 columns to 9 with a wide character in columns 8 and 9, cell 9 is the tail
        // and cell 8 is blanked.
        if (width < width_ && row.cells[static_cast<std::size_t>(width)].tail) {
            row.cells[static_cast<std::size_t>(width - 1)] = Cell{};  // half a wide character is none
        }
        row.cells.resize(static_cast<std::size_t>(width));
    }
    // A pending wrap ends: the cursor stands on a cell again.
    cursor_.column = std::min({cursor_.column, width_ - 1, width - 1});
    width_ = width;
    // A resize counts as a change from the top left on, whatever the cells held, until watch() is
    // called again.
    first_change_ = {0, 0};
}

std::string Screen::take_answers() {
    std::string answers;
    answers.swap(answers_);
    return answers;
}

const Screen::Cell& Screen::cell(int row, int column) const {
    // A const reader cannot add rows, so a row not yet reached reads as a blank cell. The column
    // is not checked and must be below the width.
    static const Cell kNone{};
    return row < rows() ? rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] : kNone;
}

Screen::Row& Screen::row_at(int row) {
    // Adding rows may move the vector's storage, so a reference from an earlier call does not
    // outlive a call that adds one.
    while (rows() <= row) {
        rows_.push_back(Row{std::vector<Cell>(static_cast<std::size_t>(width_)), false});
    }
    return rows_[static_cast<std::size_t>(row)];
}

void Screen::set(int row, int column, const Cell& value) {
    Cell& c = cell_at(row, column);
    // Writing what a cell already holds is no change. Otherwise the earliest position in reading
    // order is kept, which is what unchanged_before() compares with.
    if (!(c == value)) {
        c = value;
        first_change_ = std::min(first_change_, Position{row, column});
    }
}

// --- The bytes: controls, escape sequences and UTF-8 ------------------------

void Screen::take(unsigned char b) {
    // A byte outside the expected range ends the unfinished character and is then handled afresh
    // below. C3 followed by z gives U+FFFD and then z; ED A0 80 gives U+FFFD three times, as
    // neither A0 nor 80 can begin a character.
    if (pending_ > 0 && (b < low_ || b > high_)) {
        draw(0xFFFD);  // a character cut short
        pending_ = 0;
    }
    if (pending_ > 0) {
        // Only the second byte may have a narrower range, so the full one is restored here. For EF
        // BC 92 the code grows from 0xF to 0x3FC to 0xFF12, and is drawn when no byte is left to
        // come.
        code_ = code_ << 6 | (b & 0x3FU);
        low_ = 0x80;
        high_ = 0xBF;
        if (--pending_ == 0) {
            draw(code_);
        }
        return;
    }
    // Controls are acted on before the state is looked at, so a line feed inside a sequence still
    // moves the cursor and the sequence then goes on.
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
            // Bytes below 0x40 are gathered for sequence(), and the first one from 0x40 up ends
            // the gathering. A byte of 0x80 or more drops the sequence and is not drawn.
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
        draw(b);
        return;
    }
    // The well-formed UTF-8 sequences, each lead byte with the range of
    // its second byte: no overlong forms, no surrogates, nothing past
    // U+10FFFF. glibc's mbrtowc would take some of those.
    low_ = 0x80;
    high_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        pending_ = 1;
        code_ = b & 0x1FU;
    } else if (b >= 0xE0 && b <= 0xEF) {
        pending_ = 2;
        code_ = b & 0x0FU;
        // The smallest second byte after E0 is A0, which makes 0x800, the first code that needs
        // three bytes. After ED the largest is 9F, which ends at U+D7FF, just below the
        // surrogates.
        low_ = b == 0xE0 ? 0xA0 : 0x80;
        high_ = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        pending_ = 3;
        code_ = b & 0x07U;
        low_ = b == 0xF0 ? 0x90 : 0x80;
        high_ = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte with no lead, or a byte that can begin no well-formed sequence,
        // shows as one U+FFFD by itself.
        draw(0xFFFD);
    }
}

void Screen::control(unsigned char b) {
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
            // From a pending wrap back to the column before the last, as
            // xterm goes; never past the left margin.
            cursor_.column = std::max(std::min(cursor_.column, width_ - 1) - 1, 0);
            return;
        case '\r':
            cursor_.column = 0;
            return;
        case '\n':
        case '\v':
        case '\f':
            line_feed();
            row_at(cursor_.row).wrapped = false;  // a line of its own from here
            return;
        case '\t':
            // Stops are eight columns apart, and the last column is the limit: at width 10, column
            // 2 goes to 8 and column 8 to 9. No cell is written, so the columns passed over keep
            // what they show.
            cursor_.column = std::min((std::min(cursor_.column, width_ - 1) / 8 + 1) * 8, width_ - 1);
            return;
        default:
            return;  // shows nothing
    }
}

void Screen::line_feed() {
    cursor_.column = std::min(cursor_.column, width_ - 1);
    if (height_ == 0 || cursor_.row + 1 < height_) {
        ++cursor_.row;
        return;
    }
    // At the last row the top row is lost and a blank one comes in below, while the cursor's row
    // number stays. Every row has moved, so the whole screen counts as changed.
    rows_.erase(rows_.begin());
    rows_.push_back(Row{std::vector<Cell>(static_cast<std::size_t>(width_)), false});
    first_change_ = {0, 0};
}

// ESC [ parameters final: the cursor movements, erasures and the report of
// the cursor's position; the others (colours, private modes) change
// nothing here. A movement or an erasure ends a pending wrap: the cursor
// stands on the last column again.
void Screen::sequence(char final) {
    std::vector<int> values(1, 0);
    for (const char ch : parameters_) {
        if (ch == ';') {
            values.push_back(0);
        } else if (ch >= '0' && ch <= '9') {
            // The cap keeps a long run of digits from overflowing the int.
            values.back() = std::min(values.back() * 10 + (ch - '0'), 10000);
        } else {
            // Any other byte, such as the ? of a private mode, makes the whole sequence do
            // nothing: ESC [ ? 6 n gets no answer.
            return;
        }
    }
    // This comes before the column is clamped below, so a colour change in a full row leaves the
    // wrap pending.
    if (std::string_view("ABCDGHfJKn").find(final) == std::string_view::npos) {
        return;
    }
    const int n = values[0];
    if (final == 'n') {
        if (n == 6) {
            // Rows and columns are reported from 1. With a wrap pending at width 10, column 10 is
            // reported as 10, the last column, and the wrap stays pending.
            answers_ += "\x1b[" + std::to_string(cursor_.row + 1) + ";" +
                        std::to_string(std::min(cursor_.column, width_ - 1) + 1) + "R";
        }
        return;
    }
    // A parameter that is missing or 0 counts as 1 for the movements; the erasures use n itself,
    // where 0 has its own meaning.
    const int count = std::max(n, 1);
    const int last_row = height_ == 0 ? std::numeric_limits<int>::max() : height_ - 1;
    cursor_.column = std::min(cursor_.column, width_ - 1);
    switch (final) {
        case 'A':
            cursor_.row = std::max(cursor_.row - count, 0);
            return;
        case 'B':
            // Comparing the distance left avoids an overflow, since last_row is the largest int on
            // a screen without end.
            cursor_.row = last_row - cursor_.row < count ? last_row : cursor_.row + count;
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
        case 'H':
        case 'f':
            cursor_.row = std::min(count - 1, last_row);
            cursor_.column = std::min(std::max(values.size() > 1 ? values[1] : 1, 1), width_) - 1;
            return;
        case 'K': {
            const int first = n == 0 ? cursor_.column : 0;
            const int last = n == 1 ? cursor_.column + 1 : width_;
            for (int column = first; column < last; ++column) {
                erase(cursor_.row, column);
            }
            return;
        }
        case 'J': {
            // The saved lines (3) are none here.
            if (n > 2) {
                return;
            }
            if (n == 0) {
                for (int column = cursor_.column; column < width_; ++column) {
                    erase(cursor_.row, column);
                }
            } else if (n == 1) {
                for (int column = 0; column <= cursor_.column; ++column) {
                    erase(cursor_.row, column);
                }
            }
            // The cursor's own row was dealt with above for 0 and 1, so these are the whole rows
            // below it, above it, or, for 2, all of them. Blanked whole, they no longer continue
            // the row above.
            const int first = n == 0 ? cursor_.row + 1 : 0;
            const int last = n == 1 ? cursor_.row : rows();
            for (int row = first; row < last; ++row) {
                for (int column = 0; column < width_; ++column) {
                    erase(row, column);
                }
                row_at(row).wrapped = false;
            }
            return;
        }
        default:
            return;
    }
}

// --- Characters on the cells -------------------------------------------------

// A cell blanked, and the rest of a wide character it was half of.
void Screen::erase(int row, int column) {
    // The other half is blanked first: it is found through the tail marks, and blanking this cell
    // may remove the one that tells.
    if (cell_at(row, column).tail && column > 0) {
        set(row, column - 1, Cell{});
    } else if (column + 1 < width_ && cell_at(row, column + 1).tail) {
        set(row, column + 1, Cell{});
    }
    set(row, column, Cell{});
}

void Screen::draw(std::uint32_t code) {
    const int columns = wcwidth(static_cast<wchar_t>(code));
    if (columns < 0) {
        return;  // a control character, or none: nothing shows
    }
    if (columns == 0) {
        // A mark joins the character before the cursor; at the left margin
        // there is none.
        int column = std::min(cursor_.column, width_) - 1;
        // After a wide character the cell before the cursor is its right half, while the text is
        // kept in the left one.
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
    // At width 10, a narrow character in column 9 fits and leaves the cursor at 10, the pending
    // wrap; the next one makes 10 + 1 and wraps. A wide one in column 9 makes 11 and wraps at
    // once, leaving that column as it was.
    if (cursor_.column + columns > width_) {
        // Wraps before it is drawn.
        cursor_.column = 0;
        line_feed();
        row_at(cursor_.row).wrapped = true;
    }
    Cell drawn;
    append_utf8(drawn.text, code);
    // A character already shown is not drawn again, because erasing it first would be noted as a
    // change though the cell ends up the same.
    const bool there = cell_at(cursor_.row, cursor_.column) == drawn &&
                       (columns == 1 || cell_at(cursor_.row, cursor_.column + 1).tail);
    if (!there) {
        erase(cursor_.row, cursor_.column);
        if (columns == 2) {
            // The second cell may be the left half of another wide character, whose right half has
            // to go as well.
            erase(cursor_.row, cursor_.column + 1);
            set(cursor_.row, cursor_.column + 1, Cell{{}, true});
        }
        set(cursor_.row, cursor_.column, drawn);
    }
    cursor_.column += columns;
}

// --- Reading the screen ------------------------------------------------------

std::string Screen::text(Position from, Position to, std::optional<std::string_view> expected) const {
    std::string out;
    for (int row = from.row; row <= to.row; ++row) {
        const int first = row == from.row ? from.column : 0;
        int last = row == to.row ? std::min(to.column, width_) : width_;
        if (row != to.row) {
            // Only cells never written or erased are dropped here; a blank the program wrote
            // stays. The last row of the range keeps even its empty cells, as blanks.
            while (last > first && cell(row, last - 1).empty()) {
                --last;
            }
        }
        const bool filler = expected && row != to.row && last == width_ && last > first &&
                            cell(row, last - 1).text == " " && width_ > 1 && cell(row + 1, 1).tail;
        for (int column = first; column < last; ++column) {
            // The bytes gathered so far give the place in `expected`. At width 4, with a blank
            // after abc and a wide character starting the next row, the blank is kept if
            // `expected` has a space at byte 3 and left out otherwise, also when `expected` ends
            // there. The min keeps substr() from throwing.
            if (filler && column == last - 1 && expected->substr(std::min(out.size(), expected->size()), 1) != " ") {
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

bool Screen::blank_from(Position from) const {
    for (int row = from.row; row < rows(); ++row) {
        for (int column = row == from.row ? from.column : 0; column < width_; ++column) {
            const Cell& c = cell(row, column);
            if (!c.empty() && c.text != " ") {
                return false;
            }
        }
    }
    return true;
}

bool Screen::unchanged_before(Position to) const {
    // A change exactly at `to` does not count. A pending wrap's column is brought down to the
    // width, the end of that row.
    return !(first_change_ < Position{to.row, std::min(to.column, width_)});
}

std::string Screen::row_text(int row) const {
    std::string out;
    std::size_t kept = 0;
    for (int column = 0; column < width_; ++column) {
        const Cell& c = cell(row, column);
        if (c.tail) {
            continue;
        }
        out += c.text.empty() ? " " : c.text;
        // The length is noted after each character that shows, so the cut below drops written and
        // empty blanks alike and never splits a character.
        if (!c.text.empty() && c.text != " ") {
            kept = out.size();
        }
    }
    out.resize(kept);
    return out;
}

std::string Screen::wrapped_line(int first) const {
    std::string line;
    const int after = row_after(first);
    for (int row = first; row < after; ++row) {
        // Only the last row loses its trailing blanks; in the rows before it they stand inside the
        // line. At width 4, "> abcdef" is read as "> ab" and "cdef".
        if (row + 1 == after) {
            line += row_text(row);
            break;
        }
        for (int column = 0; column < width_; ++column) {
            const Cell& c = cell(row, column);
            if (!c.tail) {
                line += c.text.empty() ? " " : c.text;
            }
        }
    }
    return line;
}

int Screen::row_after(int first) const {
    int row = first + 1;
    while (row < rows() && rows_[static_cast<std::size_t>(row)].wrapped) {
        ++row;
    }
    return row;
}

int Screen::last_row_starting(std::string_view text) const {
    for (int row = rows() - 1; row >= 0; --row) {
        // row_text() has no trailing blanks, so a `text` ending in one is not found in a row that
        // shows nothing after it. The search goes upwards, so the lowest match wins.
        const std::string shown = row_text(row);
        if (shown.size() >= text.size() && shown.compare(0, text.size(), text) == 0) {
            return row;
        }
    }
    return -1;
}

}  // namespace screen
