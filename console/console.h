#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text console the dialogue talks through: an 80-column scrolling
// output, line-buffered number input and single key presses. It runs over
// file descriptors (a terminal, a pipe or a file) or, for tests, over memory.
namespace console {

inline constexpr int kWidth = 80;

struct Console {
    // Input. With in_fd < 0 the bytes come from `pending` alone and end
    // with it; otherwise `pending` views the unread part of `chunk`.
    int in_fd = -1;
    bool in_terminal = false;
    std::string_view pending;
    std::string chunk;
    bool input_ended = false;

    // The line numbers are taken from, and how far they have been taken.
    std::string line;
    std::size_t line_pos = 0;

    // Output. With out_fd < 0 everything stays in `out`.
    int out_fd = -1;
    bool out_terminal = false;
    std::string out;
    int column = 0;
    bool write_failed = false;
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

// Number texts. The buffers must hold kNumberText characters.
inline constexpr std::size_t kNumberText = 32;
std::string_view format_g(float v, char* buffer);
std::string_view format_d(int v, char* buffer);

// Input.
enum class Got { number, not_a_number, end };

// The word forms numbers are taken in; nothing else converts.
bool is_integer_word(std::string_view word);
bool is_real_word(std::string_view word);
// Converts a checked word; an integer too large for int saturates.
int integer_value(std::string_view word);
float real_value(std::string_view word);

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

// Whether the dialogue can go on: false once a write has failed.
inline bool healthy(const Console& con) { return !con.write_failed; }

}  // namespace console
