// SPDX-License-Identifier: MIT
#include "screen.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <charconv>

namespace screen {

namespace {

// The columns of one UTF-8 character, from the C library's own data.
int width_of(const std::string& text) {
    // The locale is made once, on the first call, and kept for the whole run. uselocale switches
    // only the calling thread, and both mbrtowc and wcwidth read the current locale, so the old
    // one comes back only after wcwidth has run.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t before = uselocale(utf8);
    mbstate_t state{};
    wchar_t code = 0;
    const std::size_t used = mbrtowc(&code, text.data(), text.size(), &state);
    // mbrtowc gives (size_t)-1 or -2 for bytes that are invalid or incomplete. Neither equals the
    // size, so such text gets -1, as does a character wcwidth calls unprintable.
    const int width = used == text.size() ? wcwidth(code) : -1;
    uselocale(before);
    return width;
}

}  // namespace

Screen::Screen(int width, int height) : width_(width), height_(height) {
    rows_.resize(static_cast<std::size_t>(height));
    for (Row& row : rows_) {
        row.cells.resize(static_cast<std::size_t>(width));
    }
}

// Needs a width of at least 1, since the last cell of each row is read. The wrapped flags stay, so
// wrapped_line still joins the same rows after the change.
void Screen::resize(int width) {
    for (Row& row : rows_) {
        row.cells.resize(static_cast<std::size_t>(width));
        if (row.cells.back().wide) {
            row.cells.back() = Cell{};  // half a wide character is none
        }
    }
    width_ = width;
    column_ = std::min(column_, width_ - 1);
    wrap_next_ = false;
}

std::string Screen::take_answers() {
    std::string answers;
    answers.swap(answers_);
    return answers;
}

// The parser's state lives in members, so an escape sequence or a UTF-8 character may be split
// between two calls.
void Screen::feed(std::string_view bytes) {
    for (const char ch : bytes) {
        byte(static_cast<unsigned char>(ch));
    }
}

// An open escape sequence takes the byte first and returns. Only in the ground state does a byte
// reach the UTF-8 assembly, then printable ASCII, then the controls.
void Screen::byte(unsigned char ch) {
    switch (state_) {
        case State::escape:
            if (ch == '[') {
                state_ = State::control;
                parameters_.clear();
            } else {
                // Any other byte after ESC ends the sequence and is swallowed with it.
                state_ = ch == ']' ? State::title : State::ground;
            }
            return;
        case State::control:
            // ESC [ 1 2 ; 5 H collects "12;5" here; H lies outside the range and becomes the final
            // byte.
            if (ch >= 0x20 && ch <= 0x3f) {
                parameters_ += static_cast<char>(ch);
            } else {
                state_ = State::ground;
                control_sequence(static_cast<char>(ch));
            }
            return;
        case State::title:
            if (ch == '\a') {
                state_ = State::ground;
            } else if (ch == 0x1b) {
                // A title ends with BEL, or with ESC and one more byte, which title_escape
                // swallows.
                state_ = State::title_escape;
            }
            return;
        case State::title_escape:
            state_ = State::ground;
            return;
        case State::ground:
            break;
    }
    if (utf8_left_ > 0) {
        if ((ch & 0xc0U) == 0x80U) {
            utf8_ += static_cast<char>(ch);
            if (--utf8_left_ == 0) {
                character(utf8_);
            }
            return;
        }
        // The byte that broke the character off is not lost: it goes on below and is handled in
        // its own right.
        utf8_left_ = 0;  // cut short: nothing shows
    }
    // The lead byte tells how many bytes follow: 0xe2 is below 0xf0 but not below 0xe0, so two.
    // Bytes from 0x80 to 0xc1 and above 0xf4 start nothing and end in the default case below.
    if (ch >= 0xc2 && ch <= 0xf4) {
        utf8_.assign(1, static_cast<char>(ch));
        utf8_left_ = ch >= 0xf0 ? 3 : ch >= 0xe0 ? 2 : 1;
        return;
    }
    if (ch >= 0x20 && ch < 0x7f) {
        character(std::string(1, static_cast<char>(ch)));
        return;
    }
    switch (ch) {
        case 0x1b:
            state_ = State::escape;
            break;
        case '\r':
            column_ = 0;
            wrap_next_ = false;
            break;
        case '\n':
            // The column stays, so a program must send a carriage return as well to reach the left
            // margin. The flag is cleared after the move, as row_ must already name the new row.
            line_feed();
            rows_[static_cast<std::size_t>(row_)].wrapped = false;  // a line of its own from here
            wrap_next_ = false;
            break;
        case '\b':
            // No reverse wrap: the left margin stops it.
            column_ = wrap_next_ ? std::max(width_ - 2, 0) : std::max(column_ - 1, 0);
            wrap_next_ = false;
            break;
        case '\t':
            if (!wrap_next_) {
                // Tab stops stand every 8 columns: from column 5 to 8, from 8 to 16. At width 80,
                // column 75 would give 80 and is held at 79.
                column_ = std::min((column_ / 8 + 1) * 8, width_ - 1);
            }
            break;
        default:
            break;  // BEL and the other controls show nothing
    }
}

// On the bottom row the top row is dropped for good and a blank one is added, so row_ stays and
// every row number found earlier now names the row below its old one.
void Screen::line_feed() {
    if (row_ + 1 < height_) {
        ++row_;
        return;
    }
    rows_.erase(rows_.begin());
    rows_.emplace_back();
    rows_.back().cells.resize(static_cast<std::size_t>(width_));
}

void Screen::character(const std::string& text) {
    const int columns = width_of(text);
    if (columns < 0) {
        return;
    }
    if (columns == 0) {
        // A mark joins the character the cursor has just passed.
        int at = wrap_next_ ? column_ : column_ - 1;
        // The mark must go to the left half of a wide character, because the text methods skip
        // tail cells. At column 0 with no wrap pending there is nothing to join and the mark is
        // dropped.
        if (at >= 0 && cell(row_, at).tail) {
            --at;
        }
        if (at >= 0) {
            cell(row_, at).text += text;
        }
        return;
    }
    // At width 80 a wide character at column 79 would need 81 columns, so it wraps at once.
    if (wrap_next_ || column_ + columns > width_) {
        column_ = 0;
        line_feed();
        rows_[static_cast<std::size_t>(row_)].wrapped = true;
        wrap_next_ = false;
    }
    // Clearing first also blanks the other half of a wide character that this one overwrites in
    // part.
    clear_cells(row_, column_, column_ + columns);
    cell(row_, column_).text = text;
    if (columns == 2) {
        cell(row_, column_).wide = true;
        cell(row_, column_ + 1).tail = true;
    }
    column_ += columns;
    // At width 80, a character written at column 79 gives 80: the cursor is held at 79 and the
    // wrap is left to the next character.
    if (column_ >= width_) {
        column_ = width_ - 1;
        wrap_next_ = true;
    }
}

// Blanks the cells from `from` up to `to`, and the other half of a wide
// character cut there.
void Screen::clear_cells(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, width_);
    if (from >= to) {
        return;
    }
    // This must be read before the loop blanks the cell: a tail at `from` has its left half just
    // outside the range.
    if (cell(row, from).tail && from > 0) {
        cell(row, from - 1) = Cell{};
    }
    if (to < width_ && cell(row, to).tail) {
        cell(row, to) = Cell{};
    }
    for (int c = from; c < to; ++c) {
        cell(row, c) = Cell{};
    }
}

// Skips `index` semicolons: in "12;5", index 1 starts at 3 and reads 5. A parameter that is
// absent, empty or not a number to its end gives `otherwise`.
int Screen::parameter(std::size_t index, int otherwise) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = parameters_.find(';', start);
        if (start == std::string::npos) {
            return otherwise;
        }
        ++start;
    }
    const std::size_t end = std::min(parameters_.find(';', start), parameters_.size());
    int value = 0;
    const char* const first = parameters_.data() + start;
    const char* const last = parameters_.data() + end;
    return first != last && std::from_chars(first, last, value).ptr == last ? value : otherwise;
}

void Screen::control_sequence(char final) {
    if (!parameters_.empty() && parameters_.front() == '?') {
        return;  // the terminal's private modes
    }
    // A count left out or given as 0 acts as 1. Positions count from 1 too, hence the - 1 in the
    // cases that set one.
    const int n = std::max(parameter(0, 1), 1);
    switch (final) {
        case 'A':
            row_ = std::max(row_ - n, 0);
            break;
        case 'B':
            row_ = std::min(row_ + n, height_ - 1);
            break;
        case 'C':
            column_ = std::min(column_ + n, width_ - 1);
            break;
        case 'D':
            column_ = std::max(column_ - n, 0);
            break;
        case 'G':
            column_ = std::min(n, width_) - 1;
            break;
        case 'H':
        case 'f':
            row_ = std::min(n, height_) - 1;
            column_ = std::min(std::max(parameter(1, 1), 1), width_) - 1;
            break;
        case 'K': {
            const int mode = parameter(0, 0);
            // Mode 0 clears from the cursor to the end, mode 1 from the start through the cursor's
            // own cell, mode 2 the whole row.
            clear_cells(row_, mode == 0 ? column_ : 0, mode == 1 ? column_ + 1 : width_);
            break;
        }
        case 'J': {
            const int mode = parameter(0, 0);
            const int first = mode == 0 ? row_ + 1 : 0;
            if (mode == 0) {
                clear_cells(row_, column_, width_);
            }
            for (int r = first; r < height_; ++r) {
                clear_cells(r, 0, width_);
                // A cleared row continues no line. In mode 0 the cursor's own row keeps its flag,
                // as the text before the cursor stays.
                rows_[static_cast<std::size_t>(r)].wrapped = false;
            }
            break;
        }
        case 'n':
            if (parameter(0, 0) == 6) {
                answers_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
            }
            // Returns rather than breaks: asking for the position must not cancel a pending wrap.
            return;
        default:
            return;  // colours and the like move nothing
    }
    // A move or a clear cancels the pending wrap, so the next character lands where the cursor
    // stands.
    wrap_next_ = false;
}

std::string Screen::row_text(int row) const {
    std::string text;
    std::size_t kept = 0;
    for (const Cell& c : rows_[static_cast<std::size_t>(row)].cells) {
        if (c.tail) {
            continue;
        }
        text += c.text.empty() ? " " : c.text;
        // A typed space counts as blank just like an empty cell; `kept` is the length up to the
        // last character that shows.
        if (!c.text.empty() && c.text != " ") {
            kept = text.size();
        }
    }
    text.resize(kept);
    return text;
}

std::string Screen::wrapped_line(int first) const {
    std::string line;
    const int after = row_after(first);
    for (int r = first; r < after; ++r) {
        if (r + 1 == after) {
            line += row_text(r);
            break;
        }
        // Rows before the last keep their trailing blanks, since the line runs on through them. A
        // last column left blank by a wide character that did not fit thus shows as a space.
        for (const Cell& c : rows_[static_cast<std::size_t>(r)].cells) {
            if (!c.tail) {
                line += c.text.empty() ? " " : c.text;
            }
        }
    }
    return line;
}

// The flag of `first` itself is not looked at, so a start in the middle of a wrapped line gives
// the rest of it. The result is height_ when the line reaches the bottom.
int Screen::row_after(int first) const {
    int r = first + 1;
    while (r < height_ && rows_[static_cast<std::size_t>(r)].wrapped) {
        ++r;
    }
    return r;
}

// Rows are compared without their trailing blanks, so "> " does not match a row that holds only
// that prompt, while ">" does.
int Screen::last_row_starting(std::string_view text) const {
    for (int r = height_ - 1; r >= 0; --r) {
        if (row_text(r).compare(0, text.size(), text) == 0 && row_text(r).size() >= text.size()) {
            return r;
        }
    }
    return -1;
}

}  // namespace screen
