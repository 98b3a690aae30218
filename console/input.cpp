// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/editor.h"
#include "console/limits.h"
#include "console/passes.h"
#include "console/reads.h"
#include "console/separators.h"
#include "console/state.h"

namespace console {

// The pipe's line state, which no other file reaches.
struct PipeLineAccess {
    static auto& of(Input& in) { return in.pipe.state_; }
    static const auto& of(const Input& in) { return in.pipe.state_; }
};

using text::integer_value;
using text::is_integer_word;
using text::read_real;

namespace {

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

// Skips the queue past the next line end; false when it ran out first.
bool skip_to_line_end(Input& in) {
    auto& pipe = PipeLineAccess::of(in);
    if (in.queue.empty()) {
        return false;
    }
    const std::string_view pending = in.queue.pending();
    const char* const end = line_end(pending);
    if (end == nullptr) {
        in.queue.take_all();
        return false;
    }
    in.queue.take(static_cast<std::size_t>(end - pending.data()) + line_end_size(pending, end));
    pipe.skip_line = false;
    pipe.in_line = false;
    return true;
}

// The next word straight from the bytes read. Only a word that goes on
// past them is copied, and only up to kLongestWord: memory stays bounded
// whatever the input.
std::optional<std::string_view> word_from_pending(Console& con) {
    Input& in = con.in;
    auto& pipe = PipeLineAccess::of(in);
    bool collecting = false;
    for (;;) {
        if (in.queue.empty() && !bytes::refill(con)) {
            return collecting ? std::optional<std::string_view>(pipe.word) : std::nullopt;
        }
        if (pipe.skip_line) {
            skip_to_line_end(in);
            continue;
        }
        const std::string_view pending = in.queue.pending();
        if (!collecting) {
            std::size_t i = 0;
            while (i < pending.size() && is_separator(pending[i])) {
                pipe.in_line = pipe.in_line && pending[i] != '\n' && pending[i] != '\r';
                ++i;
            }
            in.queue.take(i);
            if (i == pending.size()) {
                continue;
            }
            pipe.in_line = true;
        }
        const std::string_view rest = in.queue.pending();
        const std::size_t n = word_length(rest);
        if ((collecting ? pipe.word.size() : 0) + n > kLongestWord) {
            pipe.word.clear();
            pipe.skip_line = true;
            return std::string_view();
        }
        if (n < rest.size()) {
            const std::string_view word = rest.substr(0, n);
            in.queue.take(n);
            if (!collecting) {
                return word;
            }
            pipe.word.append(word);
            return std::string_view(pipe.word);
        }
        if (collecting) {
            pipe.word.append(rest);
        } else {
            pipe.word.assign(rest);
            collecting = true;
        }
        in.queue.take_all();
    }
}

// The usual case of a pipe, on pointers: no kept line, no line to skip,
// and a whole word, ended by a separator, within the bytes at hand.
// Nothing when the case is not that one; the general path then starts
// from the same place.
std::optional<std::string_view> whole_word_at_hand(Input& in) {
    auto& pipe = PipeLineAccess::of(in);
    if (in.terminal || pipe.skip_line || in.line_pos != in.line.size()) {
        return std::nullopt;
    }
    const std::string_view pending = in.queue.pending();
    const char* const end = pending.data() + pending.size();
    const char* first = pending.data();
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
    pipe.in_line = true;
    in.queue.take_to(last);
    return std::string_view(first, size);
}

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

std::string_view bytes_at_hand(const Console& con) {
    const Input& in = con.in;
    const auto& pipe = PipeLineAccess::of(in);
    if (in.terminal || pipe.skip_line || in.line_pos != in.line.size()) {
        return {};
    }
    return in.queue.pending();
}

const char* WordsAtHand::end_in_general(const char* at, const char* end) {
    const char* last = at;
    while (last != end && !is_separator(*last)) {
        ++last;
    }
    const auto size = static_cast<std::size_t>(last - at);
    return last == end || size == 0 || size > kLongestWord ? nullptr : last;
}

std::uint64_t WordsAtHand::eight_in_general(const char* at, const char* end) {
    std::uint64_t eight = 0;
    const std::size_t loaded = std::min<std::size_t>(8, static_cast<std::size_t>(end - at));
    for (std::size_t i = loaded; i-- > 0;) {
        eight = eight << 8 | static_cast<unsigned char>(at[i]);
    }
    return eight;
}

void take_words(Console& con, std::string_view last) {
    Input& in = con.in;
    PipeLineAccess::of(in).in_line = true;
    in.queue.take_to(last.data() + last.size());
}

Scanned scanf(Console& con, int& target) {
    const std::optional<std::string_view> word = no_write_failed(con) ? next_word(con) : std::nullopt;
    if (!word) {
        return Scanned::end;
    }
    if (!is_integer_word(*word)) {
        return Scanned::not_a_number;
    }
    target = integer_value(*word);
    return Scanned::number;
}

Scanned scanf(Console& con, float& target) {
    if (!no_write_failed(con)) {
        return Scanned::end;
    }
    // next_word's two paths taken here, so that the usual one is inlined:
    // every element of every system comes this way.
    std::optional<std::string_view> word = whole_word_at_hand(con.in);
    if (!word) {
        word = next_word_in_general(con);
        if (!word) {
            return Scanned::end;
        }
    }
    return read_real(*word, target) ? Scanned::number : Scanned::not_a_number;
}

void drop_line(Console& con) {
    con.in.line_pos = con.in.line.size();
    auto& pipe = PipeLineAccess::of(con.in);
    if (pipe.in_line) {
        pipe.skip_line = true;
    }
}

namespace {

// A pipe's key is the byte after the line read last. The rest of that line
// is kept for the reads after the key, up to a whole word beyond
// kLongestWord and cut after its last whole word; past that it is skipped.
void step_over_rest_of_line(Console& con) {
    Input& in = con.in;
    auto& pipe = PipeLineAccess::of(in);
    if (!pipe.skip_line && !pipe.in_line) {
        return;
    }
    if (!pipe.skip_line) {
        in.line.clear();
        in.line_pos = 0;
        for (;;) {
            if (in.queue.empty() && !bytes::refill(con)) {
                pipe.in_line = false;
                return;
            }
            const std::string_view pending = in.queue.pending();
            const char* const end = line_end(pending);
            const std::size_t take = end == nullptr
                                         ? pending.size()
                                         : static_cast<std::size_t>(end - pending.data()) + line_end_size(pending, end);
            const std::size_t room = kLongestWord + 1 - in.line.size();
            if (take > room) {
                in.line.append(pending.substr(0, room));
                in.queue.take(room);
                std::size_t cut = in.line.size();
                while (cut > 0 && !is_separator(in.line[cut - 1])) {
                    --cut;
                }
                if (cut > 0) {
                    in.line.resize(cut);
                }
                in.line += '\n';
                pipe.skip_line = true;
                break;
            }
            in.line.append(pending.substr(0, take));
            in.queue.take(take);
            if (end != nullptr) {
                pipe.in_line = false;
                return;
            }
        }
    }
    while (!skip_to_line_end(in)) {
        if (!bytes::refill(con)) {
            pipe.skip_line = false;
            pipe.in_line = false;
            return;
        }
    }
}

// Before a key is read in a pipe: steps over the rest of the line read
// last, keeping it for the reads after the key, and over the LF of a
// CR LF whose CR came last (a line end, or a key of its own).
void step_over_line(Console& con) {
    step_over_rest_of_line(con);
    if (con.in.queue.follows_cr()) {
        const std::optional<char> next = bytes::next_byte(con);
        if (next && *next != '\n') {
            bytes::unread(con);
        }
    }
}

constexpr bool is_printable(char ch) { return ch >= 0x20 && ch <= 0x7e; }

}  // namespace

std::optional<char> getche(Console& con) {
    // Keys typed after Ctrl+D may wait in the bytes at hand: the input has
    // ended all the same.
    if (!no_write_failed(con) || con.in.ended) {
        return std::nullopt;
    }
    std::optional<char> key;
    if (con.in.terminal) {
        key = editor::menu_key(con);
    } else {
        step_over_line(con);
        // A character of several bytes is one key, as at a terminal.
        key = bytes::next_byte(con);
        if (key) {
            (void)bytes::take_continuation(con, static_cast<unsigned char>(*key), nullptr);
        }
    }
    if (key && is_printable(*key)) {
        put(con, std::string_view(&*key, 1));
    }
    return key;
}

}  // namespace console
