// SPDX-License-Identifier: MIT
#include "console/echo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/buffer.h"
#include "console/codes.h"
#include "console/csi.h"
#include "console/utf8.h"
#include "console/widths.h"

namespace console::echo {

namespace {

// How a character met the end of a row, kept beside its columns in one
// byte: it stands within the row, or it starts the next row because the
// row was full, or because it was wide and only the last column was left
// (a blank fills that column).
enum Edge : unsigned char { kWithin = 0, kAfterFullRow = 1, kPastLastColumn = 2 };

constexpr unsigned char pack(int columns, Edge edge) {
    return static_cast<unsigned char>(columns | (static_cast<int>(edge) << 2));
}
constexpr int columns_of(unsigned char character) { return character & 3; }
constexpr Edge edge_of(unsigned char character) { return static_cast<Edge>(character >> 2); }

void append(OutputBuffer& out, std::string_view bytes) {
    char* const at = out.room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    out.commit(at + bytes.size());
}

// ESC [ n final, n left out where it is 1.
void sequence(OutputBuffer& out, long n, char final) {
    char bytes[32] = {};
    std::memcpy(bytes, codes::kControlSequence.data(), codes::kControlSequence.size());
    char* const digits = bytes + codes::kControlSequence.size();
    char* const end = n == 1 ? digits : std::to_chars(digits, bytes + sizeof bytes - 1, n).ptr;
    *end = final;
    append(out, std::string_view(bytes, static_cast<std::size_t>(end + 1 - bytes)));
}

long actual_row(const Rows& rows) { return rows.parked ? rows.row + 1 : rows.row; }

// Up to `row` and along it to `column`. Nothing is ever drawn below the
// cursor, so it never goes down.
void move_to(const Rows& rows, OutputBuffer& out, long row, int column) {
    const long up = actual_row(rows) - row;
    if (up > 0) {
        sequence(out, up, codes::kCursorUp);
    }
    if (column == 0) {
        append(out, "\r");
    } else {
        sequence(out, column + 1, codes::kCursorToColumn);
    }
}

void advance(Rows& rows, int columns) {
    if (rows.column == rows.width || rows.column + columns > rows.width) {
        ++rows.row;
        rows.column = columns;
    } else {
        rows.column += columns;
    }
}

// The end of the escape sequence at `i` in `text`, with its move, where it
// has one that a prompt could hold.
std::size_t past_escape(std::string_view text, std::size_t i, Rows& rows) {
    const csi::Sequence seq = csi::parse(text.substr(i));
    if (seq.complete && seq.introducer == '[') {
        if (seq.final == 'G') {
            rows.column = std::clamp(seq.numbers[0] - 1, 0, rows.width - 1);
        } else if (seq.final == 'H') {
            rows.row = 0;
            rows.column = 0;
        }
    }
    return i + seq.size;
}

}  // namespace

void start_at(Rows& rows, int width, int column) {
    rows.width = std::max(width, kNarrowest);
    rows.row = 0;
    rows.column = std::clamp(column, 0, rows.width);
    rows.parked = false;
    rows.characters.clear();
}

void start(Rows& rows, int width, std::string_view prompt) {
    start_at(rows, width, 0);
    std::size_t i = 0;
    while (i < prompt.size()) {
        const auto code = static_cast<unsigned char>(prompt[i]);
        if (prompt[i] == csi::kEscape) {
            i = past_escape(prompt, i, rows);
            continue;
        }
        std::size_t end = i + 1;
        if (code == '\r') {
            rows.column = 0;
        } else if (code == '\t') {
            if (rows.column < rows.width) {
                rows.column = std::min((rows.column / 8 + 1) * 8, rows.width - 1);
            }
        } else if (code == '\b') {
            rows.column = rows.column == rows.width ? rows.width - 2 : std::max(rows.column - 1, 0);
        } else if (code >= 0x20 && code != 0x7f) {
            end = utf8::character_end(prompt, i);
            const int columns = code < 0x80 ? 1 : character_width(prompt.substr(i, end - i));
            if (columns > 0) {
                advance(rows, columns);
            }
        }
        i = end;
    }
}

void put(Rows& rows, OutputBuffer& out, std::string_view character, int columns) {
    Edge edge = kWithin;
    if (rows.column == rows.width) {
        edge = kAfterFullRow;
    } else if (rows.column + columns > rows.width) {
        edge = kPastLastColumn;
        append(out, " ");
    }
    append(out, character);
    advance(rows, columns);
    rows.parked = false;
    rows.characters.push_back(pack(columns, edge));
}

void mark(Rows& rows, OutputBuffer& out, std::string_view mark, std::string_view joined) {
    if (!rows.parked) {
        append(out, mark);  // the terminal joins it to the character before the cursor
        return;
    }
    // The character ends its row and the cursor stands a row below: there
    // the mark would join nothing. The character again, with the mark.
    move_to(rows, out, rows.row, rows.width - columns_of(rows.characters.back()));
    append(out, joined);
    rows.parked = false;
}

void put_line(Rows& rows, OutputBuffer& out, std::string_view line) {
    std::size_t joined = 0;  // where the last character with columns starts
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t end = utf8::character_end(line, i);
        const std::string_view character = line.substr(i, end - i);
        const int columns = character_width(character);
        if (columns > 0) {
            joined = i;
            put(rows, out, character, columns);
        } else if (columns == 0 && !rows.characters.empty()) {
            mark(rows, out, character, line.substr(joined, end - joined));
        }
        i = end;
    }
}

void erase(Rows& rows, OutputBuffer& out) {
    if (rows.characters.empty()) {
        return;
    }
    const unsigned char last = rows.characters.back();
    rows.characters.pop_back();
    const int columns = columns_of(last);
    const Edge edge = edge_of(last);
    const int first = edge == kWithin ? rows.column - columns : 0;
    if (!rows.parked && rows.column < rows.width) {
        // Just after the character on its row: the usual erasure.
        append(out, columns == 1 ? "\b \b" : "\b\b  \b\b");
    } else {
        // A backspace from a full row's end would land a column short.
        move_to(rows, out, rows.row, first);
        clear_row_rest(out);
    }
    rows.parked = false;
    switch (edge) {
        case kWithin:
            rows.column = first;
            break;
        case kAfterFullRow:
            // The row above is full again; the cursor stays at this row's start.
            --rows.row;
            rows.column = rows.width;
            rows.parked = true;
            break;
        case kPastLastColumn:
            // Back to the blank in the last column above.
            sequence(out, 1, 'A');
            sequence(out, rows.width, 'G');
            --rows.row;
            rows.column = rows.width - 1;
            break;
    }
}

void end_line(Rows& rows, OutputBuffer& out) {
    if (rows.parked) {
        sequence(out, 1, 'A');
    }
    append(out, "\n");
    rows.row = 0;
    rows.column = 0;
    rows.parked = false;
    rows.characters.clear();
}

void to_row_start(OutputBuffer& out, long up) {
    if (up > 0) {
        sequence(out, up, codes::kCursorUp);
    }
    append(out, "\r");
}

void to_column(OutputBuffer& out, int column) {
    if (column > 0) {
        sequence(out, column + 1, codes::kCursorToColumn);
    }
}

void clear_row_rest(OutputBuffer& out) { append(out, codes::kEraseRowRest); }

void clear_screen_rest(OutputBuffer& out) { append(out, codes::kEraseScreenRest); }

void clear_screen(OutputBuffer& out) { append(out, codes::kClearScreen); }

void text(OutputBuffer& out, std::string_view bytes) { append(out, bytes); }

long cursor_row(const Rows& rows) { return actual_row(rows); }

bool at_row_start(const Rows& rows) { return rows.parked || rows.column == 0; }

}  // namespace console::echo
