#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/terminal.h"

namespace console {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Past this much pending output a flush is due even before the next wait.
constexpr std::size_t kOutputHigh = 1 << 16;

constexpr bool is_separator(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr bool is_printable(char ch) { return ch >= 0x20 && ch <= 0x7e; }

// Index past the digits starting at i.
std::size_t skip_digits(std::string_view word, std::size_t i) {
    while (i < word.size() && is_digit(word[i])) {
        ++i;
    }
    return i;
}

std::size_t skip_sign(std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0; }

// Gets up to `most` more bytes of input into `pending`; false once it has
// ended. Output is flushed first, since the read may wait for the user.
bool refill(Console& con, std::size_t most) {
    if (con.input_ended) {
        return false;
    }
    if (con.in_fd < 0 || !flush(con)) {
        con.input_ended = true;
        return false;
    }
    const long got = terminal::read_some(con.in_fd, con.chunk.data(), std::min(most, con.chunk.size()));
    if (got <= 0) {
        con.input_ended = true;
        return false;
    }
    con.pending = std::string_view(con.chunk.data(), static_cast<std::size_t>(got));
    return true;
}

// Moves the next line of input, line end included, into `line`. A last
// line without a line end counts as a line.
bool next_line(Console& con) {
    con.line.clear();
    con.line_pos = 0;
    for (;;) {
        if (con.pending.empty() && !refill(con, con.chunk.size())) {
            return !con.line.empty();
        }
        const std::size_t end = con.pending.find('\n');
        if (end != std::string_view::npos) {
            con.line.append(con.pending.substr(0, end + 1));
            con.pending.remove_prefix(end + 1);
            if (con.in_terminal) {
                con.column = 0;  // the terminal echoed the line end
            }
            return true;
        }
        con.line.append(con.pending);
        con.pending = {};
    }
}

// A key read at a terminal takes one byte at a time, so that nothing typed
// after the key is taken out of the terminal's own line editing.
std::optional<char> next_byte(Console& con) {
    if (con.pending.empty() && !refill(con, con.in_terminal ? 1 : con.chunk.size())) {
        return std::nullopt;
    }
    const char ch = con.pending.front();
    con.pending.remove_prefix(1);
    return ch;
}

// Hands a byte read ahead back to the input; the chunk is free whenever
// pending is empty.
void unread(Console& con, char ch) {
    con.chunk[0] = ch;
    con.pending = std::string_view(con.chunk.data(), 1);
}

// Whether another byte arrives soon: the tail of an escape sequence or of a
// character comes with its first byte, a key typed after Esc does not.
constexpr int kSequenceWaitMs = 100;

std::optional<char> following_byte(Console& con) {
    if (con.pending.empty() && !terminal::wait_readable(con.in_fd, kSequenceWaitMs)) {
        return std::nullopt;
    }
    return next_byte(con);
}

constexpr char kEscape = '\x1b';

// Reads the rest of ESC [ ... final or ESC O x; false when the Esc stood alone.
bool skip_escape_sequence(Console& con) {
    const std::optional<char> kind = following_byte(con);
    if (!kind) {
        return false;
    }
    if (*kind == 'O') {
        following_byte(con);
        return true;
    }
    if (*kind != '[') {
        unread(con, *kind);  // Esc, then a key of its own
        return false;
    }
    // Parameters and intermediates are 0x20-0x3f; the final byte 0x40-0x7e.
    constexpr int kLongestSequence = 32;
    for (int i = 0; i < kLongestSequence; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch || *ch < 0x20 || *ch > 0x3f) {
            return true;
        }
    }
    return true;
}

// The continuation bytes of a UTF-8 character whose lead byte is `lead`.
void skip_continuation(Console& con, unsigned char lead) {
    const int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    for (int i = 0; i < more; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch) {
            return;
        }
        if ((static_cast<unsigned char>(*ch) & 0xc0U) != 0x80U) {
            unread(con, *ch);
            return;
        }
    }
}

std::optional<char> terminal_key(Console& con) {
    if (!flush(con)) {
        return std::nullopt;
    }
    const terminal::KeyMode mode(con.in_fd);
    for (;;) {
        const std::optional<char> ch = next_byte(con);
        if (!ch || mode.is_end_of_file(*ch)) {
            con.input_ended = true;
            return std::nullopt;
        }
        if (*ch == kEscape) {
            if (skip_escape_sequence(con)) {
                continue;  // arrows and page keys only scroll
            }
            return ch;
        }
        skip_continuation(con, static_cast<unsigned char>(*ch));
        return ch;
    }
}

}  // namespace

Console standard() {
    Console con;
    con.in_fd = STDIN_FILENO;
    con.in_terminal = isatty(STDIN_FILENO) == 1;
    con.chunk.resize(kChunk);
    con.out_fd = STDOUT_FILENO;
    con.out_terminal = isatty(STDOUT_FILENO) == 1;
    return con;
}

Console in_memory(std::string_view input) {
    Console con;
    con.pending = input;
    con.chunk.resize(1);  // room for a byte handed back
    return con;
}

void clrscr(Console& con) {
    if (con.out_terminal) {
        // Home, clear the screen, then the scrollback.
        con.out += "\x1b[H\x1b[2J\x1b[3J";
    }
    con.column = 0;
}

namespace {

// The end of the run of characters before the first line end or tab.
const char* plain_run_end(const char* begin, const char* end) {
    // Values and tabs are short: a loop beats two library calls there.
    constexpr std::ptrdiff_t kShort = 16;
    if (end - begin <= kShort) {
        while (begin != end && *begin != '\n' && *begin != '\t') {
            ++begin;
        }
        return begin;
    }
    const auto size = static_cast<std::size_t>(end - begin);
    const auto* line_end = static_cast<const char*>(std::memchr(begin, '\n', size));
    if (line_end != nullptr) {
        end = line_end;
    }
    const auto* tab = static_cast<const char*>(std::memchr(begin, '\t', static_cast<std::size_t>(end - begin)));
    return tab != nullptr ? tab : end;
}

}  // namespace

void put(Console& con, std::string_view text) {
    const char* next = text.data();
    const char* const end = next + text.size();
    while (next != end) {
        // Ordinary characters go out as one run, as far as the line has room.
        const auto room = static_cast<std::ptrdiff_t>(kWidth - con.column);
        const char* const limit = end - next > room ? next + room : end;
        const char* const stop = plain_run_end(next, limit);
        if (stop != next) {
            con.out.append(next, static_cast<std::size_t>(stop - next));
            con.column += static_cast<int>(stop - next);
            next = stop;
            if (con.column == kWidth) {
                con.out += '\n';  // the console wraps at its last column
                con.column = 0;
            }
            continue;
        }
        if (*next == '\t') {
            const int tab_stop = (con.column / 8 + 1) * 8;
            con.out += tab_stop >= kWidth ? '\n' : '\t';
            con.column = tab_stop >= kWidth ? 0 : tab_stop;
        } else {
            con.out += '\n';
            con.column = 0;
        }
        ++next;
    }
}

void fresh_line(Console& con) {
    if (con.column != 0) {
        put(con, "\n");
    }
}

bool flush(Console& con) {
    if (con.write_failed) {
        return false;
    }
    if (con.out_fd < 0 || con.out.empty()) {
        return true;
    }
    if (!terminal::write_all(con.out_fd, con.out.data(), con.out.size())) {
        con.write_failed = true;
    }
    con.out.clear();
    return !con.write_failed;
}

std::string_view format_g(float v, char* buffer) {
    if (v == 0.0F) {
        return "0";  // a negative zero too
    }
    if (std::isinf(v)) {
        return std::signbit(v) ? "-INF" : "+INF";
    }
    if (std::isnan(v)) {
        return std::signbit(v) ? "-NAN" : "+NAN";
    }
    // Six digits of the exact value: the same text as for v widened to
    // double, and quicker.
    const auto result = std::to_chars(buffer, buffer + kNumberText, v, std::chars_format::general, 6);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

std::string_view format_d(int v, char* buffer) {
    const auto result = std::to_chars(buffer, buffer + kNumberText, v);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count) {
    std::size_t used = 0;
    for (std::size_t at = format.find('%'); at != std::string_view::npos && at + 1 < format.size();
         at = format.find('%')) {
        put(con, format.substr(0, at));
        const char conversion = format[at + 1];
        format.remove_prefix(at + 2);
        char buffer[kNumberText];
        if (conversion == '%') {
            put(con, "%");
            continue;
        }
        assert(used < count);
        const Arg& arg = args[used++];
        if (conversion == 'd') {
            assert(arg.kind == Arg::Kind::integer);
            put(con, format_d(arg.integer, buffer));
        } else {
            assert(conversion == 'g' && arg.kind == Arg::Kind::real);
            put(con, format_g(arg.real, buffer));
        }
    }
    assert(used == count);
    (void)count;
    put(con, format);
    if (con.out_fd >= 0 && con.out.size() >= kOutputHigh) {
        flush(con);
    }
}

bool is_integer_word(std::string_view word) {
    const std::size_t start = skip_sign(word);
    return start < word.size() && skip_digits(word, start) == word.size();
}

bool is_real_word(std::string_view word) {
    std::size_t i = skip_sign(word);
    const std::size_t whole = i;
    i = skip_digits(word, i);
    bool digits = i > whole;
    if (i < word.size() && word[i] == '.') {
        const std::size_t fraction = ++i;
        i = skip_digits(word, i);
        digits = digits || i > fraction;
    }
    if (!digits) {
        return false;
    }
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
            ++i;
        }
        const std::size_t exponent = i;
        i = skip_digits(word, i);
        if (i == exponent) {
            return false;
        }
    }
    return i == word.size();
}

int integer_value(std::string_view word) {
    const bool negative = word.front() == '-';
    const std::size_t start = word.front() == '+' ? 1 : 0;
    int value = 0;
    const auto result = std::from_chars(word.data() + start, word.data() + word.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return negative ? INT_MIN : INT_MAX;
    }
    return value;
}

float real_value(std::string_view word) {
    // The word is checked and ends at a separator or at the line's end, so
    // strtof stops exactly there. It rounds correctly to binary32 and gives
    // infinity or the rounded subnormal out of range; errno is of no use.
    char* end = nullptr;
    const float value = std::strtof(word.data(), &end);
    assert(end == word.data() + word.size());
    (void)end;
    return value;
}

std::optional<std::string_view> next_word(Console& con) {
    for (;;) {
        std::size_t i = con.line_pos;
        while (i < con.line.size() && is_separator(con.line[i])) {
            ++i;
        }
        if (i < con.line.size()) {
            std::size_t end = i;
            while (end < con.line.size() && !is_separator(con.line[end])) {
                ++end;
            }
            con.line_pos = end;
            return std::string_view(con.line).substr(i, end - i);
        }
        con.line_pos = i;
        if (!next_line(con)) {
            return std::nullopt;
        }
    }
}

Got scanf(Console& con, int& target) {
    const std::optional<std::string_view> word = healthy(con) ? next_word(con) : std::nullopt;
    if (!word) {
        return Got::end;
    }
    if (!is_integer_word(*word)) {
        return Got::not_a_number;
    }
    target = integer_value(*word);
    return Got::number;
}

Got scanf(Console& con, float& target) {
    const std::optional<std::string_view> word = healthy(con) ? next_word(con) : std::nullopt;
    if (!word) {
        return Got::end;
    }
    if (!is_real_word(*word)) {
        return Got::not_a_number;
    }
    target = real_value(*word);
    return Got::number;
}

void drop_line(Console& con) { con.line_pos = con.line.size(); }

std::optional<char> getche(Console& con) {
    if (!healthy(con)) {
        return std::nullopt;
    }
    const std::optional<char> key = con.in_terminal ? terminal_key(con) : next_byte(con);
    if (key && is_printable(*key)) {
        put(con, std::string_view(&*key, 1));
    }
    return key;
}

}  // namespace console
