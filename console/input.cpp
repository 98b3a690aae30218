// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "console/bytes.h"
#include "console/console.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr std::size_t kChunk = 1 << 16;

constexpr bool is_separator(char ch) {
    // Blank, tab, line feed, vertical tab, form feed and carriage return.
    constexpr std::uint64_t kSeparators =
        (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v') | (1ULL << '\f') | (1ULL << '\r');
    const auto code = static_cast<unsigned char>(ch);
    return code <= ' ' && ((kSeparators >> code) & 1U) != 0;
}

// Gets up to `most` more bytes of input into `pending`; false once it has
// ended. Output is flushed first, since the read may wait for the user.
bool refill(Console& con, std::size_t most) {
    if (con.in.ended) {
        return false;
    }
    if (con.in.fd < 0 || !flush(con)) {
        con.in.ended = true;
        return false;
    }
    const long got = terminal::read_some(con.in.fd, con.in.chunk.data(), std::min(most, con.in.chunk.size()));
    if (got <= 0) {
        con.in.ended = true;
        return false;
    }
    con.in.pending = std::string_view(con.in.chunk.data(), static_cast<std::size_t>(got));
    return true;
}

// Moves the next line of input, line end included, into `line`. A last
// line without a line end counts as a line.
bool next_line(Console& con) {
    con.in.line.clear();
    con.in.line_pos = 0;
    for (;;) {
        if (con.in.pending.empty() && !refill(con, con.in.chunk.size())) {
            return !con.in.line.empty();
        }
        const std::size_t end = con.in.pending.find('\n');
        if (end != std::string_view::npos) {
            con.in.line.append(con.in.pending.substr(0, end + 1));
            con.in.pending.remove_prefix(end + 1);
            if (con.in.terminal) {
                con.out.column = 0;  // the terminal echoed the line end
            }
            return true;
        }
        con.in.line.append(con.in.pending);
        con.in.pending = {};
    }
}

}  // namespace

namespace bytes {

// A key read at a terminal takes one byte at a time, so that nothing typed
// after the key is taken out of the terminal's own line editing.
std::optional<char> next_byte(Console& con) {
    if (con.in.pending.empty() && !refill(con, con.in.terminal ? 1 : con.in.chunk.size())) {
        return std::nullopt;
    }
    const char ch = con.in.pending.front();
    con.in.pending.remove_prefix(1);
    return ch;
}

// Hands back the byte next_byte took last: it still lies just before
// `pending`, in the chunk or in the in-memory input.
void unread(Console& con) { con.in.pending = std::string_view(con.in.pending.data() - 1, con.in.pending.size() + 1); }

// Whether another byte arrives soon: the tail of an escape sequence or of a
// character comes with its first byte, a key typed after Esc does not.
constexpr int kSequenceWaitMs = 100;

std::optional<char> following_byte(Console& con) {
    if (con.in.pending.empty() && !terminal::wait_readable(con.in.fd, kSequenceWaitMs)) {
        return std::nullopt;
    }
    return next_byte(con);
}

}  // namespace bytes

Console standard() {
    Console con;
    con.in.fd = STDIN_FILENO;
    con.in.terminal = isatty(STDIN_FILENO) == 1;
    con.in.chunk.resize(kChunk);
    con.out.fd = STDOUT_FILENO;
    con.out.terminal = isatty(STDOUT_FILENO) == 1;
    return con;
}

Console in_memory(std::string_view input) {
    Console con;
    con.in.pending = input;
    return con;
}

std::optional<std::string_view> next_word(Console& con) {
    for (;;) {
        std::size_t i = con.in.line_pos;
        while (i < con.in.line.size() && is_separator(con.in.line[i])) {
            ++i;
        }
        if (i < con.in.line.size()) {
            std::size_t end = i;
            while (end < con.in.line.size() && !is_separator(con.in.line[end])) {
                ++end;
            }
            con.in.line_pos = end;
            return std::string_view(con.in.line).substr(i, end - i);
        }
        con.in.line_pos = i;
        if (!next_line(con)) {
            return std::nullopt;
        }
    }
}

namespace {

// The next word into target when it has the number's form.
template <class Number>
Got take(Console& con, Number& target, bool (*has_form)(std::string_view), Number (*value)(std::string_view)) {
    const std::optional<std::string_view> word = healthy(con) ? next_word(con) : std::nullopt;
    if (!word) {
        return Got::end;
    }
    if (!has_form(*word)) {
        return Got::not_a_number;
    }
    target = value(*word);
    return Got::number;
}

}  // namespace

Got scanf(Console& con, int& target) { return take(con, target, is_integer_word, integer_value); }

Got scanf(Console& con, float& target) { return take(con, target, is_real_word, real_value); }

void drop_line(Console& con) { con.in.line_pos = con.in.line.size(); }

}  // namespace console
