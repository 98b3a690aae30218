// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/terminal.h"

namespace console {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Past this much pending output a flush is due even before the next wait.
constexpr std::size_t kOutputHigh = 1 << 16;

constexpr bool is_separator(char ch) {
    // Blank, tab, line feed, vertical tab, form feed and carriage return.
    constexpr std::uint64_t kSeparators =
        (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v') | (1ULL << '\f') | (1ULL << '\r');
    const auto code = static_cast<unsigned char>(ch);
    return code <= ' ' && ((kSeparators >> code) & 1U) != 0;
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

// Hands back the byte next_byte took last: it still lies just before
// `pending`, in the chunk or in the in-memory input.
void unread(Console& con) { con.pending = std::string_view(con.pending.data() - 1, con.pending.size() + 1); }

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
        unread(con);  // Esc, then a key of its own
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
            unread(con);
            return;
        }
    }
}

std::optional<char> terminal_key(Console& con) {
    // Key mode first, then the prompt: a key pressed once the prompt shows,
    // Ctrl+D included, always arrives as a key.
    const terminal::KeyMode mode(con.in_fd);
    if (!flush(con)) {
        return std::nullopt;
    }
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
    return con;
}

void OutputBuffer::grow(std::size_t more) {
    const std::size_t wanted = std::max({2 * capacity_, size_ + more, std::size_t{4096}});
    auto grown = std::make_unique<char[]>(wanted);
    if (size_ > 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = wanted;
}

void clrscr(Console& con) {
    if (con.out_terminal) {
        // Home, clear the screen, then the scrollback.
        constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";
        char* const at = con.out.room(kClear.size());
        std::memcpy(at, kClear.data(), kClear.size());
        con.out.commit(at + kClear.size());
    }
    con.column = 0;
}

namespace {

// How many characters at the start of `text` are neither line ends nor tabs.
std::size_t ordinary_run(std::string_view text) {
    const auto* line_end = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    const std::size_t limit = line_end == nullptr ? text.size() : static_cast<std::size_t>(line_end - text.data());
    const auto* tab = static_cast<const char*>(std::memchr(text.data(), '\t', limit));
    return tab == nullptr ? limit : static_cast<std::size_t>(tab - text.data());
}

// Text on its way to the output, laid out on the console's columns: a
// character in the last column ends the line, a tab goes to the next stop
// of 8 or ends the line when that stop is the edge. It is written straight
// into the output buffer.
class Layout {
public:
    explicit Layout(Console& con) : con_(con), column_(con.column) { grow(); }
    ~Layout() {
        con_.out.commit(next_);
        con_.column = column_;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void text(std::string_view text) {
        // Short texts, the usual case, go a character at a time; a long run
        // of ordinary characters is copied whole, up to the line's end.
        constexpr std::size_t kLongRun = 16;
        while (!text.empty()) {
            const std::size_t run =
                text.size() > kLongRun ? ordinary_run(text.substr(0, static_cast<std::size_t>(kWidth - column_))) : 0;
            if (run == 0) {
                character(text.front());
                text.remove_prefix(1);
                continue;
            }
            if (end_ - next_ <= kWidth) {
                grow();
            }
            std::memcpy(next_, text.data(), run);
            next_ += run;
            column_ += static_cast<int>(run);
            if (column_ == kWidth) {
                *next_++ = '\n';
                column_ = 0;
            }
            text.remove_prefix(run);
        }
    }

    // A number's text, which holds no line ends or tabs and lies in a
    // buffer of kNumberText bytes: copied as it is when it ends before the
    // last column. A fixed-size copy is quicker than one of the exact size.
    void number(std::string_view text) {
        static_assert(kNumberText >= kLongestNumber);
        const auto size = static_cast<std::ptrdiff_t>(text.size());
        if (column_ + size >= kWidth || end_ - next_ < static_cast<std::ptrdiff_t>(kLongestNumber)) {
            this->text(text);
            return;
        }
        assert(text.size() <= kLongestNumber);
        std::memcpy(next_, text.data(), kLongestNumber);
        next_ += size;
        column_ += static_cast<int>(size);
    }

    void character(char ch) {
        if (end_ - next_ < 2) {
            grow();
        }
        if (ch == '\t') {
            tab();
        } else if (ch == '\n') {
            *next_++ = '\n';
            column_ = 0;
        } else {
            *next_++ = ch;
            if (++column_ == kWidth) {
                *next_++ = '\n';
                column_ = 0;
            }
        }
    }

    // "%g\t" of v. Where the text surely ends before the last column it
    // is formatted straight into the output.
    void value_and_tab(float v) {
        constexpr int kLongestValue = 12;  // -1.23457e+38
        if (end_ - next_ < static_cast<std::ptrdiff_t>(kNumberText) + 1) {
            grow();
        }
        if (column_ + kLongestValue >= kWidth) {
            char buffer[kNumberText];
            number(format_g(v, buffer));
            tab();
            return;
        }
        const std::string_view shown = format_g(v, next_);
        next_ += shown.size();
        column_ += static_cast<int>(shown.size());
        tab_in_room();  // the room was made for the text and the tab
    }

    void tab() {
        if (end_ - next_ < 1) {
            grow();
        }
        tab_in_room();
    }

private:
    static constexpr std::size_t kChunk = 256;

    void tab_in_room() {
        const int stop = (column_ / 8 + 1) * 8;
        column_ = stop >= kWidth ? 0 : stop;
        *next_++ = column_ == 0 ? '\n' : '\t';
    }

    static constexpr std::size_t kLongestNumber = 16;  // -1.23457e+38 and the like

    void grow() {
        if (next_ != nullptr) {
            con_.out.commit(next_);
        }
        next_ = con_.out.room(kChunk);
        end_ = next_ + kChunk;
    }

    Console& con_;
    int column_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace

void put(Console& con, std::string_view text) { Layout(con).text(text); }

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
    if (!terminal::write_all(con.out_fd, con.out.view().data(), con.out.size())) {
        con.write_failed = true;
    }
    con.out.clear();
    return !con.write_failed;
}

std::string_view format_special(float v, char* buffer) {
    std::string_view special = "0";  // a negative zero too
    if (std::isinf(v)) {
        special = std::signbit(v) ? "-INF" : "+INF";
    } else if (std::isnan(v)) {
        special = std::signbit(v) ? "-NAN" : "+NAN";
    }
    // Into the buffer like every other value: callers copy a fixed size.
    std::copy(special.begin(), special.end(), buffer);
    return {buffer, special.size()};
}

std::string_view format_d(int v, char* buffer) {
    if (v >= 0 && v <= 9) {
        buffer[0] = static_cast<char>('0' + v);  // the indices of every prompt
        return {buffer, 1};
    }
    const auto result = std::to_chars(buffer, buffer + kNumberText, v);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

namespace {

// Output bound for a file descriptor goes out once enough has gathered,
// even when no wait for input comes soon.
void flush_if_full(Console& con) {
    if (con.out_fd >= 0 && con.out.size() >= kOutputHigh) {
        flush(con);
    }
}

}  // namespace

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count) {
    {
        Layout layout(con);
        std::size_t used = 0;
        const char* next = format.data();
        const char* const end = next + format.size();
        while (next != end) {
            // The literal text up to the next conversion goes out as one run.
            const char* percent = next;
            while (percent != end && *percent != '%') {
                ++percent;
            }
            if (percent + 1 >= end) {
                layout.text(std::string_view(next, static_cast<std::size_t>(end - next)));
                break;
            }
            layout.text(std::string_view(next, static_cast<std::size_t>(percent - next)));
            const char conversion = percent[1];
            next = percent + 2;
            char buffer[kNumberText];
            if (conversion == '%') {
                layout.character('%');
                continue;
            }
            assert(used < count);
            const Arg& arg = args[used++];
            if (conversion == 'd') {
                assert(arg.kind == Arg::Kind::integer);
                layout.number(format_d(arg.integer, buffer));
            } else {
                assert(conversion == 'g' && arg.kind == Arg::Kind::real);
                layout.number(format_g(arg.real, buffer));
            }
        }
        assert(used == count);
        (void)count;
    }
    flush_if_full(con);
}

void print_row(Console& con, const float* first, const float* last) {
    {
        Layout layout(con);
        layout.character('\n');
        for (; first != last; ++first) {
            layout.value_and_tab(*first);
        }
    }
    flush_if_full(con);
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
    // from_chars rounds correctly to binary32 and is quick, but leaves the
    // value alone when it is out of range. strtof then gives what the
    // console shows: infinity, or the rounded subnormal or zero. The word is
    // checked and ends at a separator or at the line's end, so strtof stops
    // exactly there.
    const char* const first = word.data() + (word.front() == '+' ? 1 : 0);
    float value = 0.0F;
    const auto result = std::from_chars(first, word.data() + word.size(), value);
    if (result.ec == std::errc{} && result.ptr == word.data() + word.size()) {
        return value;
    }
    char* end = nullptr;
    value = std::strtof(word.data(), &end);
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
