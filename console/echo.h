// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

namespace console {

class OutputBuffer;

// The one writer of the program's escape sequences with a count, and of
// those the echo draws by: codes.h lists every sequence the program writes.
namespace echo {

// The echo of the line being edited, laid out as a terminal lays it out at
// its real width, whatever the output's own columns: the terminal wraps a
// full row itself when the next character comes (deferred wrap), a wide
// character that would not fit in a row's last column goes to the next row,
// and Backspace stops at the left margin. The layout knows where each
// character of the line stands, so that it can be taken back across a wrap.
struct Rows {
    int width = 80;
    // Where the next character goes, in rows from the first row of the
    // prompt. column == width: the row is full and the terminal moves on
    // only when the next character comes.
    long row = 0;
    int column = 0;
    // With a full row, the cursor already stands at the next row's start
    // (an erasure took a character back from there).
    bool parked = false;
    // For each character of the line (with the marks that join it): its
    // columns and how it met the end of a row.
    std::vector<unsigned char> characters;
};

// The narrowest screen laid out: a wide character needs two columns.
inline constexpr int kNarrowest = 2;

// Starts a line after `prompt`, as the terminal shows it written from a
// row's start (printable text, tabs, carriage returns, backspaces; escape
// sequences take no columns); or, for a prompt not known, at `column`.
void start(Rows& rows, int width, std::string_view prompt);
void start_at(Rows& rows, int width, int column);

// One character of `columns` (1 or 2) columns, written to `out`.
void put(Rows& rows, OutputBuffer& out, std::string_view character, int columns);

// A character of no columns (a combining mark) joining the last one;
// `joined` is that character's bytes with the mark, drawn again where the
// mark alone would land elsewhere.
void mark(Rows& rows, OutputBuffer& out, std::string_view mark, std::string_view joined);

// Every character of `line` (whole UTF-8 characters, as the line editor
// keeps them), each mark joining the character before it.
void put_line(Rows& rows, OutputBuffer& out, std::string_view line);

// Takes the last character back off the screen.
void erase(Rows& rows, OutputBuffer& out);

// Enter: the cursor to the start of the row below the line.
void end_line(Rows& rows, OutputBuffer& out);

// Moves and clears outside the layout: `up` rows up and to the row's start;
// along the row to `column`; the rest of the row, or of the screen, blank.
void to_row_start(OutputBuffer& out, long up);
void to_column(OutputBuffer& out, int column);
void clear_row_rest(OutputBuffer& out);
void clear_screen_rest(OutputBuffer& out);
// The screen and its scrollback blank, the cursor at the top left.
void clear_screen(OutputBuffer& out);
// Text as it is (a prompt drawn again).
void text(OutputBuffer& out, std::string_view bytes);

// The row the cursor stands in, and whether it stands at a row's start.
long cursor_row(const Rows& rows);
bool at_row_start(const Rows& rows);

}  // namespace echo

}  // namespace console
