// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/bytes.h"
#include "console/console.h"
#include "console/terminal.h"

namespace console {

using text::integer_value;
using text::is_integer_word;
using text::read_real;

namespace {

constexpr std::size_t kChunk = 1 << 16;

constexpr bool is_separator(char ch) {
    // Blank, tab, line feed, vertical tab, form feed and carriage return.
    constexpr std::uint64_t kSeparators =
        (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v') | (1ULL << '\f') | (1ULL << '\r');
    const auto code = static_cast<unsigned char>(ch);
    return code <= ' ' && ((kSeparators >> code) & 1U) != 0;
}

// The first line end in `text`: LF, or CR (alone or before LF); null when
// there is none.
const char* line_end(std::string_view text) {
    const void* const lf = std::memchr(text.data(), '\n', text.size());
    const std::size_t before_lf =
        lf == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    const void* const cr = std::memchr(text.data(), '\r', before_lf);
    return static_cast<const char*>(cr != nullptr ? cr : lf);
}

// How many bytes of `text` from a line end at `end` make it: two for a CR LF
// whose LF is at hand. An LF still to come after a CR at the very end is
// stepped over by the next key read; it is a blank to the words.
std::size_t line_end_size(std::string_view text, const char* end) {
    const char* const last = text.data() + text.size();
    return *end == '\r' && end + 1 != last && end[1] == '\n' ? 2 : 1;
}

std::size_t word_length(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && !is_separator(text[n])) {
        ++n;
    }
    return n;
}

// Whether the byte before `pending` was a carriage return.
bool follows_cr(const Input& in) {
    const char* const next = in.pending.data();
    return in.start != nullptr && next > in.start ? *(next - 1) == '\r' : in.cr_before_start;
}

}  // namespace

namespace bytes {

bool flush_before_read(Console& con) {
    if (!flush(con)) {
        return false;
    }
    if (!flush(con.in.editor.echo)) {
        con.in.editor.echo.buffer.clear();
    }
    return true;
}

bool refill(Console& con) {
    Input& in = con.in;
    if (in.ended) {
        return false;
    }
    if (in.fd < 0 || !flush_before_read(con)) {
        in.ended = true;
        return false;
    }
    // Whatever `pending` viewed is used up: its last byte goes before the next.
    in.cr_before_start = follows_cr(in);
    for (;;) {
        if (in.terminal && terminal::take_resumed(in.fd)) {
            editor::redraw(con);
            if (!flush_before_read(con)) {
                in.ended = true;
                return false;
            }
        }
        if (terminal::take_resized() && in.terminal) {
            editor::resize(con);
            if (!flush_before_read(con)) {
                in.ended = true;
                return false;
            }
        }
        const long got = terminal::read_some(in.fd, in.chunk.get(), in.chunk_size);
        if (got > 0) {
            in.start = in.chunk.get();
            in.pending = std::string_view(in.start, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;  // resumed: redrawn above
        }
        if (got < 0 && errno == EAGAIN) {
            (void)terminal::wait_readable(in.fd, -1);
            continue;
        }
        // In the program's mode a terminal read ends only when the terminal
        // has gone (a hangup reads as the end, or fails with EIO).
        if (in.terminal && (got == 0 || errno == EIO)) {
            in.closed = true;
        } else if (got < 0) {
            in.read_error = errno;
        }
        in.ended = true;
        return false;
    }
}

std::optional<char> next_byte(Console& con) {
    if (con.in.pending.empty() && !refill(con)) {
        return std::nullopt;
    }
    const char ch = con.in.pending.front();
    con.in.pending.remove_prefix(1);
    return ch;
}

// The byte next_byte took last still lies just before `pending`, in the
// chunk or in the in-memory input.
void unread(Console& con) { con.in.pending = std::string_view(con.in.pending.data() - 1, con.in.pending.size() + 1); }

constexpr int kSequenceWaitMs = 100;

std::optional<char> following_byte(Console& con) {
    if (con.in.pending.empty() && (con.in.fd < 0 || !terminal::wait_readable(con.in.fd, kSequenceWaitMs))) {
        return std::nullopt;
    }
    return next_byte(con);
}

namespace {

// How many continuation bytes follow a UTF-8 lead byte; -1 for a byte that
// leads no character.
constexpr int continuations(unsigned char lead) {
    return lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2 : lead >= 0xf0 && lead <= 0xf4 ? 3 : -1;
}

// Whether `ch` may come first after `lead`: only in a well-formed
// sequence (no overlong form, no surrogate, nothing past U+10FFFF).
constexpr bool may_follow(unsigned char lead, char ch) {
    const auto b = static_cast<unsigned char>(ch);
    const unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    return b >= low && b <= high;
}

}  // namespace

bool take_continuation(Console& con, unsigned char lead, std::string* character) {
    const int more = continuations(lead);
    for (int i = 0; i < more; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch) {
            return false;
        }
        if (i == 0 ? !may_follow(lead, *ch) : !is_continuation(*ch)) {
            unread(con);
            return false;
        }
        if (character != nullptr) {
            *character += *ch;
        }
    }
    return more >= 0;
}

}  // namespace bytes

Console standard(const terminal::ProgramMode& mode) {
    Console con;
    con.in.fd = terminal::kStandardInput;
    con.in.terminal = mode.active();
    con.in.editor.keys = mode.keys();
    con.in.editor.read_key = terminal::key_source();
    // Not filled: only what a read puts there is ever looked at.
    con.in.chunk = std::unique_ptr<char[]>(new char[kChunk]);
    con.in.chunk_size = kChunk;
    con.out.fd = terminal::kStandardOutput;
    con.out.terminal = terminal::is_terminal(terminal::kStandardOutput);
    if (con.in.terminal) {
        if (terminal::same_terminal(terminal::kStandardInput, terminal::kStandardOutput)) {
            con.out.keep_last_line = true;
        } else {
            con.in.editor.echo.fd = terminal::echo_fd(terminal::kStandardInput);
            con.in.editor.echo.terminal = true;
            if (terminal::is_pipe(terminal::kStandardOutput)) {
                con.out.keep_last_line = true;
                con.in.editor.output_through_pipe = true;
                con.in.editor.ask_column = true;
            }
        }
        const int width = terminal::screen_width(terminal::kStandardInput);
        con.in.editor.width = width > 0 ? width : kWidth;
    }
    return con;
}

Console in_memory(std::string_view input, bool at_terminal) {
    Console con;
    con.in.pending = input;
    con.in.start = input.data();
    if (at_terminal) {
        con.in.terminal = true;
        con.in.editor.keys = terminal::Keys{'\x04', '\x7f', '\x15', '\x17'};
        con.out.terminal = true;
    }
    return con;
}

namespace {

// A word of the kept line, or nothing when the line is used up.
std::optional<std::string_view> word_from_line(Input& in) {
    const std::string_view line(in.line);
    std::size_t i = in.line_pos;
    while (i < line.size() && is_separator(line[i])) {
        ++i;
    }
    if (i == line.size()) {
        in.line_pos = i;
        return std::nullopt;
    }
    const std::size_t n = word_length(line.substr(i));
    if (n > kLongestWord) {
        in.line_pos = line.size();
        return std::string_view();
    }
    in.line_pos = i + n;
    return line.substr(i, n);
}

// Skips `pending` past the next line end; false when it ran out first.
bool skip_to_line_end(Input& in) {
    if (in.pending.empty()) {
        return false;
    }
    const char* const end = line_end(in.pending);
    if (end == nullptr) {
        in.pending = {};
        return false;
    }
    in.pending.remove_prefix(static_cast<std::size_t>(end - in.pending.data()) + line_end_size(in.pending, end));
    in.skip_line = false;
    in.in_line = false;
    return true;
}

// The next word straight from the bytes read. Only a word that goes on
// past them is copied, and only up to kLongestWord: memory stays bounded
// whatever the input.
std::optional<std::string_view> word_from_pending(Console& con) {
    Input& in = con.in;
    bool collecting = false;
    for (;;) {
        if (in.pending.empty() && !bytes::refill(con)) {
            return collecting ? std::optional<std::string_view>(in.word) : std::nullopt;
        }
        if (in.skip_line) {
            skip_to_line_end(in);
            continue;
        }
        if (!collecting) {
            std::size_t i = 0;
            while (i < in.pending.size() && is_separator(in.pending[i])) {
                in.in_line = in.in_line && in.pending[i] != '\n' && in.pending[i] != '\r';
                ++i;
            }
            in.pending.remove_prefix(i);
            if (in.pending.empty()) {
                continue;
            }
            in.in_line = true;
        }
        const std::size_t n = word_length(in.pending);
        if ((collecting ? in.word.size() : 0) + n > kLongestWord) {
            in.word.clear();
            in.skip_line = true;
            return std::string_view();
        }
        if (n < in.pending.size()) {
            const std::string_view word = in.pending.substr(0, n);
            in.pending.remove_prefix(n);
            if (!collecting) {
                return word;
            }
            in.word.append(word);
            return std::string_view(in.word);
        }
        if (collecting) {
            in.word.append(in.pending);
        } else {
            in.word.assign(in.pending);
            collecting = true;
        }
        in.pending = {};
    }
}

}  // namespace

namespace {

// The usual case of a pipe, on pointers: no kept line, no line to skip,
// and a whole word, ended by a separator, within the bytes at hand.
// Nothing when the case is not that one; the general path then starts
// from the same place.
std::optional<std::string_view> whole_word_at_hand(Input& in) {
    if (in.terminal || in.skip_line || in.line_pos != in.line.size()) {
        return std::nullopt;
    }
    const char* const end = in.pending.data() + in.pending.size();
    const char* first = in.pending.data();
    while (first != end && is_separator(*first)) {
        ++first;
    }
    const char* last = first;
    while (last != end && !is_separator(*last)) {
        ++last;
    }
    const auto size = static_cast<std::size_t>(last - first);
    if (last == end || size == 0 || size > kLongestWord) {
        return std::nullopt;
    }
    in.in_line = true;
    in.pending = std::string_view(last, static_cast<std::size_t>(end - last));
    return std::string_view(first, size);
}

}  // namespace

namespace {

// Every other case: a kept line, the line editor, a word that goes on past
// the bytes at hand.
std::optional<std::string_view> next_word_in_general(Console& con) {
    for (;;) {
        if (const std::optional<std::string_view> word = word_from_line(con.in)) {
            return word;
        }
        if (!con.in.terminal) {
            return word_from_pending(con);
        }
        if (!editor::edit_line(con)) {
            return std::nullopt;
        }
    }
}

}  // namespace

std::optional<std::string_view> next_word(Console& con) {
    if (const std::optional<std::string_view> word = whole_word_at_hand(con.in)) {
        return word;
    }
    return next_word_in_general(con);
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
    if (!healthy(con)) {
        return Got::end;
    }
    // next_word's two paths taken here, so that the usual one is inlined:
    // every element of every system comes this way.
    std::optional<std::string_view> word = whole_word_at_hand(con.in);
    if (!word) {
        word = next_word_in_general(con);
        if (!word) {
            return Got::end;
        }
    }
    return read_real(*word, target) ? Got::number : Got::not_a_number;
}

void drop_line(Console& con) {
    con.in.line_pos = con.in.line.size();
    if (con.in.in_line) {
        con.in.skip_line = true;
    }
}

namespace bytes {

// A pipe's key is the byte after the line read last. The rest of that line
// is kept for the reads after the key, up to a whole word beyond
// kLongestWord and cut after its last whole word; past that it is skipped.
namespace {

void step_over_rest_of_line(Console& con) {
    Input& in = con.in;
    if (!in.skip_line && !in.in_line) {
        return;
    }
    if (!in.skip_line) {
        in.line.clear();
        in.line_pos = 0;
        for (;;) {
            if (in.pending.empty() && !refill(con)) {
                in.in_line = false;
                return;
            }
            const char* const end = line_end(in.pending);
            const std::size_t take =
                end == nullptr ? in.pending.size()
                               : static_cast<std::size_t>(end - in.pending.data()) + line_end_size(in.pending, end);
            const std::size_t room = kLongestWord + 1 - in.line.size();
            if (take > room) {
                in.line.append(in.pending.substr(0, room));
                in.pending.remove_prefix(room);
                std::size_t cut = in.line.size();
                while (cut > 0 && !is_separator(in.line[cut - 1])) {
                    --cut;
                }
                if (cut > 0) {
                    in.line.resize(cut);
                }
                in.line += '\n';
                in.skip_line = true;
                break;
            }
            in.line.append(in.pending.substr(0, take));
            in.pending.remove_prefix(take);
            if (end != nullptr) {
                in.in_line = false;
                return;
            }
        }
    }
    while (!skip_to_line_end(in)) {
        if (!refill(con)) {
            in.skip_line = false;
            in.in_line = false;
            return;
        }
    }
}

}  // namespace

void step_over_line(Console& con) {
    step_over_rest_of_line(con);
    if (follows_cr(con.in)) {
        const std::optional<char> next = next_byte(con);
        if (next && *next != '\n') {
            unread(con);
        }
    }
}

}  // namespace bytes

}  // namespace console
