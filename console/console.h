// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/echo.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "text/numbers.h"
#include "text/words.h"

// The text console the dialogue talks through: an 80-column scrolling
// output, line-buffered number input and single key presses. It runs over
// file descriptors (a terminal, a pipe or a file) or, for tests, over memory.
//
// The jobs live in their own files: output.cpp lays text out on the
// columns and writes it, numbers.cpp holds the number texts, words.cpp the
// word forms of numbers and their values,
// input.cpp the queue of bytes, the words and scanf, keys.cpp the keys a
// terminal's bytes make, editor.cpp the line editor of a terminal and the
// key read, echo.cpp the layout of its echo at the terminal's real width,
// cursor_report.cpp the terminal's answer to where its cursor stands,
// widths_posix.cpp the columns of characters, and terminal_posix.cpp the
// system side (modes, signals, reads and writes).
namespace console {

inline constexpr int kWidth = 80;

// Output not yet written. The console lays text out straight into it.
class OutputBuffer {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

    // Makes room for `more` bytes past the end and tells where they go;
    // commit() then says how far they were written.
    char* room(std::size_t more) {
        if (capacity_ - size_ < more) {
            grow(more);
        }
        return data_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

private:
    void grow(std::size_t more);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// What is to be shown. With fd < 0 everything stays in `buffer`.
struct Output {
    int fd = -1;
    bool terminal = false;
    OutputBuffer buffer;
    int column = 0;
    bool write_failed = false;
    int write_error = 0;  // errno of the write that failed
    // The echo of a line being edited leaves the cursor mid-row, whatever
    // the output's own column says.
    bool line_open = false;

    // At a terminal whose keys the console edits: what the screen's last
    // line shows, drawn again after a resume (with the output a pipe: what
    // it would show, were the output passed on to that terminal).
    bool keep_last_line = false;
    std::string last_line;
};

// What has been read. With fd < 0 the bytes come from `pending` alone and
// end with it; otherwise `pending` views the unread part of `chunk`.
struct Input {
    int fd = -1;
    // Keys arrive one by one from a terminal in the program's mode: the
    // console edits the lines itself (editor.cpp).
    bool terminal = false;
    std::unique_ptr<char[]> chunk;
    std::size_t chunk_size = 0;
    std::string_view pending;
    // Where the bytes `pending` views began, and whether the byte before
    // them, read earlier, was a carriage return.
    const char* start = nullptr;
    bool cr_before_start = false;
    bool ended = false;
    bool closed = false;  // the terminal has gone
    // Keys that came while the terminal was asked where its cursor stands,
    // read before any others (`pending` then views them).
    std::string held;
    int read_error = 0;  // errno of a read that failed otherwise

    // The rest of the current line, once it has left `pending`: the line
    // edited at a terminal, or what a key read stepped over in a pipe.
    std::string line;
    std::size_t line_pos = 0;
    // In a pipe: a word was read from a line that goes on in `pending`, or
    // that line is to be skipped to its end. A line ends at LF, CR LF or a
    // CR alone.
    bool in_line = false;
    bool skip_line = false;
    // A word that goes on past the bytes at hand.
    std::string word;

    // The line editor of a terminal (editor.cpp).
    struct Editor {
        // Where the keys come from, and the terminal's own editing keys.
        KeySource read_key = keys::from_bytes;
        terminal::Keys keys;
        // A key the source reported held down several times over, and how
        // many of those repeats are still to be taken.
        Key repeated;
        int repeats = 0;
        // Where the echo goes when the output is not that terminal (fd < 0:
        // through the output).
        Output echo;
        // The terminal's columns, as it last told them.
        int width = kWidth;
        // With the output a pipe, which another program may pass on to the
        // same screen: the output's last line is taken to show there, and
        // the terminal is asked where each line starts (no more once it has
        // not answered).
        bool output_through_pipe = false;
        bool ask_column = false;
        // The line being edited: what the screen shows before it (the
        // prompt, when known, else only the column it starts at), and where
        // each of its characters stands.
        bool editing = false;
        bool prompt_shown = false;
        std::string prompt;
        int start_column = 0;
        echo::Rows rows;
    } editor;
};

struct Console {
    Input in;
    Output out;
};

// A console over the process's standard input and output; `mode` is the
// program's mode of the terminal that stdin may be.
Console standard(const terminal::ProgramMode& mode);

// A console reading `input` and keeping its output in memory. With
// `at_terminal` the bytes are keys typed at a terminal that the output is
// shown on, edited into lines as there.
Console in_memory(std::string_view input, bool at_terminal = false);

// The longest word read whole; a longer one is not a number. Large enough
// for a 100,000-digit number, small enough to bound the memory.
inline constexpr std::size_t kLongestWord = std::size_t{1} << 20;

// Output: the buffer, the 80-column layout, printf, flush (output.cpp).
void clrscr(Console& con);
void put(Console& con, std::string_view text);
void fresh_line(Console& con);
bool flush(Console& con);
bool flush(Output& out);

// The last flush, then the exit status: 0, 1 after a failed read or write
// (told on standard error), 255 when the terminal has gone.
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
struct Memo {
    int from = -1;  // the column it was laid out from; -1 when none
    int to = 0;
    std::uint8_t size = 0;
    std::array<char, 16> bytes{};
};

// Lays the template out, keeping the result in the memo; writes the memo's
// bytes again, from its column.
void print_kept(Console& con, Memo& memo, std::string_view format, const Arg* args, std::size_t count);
void print_kept(Console& con, const Memo& memo);

// printf, through a memo that the caller keeps for this template and
// these values alone.
template <class... Values>
void printf_kept(Console& con, Memo& memo, std::string_view format, Values... values) {
    if (memo.from == con.out.column) {
        print_kept(con, memo);
        return;
    }
    const std::array<Arg, sizeof...(Values)> args{Arg(values)...};
    print_kept(con, memo, format, args.data(), args.size());
}

// A line end, then each text followed by a tab, as printf(con, "%g\t")
// writes each value: one row of a matrix.
void print_row(Console& con, const text::Text* first, const text::Text* last);

// Input: the words and the number reads (input.cpp).
enum class Got { number, not_a_number, end };

// The next whitespace-separated word, reading on as far as it needs.
// Nothing when the input has ended; an empty word for one longer than
// kLongestWord, whose line is then skipped without being kept.
std::optional<std::string_view> next_word(Console& con);

Got scanf(Console& con, int& target);
Got scanf(Console& con, float& target);

// Forgets what is left of the current line.
void drop_line(Console& con);

// The key read (editor.cpp). One key, not taken from the line; echoed when printable. Nothing when the
// input has ended. In a pipe, the byte after the line read last.
std::optional<char> getche(Console& con);

// What has been written and not yet flushed; with an in-memory console,
// the whole output.
inline std::string_view output(const Console& con) { return con.out.buffer.view(); }

// Whether the dialogue can go on: false once a write has failed.
inline bool healthy(const Console& con) { return !con.out.write_failed; }

}  // namespace console
