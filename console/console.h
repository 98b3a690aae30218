// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/numbers.h"

// The text console the dialogue talks through: an 80-column scrolling
// output, line-buffered number input and single key presses. It runs over
// file descriptors (a terminal, a pipe or a file) or, for tests, over memory.
//
// The jobs live in their own files: output.cpp lays text out on the
// columns and writes it, numbers.cpp holds the number texts and word forms,
// input.cpp the bytes, lines and words read, editor.cpp the key read, and
// terminal.cpp the system side (modes, signals, reads and writes).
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

// What has been read. With fd < 0 the bytes come from `pending` alone and
// end with it; otherwise `pending` views the unread part of `chunk`.
struct Input {
    int fd = -1;
    bool terminal = false;
    std::string_view pending;
    std::string chunk;
    bool ended = false;

    // The line numbers are taken from, and how far they have been taken.
    std::string line;
    std::size_t line_pos = 0;
};

// What is to be shown. With fd < 0 everything stays in `buffer`.
struct Output {
    int fd = -1;
    bool terminal = false;
    OutputBuffer buffer;
    int column = 0;
    bool write_failed = false;
};

struct Console {
    Input in;
    Output out;
};

// A console over the process's standard input and output.
Console standard();

// A console reading `input` and keeping its output in memory.
Console in_memory(std::string_view input);

// Output.
void clrscr(Console& con);
void put(Console& con, std::string_view text);
void fresh_line(Console& con);
bool flush(Console& con);

struct Arg {
    enum class Kind { integer, real } kind;
    int integer;
    float real;
    explicit Arg(int v) : kind(Kind::integer), integer(v), real(0.0F) {}
    explicit Arg(float v) : kind(Kind::real), integer(0), real(v) {}
};

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count);

// Writes `format` with each %d (int) or %g (float) replaced by the next value.
template <class... Values>
void printf(Console& con, std::string_view format, Values... values) {
    const std::array<Arg, sizeof...(Values)> args{Arg(values)...};
    print_with(con, format, args.data(), args.size());
}

// A line end, then each value as printf(con, "%g\t", value) would write
// it: one row of a matrix.
void print_row(Console& con, const float* first, const float* last);

// Input.
enum class Got { number, not_a_number, end };

// The next whitespace-separated word, refilling the line from the input
// when it is used up. Nothing when the input has ended.
std::optional<std::string_view> next_word(Console& con);

Got scanf(Console& con, int& target);
Got scanf(Console& con, float& target);

// Forgets what is left of the current line.
void drop_line(Console& con);

// One key, not taken from the line; echoed when printable. Nothing when the
// input has ended.
std::optional<char> getche(Console& con);

// What has been written and not yet flushed; with an in-memory console,
// the whole output.
inline std::string_view output(const Console& con) { return con.out.buffer.view(); }

// Whether the dialogue can go on: false once a write has failed.
inline bool healthy(const Console& con) { return !con.out.write_failed; }

}  // namespace console
