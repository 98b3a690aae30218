// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/limits.h"
#include "console/state.h"
#include "console/terminal.h"
#include "text/numbers.h"
#include "text/words.h"

// The console the dialogue talks through: an 80-column scrolling output,
// line-buffered number input and single key presses, over file descriptors
// (a terminal, a pipe or a file) or, for tests, over memory. This header is
// the dialogue's part; the state it keeps is in state.h.
//
// Each job its own file: console.cpp makes the console and finishes it,
// layout.cpp lays text out on the columns, output.cpp writes it out
// (output.h), input.cpp takes words, numbers and the key read from the
// input, bytes.cpp is the queue of bytes read, keys.cpp the keys a
// terminal's bytes make, editor.cpp the line editor and the menu key,
// echo.cpp the echo's layout at the terminal's real width and the one
// writer of escape sequences, cursor_report.cpp the terminal's answer to
// where its cursor stands; utf8.h and csi.h tell what a character and an
// escape sequence are, limits.h what bounds the input's memory. The system
// side (terminal.h, widths.h and keys::source) is in posix/, windows/ or
// web/. Nothing this header is made of includes it.
namespace console {

// A console over the process's standard input and output; `mode` is the
// program's mode of the terminal that stdin may be. Where the echo of the
// keys goes to that terminal apart from the output, the signal handlers
// are told to write there (terminal::set_screen).
Console standard(const terminal::ProgramMode& mode);

// A console reading `input` and keeping its output in memory. With
// `at_terminal` the bytes are keys typed at a terminal that the output is
// shown on, edited into lines as there.
Console in_memory(std::string_view input, bool at_terminal = false);

// Output: the 80-column layout and printf (layout.cpp), the flush.
void clrscr(Console& con);
void put(Console& con, std::string_view text);
void fresh_line(Console& con);
bool flush(Console& con);

// The last flush, then the exit status: 0, 1 after a failed read or write
// (told on standard error), 255 when the terminal has gone (console.cpp).
int finish(Console& con);

struct Arg {
    // A %g value, or its text made before.
    enum class Kind { integer, real, text } kind;
    int integer;
    float real;
    const text::Text* text;
    explicit Arg(int v) : kind(Kind::integer), integer(v), real(0.0F), text(nullptr) {}
    explicit Arg(float v) : kind(Kind::real), integer(0), real(v), text(nullptr) {}
    explicit Arg(const text::Text& v) : kind(Kind::text), integer(0), real(0.0F), text(&v) {}
};

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count);

// Writes `format` with each %d (int) or %g (float, or its Text) replaced
// by the next value.
template <class... Values>
void printf(Console& con, std::string_view format, Values... values) {
    const std::array<Arg, sizeof...(Values)> args{Arg(values)...};
    print_with(con, format, args.data(), args.size());
}

// What a printf laid out from some column, kept so that the same template
// and values from that column again are a copy of its bytes: for output
// that recurs alike, as the element prompts do in every pass of an order.
struct CachedPrintf {
    int from = -1;  // the column it was laid out from; -1 when none
    int to = 0;
    std::uint8_t size = 0;
    std::array<char, 16> bytes{};
};

// Lays the template out, keeping the result in the cache; writes the
// cached bytes again, from their column.
void print_and_cache(Console& con, CachedPrintf& cache, std::string_view format, const Arg* args, std::size_t count);
void print_from_cache(Console& con, const CachedPrintf& cache);

// printf, through a cache that the caller keeps for this template and
// these values alone.
template <class... Values>
void printf_cached(Console& con, CachedPrintf& cache, std::string_view format, Values... values) {
    if (cache.from == con.out.column) {
        print_from_cache(con, cache);
        return;
    }
    const std::array<Arg, sizeof...(Values)> args{Arg(values)...};
    print_and_cache(con, cache, format, args.data(), args.size());
}

// A line end, then each text followed by a tab, as printf(con, "%g\t")
// writes each value: one row of a matrix.
void print_row(Console& con, const text::Text* first, const text::Text* last);

// Input: the words, the number reads and the key read (input.cpp).
// What scanf made of the next word.
enum class Scanned { number, not_a_number, end };

// The next whitespace-separated word, reading on as far as it needs.
// Nothing when the input has ended; an empty word for one longer than
// kLongestWord (limits.h), whose line is then skipped without being kept.
std::optional<std::string_view> next_word(Console& con);

Scanned scanf(Console& con, int& target);
Scanned scanf(Console& con, float& target);

// Forgets what is left of the current line.
void drop_line(Console& con);

// The key read. One key, not taken from the line; echoed when printable.
// Nothing when the input has ended. In a pipe, the byte after the line
// read last.
std::optional<char> getche(Console& con);

// What has been written and not yet flushed; with an in-memory console,
// the whole output.
inline std::string_view output(const Console& con) { return con.out.buffer.view(); }

// Whether the dialogue can go on: false once a write has failed.
inline bool no_write_failed(const Console& con) { return !con.out.write_failed; }

}  // namespace console
