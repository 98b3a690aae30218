// SPDX-License-Identifier: MIT
#include "console/echo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/console.h"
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

void append(Output& out, std::string_view bytes) {
    char* const at = out.buffer.room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    out.buffer.commit(at + bytes.size());
}

// ESC [ n final, n left out where it is 1.
void sequence(Output& out, long n, char final) {
    char bytes[32] = "\x1b[";
    char* const end = n == 1 ? bytes + 2 : std::to_chars(bytes + 2, bytes + sizeof bytes - 1, n).ptr;
    *end = final;
    append(out, std::string_view(bytes, static_cast<std::size_t>(end + 1 - bytes)));
}

long actual_row(const Rows& rows) { return rows.parked ? rows.row + 1 : rows.row; }

// Up to `row` and along it to `column`. Nothing is ever drawn below the
// cursor, so it never goes down.
void move_to(const Rows& rows, Output& out, long row, int column) {
    const long up = actual_row(rows) - row;
    if (up > 0) {
        sequence(out, up, 'A');
    }
    if (column == 0) {
        append(out, "\r");
    } else {
        sequence(out, column + 1, 'G');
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
    ++i;
    if (i == text.size()) {
        return i;
    }
    if (text[i] == ']') {  // a title: up to BEL or ESC backslash
        while (i < text.size() && text[i] != '\a' && text[i] != '\x1b') {
            ++i;
        }
        return std::min(text.size(), i + (i < text.size() && text[i] == '\x1b' ? 2 : 1));
    }
    if (text[i] != '[') {
        return i + 1;
    }
    ++i;
    int n = 0;
    while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x3f) {
        if (text[i] >= '0' && text[i] <= '9' && n < 10000) {
            n = n * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (i == text.size()) {
        return i;
    }
    if (text[i] == 'G') {
        rows.column = std::clamp(n - 1, 0, rows.width - 1);
    } else if (text[i] == 'H') {
        rows.row = 0;
        rows.column = 0;
    }
    return i + 1;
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
        if (code == 0x1b) {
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
            while (end < prompt.size() && (static_cast<unsigned char>(prompt[end]) & 0xc0U) == 0x80U) {
                ++end;
            }
            const int columns = code < 0x80 ? 1 : character_width(prompt.substr(i, end - i));
            if (columns > 0) {
                advance(rows, columns);
            }
        }
        i = end;
    }
}

void put(Rows& rows, Output& out, std::string_view character, int columns) {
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

void mark(Rows& rows, Output& out, std::string_view mark, std::string_view joined) {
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

void put_line(Rows& rows, Output& out, std::string_view line) {
    std::size_t joined = 0;  // where the last character with columns starts
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t end = i + 1;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xc0U) == 0x80U) {
            ++end;
        }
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

void erase(Rows& rows, Output& out) {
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
        append(out, "\x1b[K");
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
            append(out, "\x1b[A");
            sequence(out, rows.width, 'G');
            --rows.row;
            rows.column = rows.width - 1;
            break;
    }
}

void end_line(Rows& rows, Output& out) {
    append(out, rows.parked ? "\x1b[A\n" : "\n");
    rows.row = 0;
    rows.column = 0;
    rows.parked = false;
    rows.characters.clear();
}

void to_row_start(Output& out, long up, std::string_view clear) {
    if (up > 0) {
        sequence(out, up, 'A');
    }
    append(out, "\r");
    append(out, clear);
}

void to_column(Output& out, int column) {
    if (column > 0) {
        sequence(out, column + 1, 'G');
    }
}

void text(Output& out, std::string_view bytes) { append(out, bytes); }

long cursor_row(const Rows& rows) { return actual_row(rows); }

bool at_row_start(const Rows& rows) { return rows.parked || rows.column == 0; }

}  // namespace console::echo
