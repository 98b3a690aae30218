// SPDX-License-Identifier: MIT
// Keys typed at a terminal, through the line editor of the in-memory
// console: printable characters, in UTF-8 too, of one column, of two and
// of none (and bytes cut short or no character at all), Backspace (DEL
// and Ctrl+H), Ctrl+U, Ctrl+W, escape sequences whole and cut, CR and LF,
// Ctrl+D. Prompts of every length come before the reads, as the
// dialogue's do, and number reads and key reads take turns.
//
// After every line and every key read, a terminal model of what was
// written (tests/support/screen.h) must show exactly the line the reader takes, at the
// cursor where the line began, with nothing before it changed and nothing
// after it left over; the line holds only characters that were typed; and
// every number read is a word of that line, read as the C library reads it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/editor.h"
#include "harness.h"
#include "number_oracle.h"
#include "screen.h"

namespace harness::editing {

// An input byte below 0x80 is that key; one above picks a key of several
// bytes, or one that comes often: keys of every kind a terminal sends, and
// bytes no key is made of.
// clang-format off
constexpr std::array<std::string_view, 87> kKeys = {
    // Characters of one column.
    "\xc3\xa9", "\xc3\x9f", "\xe2\x82\xac", "\xd0\xb6", "\xc2\xb7", "\xe2\x88\x92", "\xc2\xbd",
    // Control characters in UTF-8, and bytes that are no character:
    // continuations alone, a lead cut short, overlong forms, a surrogate,
    // past U+10FFFF, never in UTF-8.
    "\xc2\x85", "\xc2\x9b", "\x80", "\xbf", "\xc3", "\xe2\x82", "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80",
    "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xff",
    // Escape sequences whole: arrows, Home, End, Insert, Delete, pages,
    // function keys, with modifiers, bracketed paste.
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOD", "\x1b[H", "\x1b[F", "\x1b[2~", "\x1b[3~",
    "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1b[1;2D", "\x1b[200~", "\x1b[201~",
    // ... and cut, and Alt+key.
    "\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[15", "\x1bO", "\x1b" "1", "\x1bx",
    // Editing keys and line ends.
    "\x7f", "\x7f", "\x7f", "\b", "\b", "\x15", "\x17", "\x17", "\r", "\n", "\n", "\r\n", "\x04", "\t", "\v\f",
    // Words and blanks.
    " ", " ", "  ", "0", "1", "7", "-", ".", "e", "1.5e3 ", "-0.25 ", "+7 ", ".5 ", "1e-46 ", "3.4028235e38 ",
    "123456789012 ", "1e39 ",
    // Characters of two columns, and marks of none.
    "\xef\xbc\x92", "\xef\xbc\x8e", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xe3\x83\xbc",
    "\xcc\x81", "\xcc\x88", "e\xcc\x81", "1\xcc\xb8", "\xe2\x80\x8b",
};
// clang-format on

// The size above counts them: a key left out would be an empty one.
constexpr bool every_key_typed(std::size_t from = 0) {
    return from == kKeys.size() || (!kKeys[from].empty() && every_key_typed(from + 1));
}
static_assert(every_key_typed());

constexpr bool is_parameter(char ch) { return ch >= 0x20 && ch <= 0x3f; }

// No terminal sends a sequence of more parameter bytes than this; a
// reader may well give up on one before it ends.
constexpr int kLongestParameters = 16;

std::string keys_of(const std::uint8_t* data, std::size_t size) {
    std::string keys;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] < 0x80) {
            keys += static_cast<char>(data[i]);
        } else {
            keys += kKeys[(data[i] - 0x80U) % kKeys.size()];
        }
    }
    std::string bounded;
    int parameters = -1;  // within ESC [: how many so far
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (parameters >= 0 && is_parameter(keys[i]) && ++parameters > kLongestParameters) {
            bounded += '~';
            parameters = -1;
        } else if (parameters >= 0 && !is_parameter(keys[i])) {
            parameters = -1;
        }
        bounded += keys[i];
        if (keys[i] == '[' && i > 0 && keys[i - 1] == '\x1b' && parameters < 0) {
            parameters = 0;
        }
    }
    return bounded;
}

// Past the UTF-8 character whose lead byte is at `i`: as far as its bytes
// are well formed.
std::size_t past_character(std::string_view keys, std::size_t i) {
    const auto lead = static_cast<unsigned char>(keys[i]);
    const int more = lead >= 0xc2 && lead <= 0xdf   ? 1
                     : lead >= 0xe0 && lead <= 0xef ? 2
                     : lead >= 0xf0 && lead <= 0xf4 ? 3
                                                    : 0;
    const unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    std::size_t end = i + 1;
    for (int k = 0; k < more && end < keys.size(); ++k, ++end) {
        const auto b = static_cast<unsigned char>(keys[end]);
        if (k == 0 ? b < low || b > high : (b & 0xc0U) != 0x80U) {
            break;
        }
    }
    return end;
}

// Where the key that starts with Esc at `i` ends when it is one to
// ignore, all its bytes being at hand: ESC [ with its parameters and final
// byte, the Linux console's ESC [ [ x, ESC O x, and Alt with a key (Esc and
// a byte, a character, or a sequence of its own). i itself when the Esc
// stands alone: at the end, or before Enter, which still ends the line.
std::size_t past_sequence(std::string_view keys, std::size_t i) {
    if (i + 1 >= keys.size() || keys[i] != '\x1b' || keys[i + 1] == '\r' || keys[i + 1] == '\n') {
        return i;
    }
    std::size_t at = i + 1;
    if (keys[at] == '\x1b') {
        ++at;
        if (at == keys.size() || (keys[at] != '[' && keys[at] != 'O')) {
            return at;  // Alt+Esc
        }
    }
    if (keys[at] == 'O') {
        return std::min(at + 2, keys.size());
    }
    if (keys[at] != '[') {
        return static_cast<unsigned char>(keys[at]) >= 0x80 ? past_character(keys, at) : at + 1;
    }
    ++at;
    if (at < keys.size() && keys[at] == '[') {
        return std::min(at + 2, keys.size());
    }
    while (at < keys.size() && is_parameter(keys[at])) {
        ++at;
    }
    return std::min(at + 1, keys.size());
}

// The bytes of `keys` that are text: not escape sequences nor control
// keys, with tabs and the like as the blanks they are.
std::string typed_text(std::string_view keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto b = static_cast<unsigned char>(keys[i]);
        if (const std::size_t end = past_sequence(keys, i); end != i) {
            i = end - 1;
            continue;
        }
        if (b == '\t' || b == '\v' || b == '\f') {
            text += ' ';
        } else if (b >= 0x20 && b != 0x7f) {
            text += keys[i];
        }
    }
    return text;
}

bool is_subsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char ch : part) {
        at = whole.find(ch, at);
        if (at == std::string_view::npos) {
            return false;
        }
        ++at;
    }
    return true;
}

std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += ch;
        } else {
            char hex[8];
            (void)std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

// As check(), telling both sides when they differ.
void check_same(std::string_view shown, std::string_view line, const char* what) {
    if (shown != line) {
        (void)std::fprintf(stderr, "screen: \"%s\"\nline:   \"%s\"\n", escaped(shown).c_str(), escaped(line).c_str());
    }
    check(shown == line, what);
}

std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class Session {
public:
    explicit Session(std::string_view keys) : keys_(keys), con_(console::in_memory(keys, true)) {}

    bool ended() const { return done_; }

    // A prompt of tabs and dashes that ends at `column`; from column 80 on
    // its last tab ends the row, and the dashes start the next.
    void prompt(std::size_t column) {
        console::put(con_, std::string(column / 8, '\t') + std::string(column % 8, '-'));
        show();
    }

    // A number read, as the dialogue makes them.
    void read_number(bool integer) {
        while (next_ == words_.size()) {
            if (!edit_line()) {
                return;
            }
        }
        const std::string& word = words_[next_++];
        const std::size_t shown_before = shown_;
        console::Scanned got = console::Scanned::end;
        if (integer) {
            int value = 0;
            got = console::scanf(con_, value);
            check(got != console::Scanned::end, "a word the screen shows is read");
            check((got == console::Scanned::number) == oracle::strtol_takes_whole(word),
                  "a word shown reads as an integer exactly when strtol takes it whole");
            check(got != console::Scanned::number || value == oracle::strtol_value(word),
                  "an integer read has the value of the word shown");
        } else {
            float value = 0.0F;
            got = console::scanf(con_, value);
            check(got != console::Scanned::end, "a word the screen shows is read");
            check((got == console::Scanned::number) == oracle::strtof_takes_whole(word),
                  "a word shown reads as a real exactly when strtof takes it whole");
            check(got != console::Scanned::number || bits(value) == bits(oracle::strtof_value(word)),
                  "a real read has the value of the word shown");
        }
        check(console::output(con_).size() == shown_before, "a word already on the line is read without echo");
        if (got == console::Scanned::not_a_number) {
            console::drop_line(con_);
            next_ = words_.size();
        }
    }

    // The key read of the menu.
    void read_key() {
        screen_.watch();
        const screen::Position start = screen_.cursor();
        const std::size_t from = at();
        const bool ended_before = con_.in.ended;
        const std::size_t output_before = console::output(con_).size();
        const std::optional<char> key = console::getche(con_);
        const bool wrote = console::output(con_).size() != output_before;
        show();
        const std::string_view taken = keys_.substr(from, at() - from);
        check(!ended_before || !key, "once Ctrl+D has ended the input, no key is taken");
        // Escape sequences skipped, then the key: one byte, or a character.
        std::size_t i = 0;
        for (std::size_t end = past_sequence(taken, i); end != i; end = past_sequence(taken, i)) {
            i = end;
        }
        if (!key) {
            check(i == taken.size() || (i + 1 == taken.size() && taken[i] == '\x04'),
                  "the key read ends only at Ctrl+D or the input's end");
            done_ = true;
        } else {
            check(i < taken.size() && taken[i] == *key, "the key read is the first key typed that is no sequence");
            for (std::size_t j = i + 1; j < taken.size(); ++j) {
                check((static_cast<unsigned char>(taken[j]) & 0xc0U) == 0x80U,
                      "only the rest of its character comes with the key");
            }
        }
        check(screen_.unchanged_before(start), "the key read leaves the screen before it alone");
        const bool printable = key && *key >= 0x20 && *key <= 0x7e;
        check(screen_.text(start, screen_.cursor()) == (printable ? std::string(1, *key) : std::string()),
              "a printable key is shown where the cursor was, and nothing else is");
        // What stood at the cursor before may still show there (after a
        // line that filled its row, a tab brings the cursor back onto its
        // last cell): the key read itself writes nothing else.
        check(printable || !wrote, "a key that is not shown writes nothing");
        check(!wrote || screen_.blank_from(screen_.cursor()), "nothing shows past the cursor after a key");
    }

private:
    std::size_t at() const { return static_cast<std::size_t>(con_.in.queue.pending().data() - keys_.data()); }

    // The output as a terminal's output processing (ONLCR) hands it on:
    // each line end with a carriage return before it.
    void show() {
        const std::string_view out = console::output(con_);
        std::string bytes;
        for (const char ch : out.substr(shown_)) {
            if (ch == '\n') {
                bytes += '\r';
            }
            bytes += ch;
        }
        screen_.write(bytes);
        shown_ = out.size();
    }

    // One line edited, and what the screen shows of it; false when the
    // input ended before any of it.
    bool edit_line() {
        const std::string_view rest =
            std::string_view(con_.in.line).substr(std::min(con_.in.line_pos, con_.in.line.size()));
        check(rest.find_first_not_of(" \n") == std::string_view::npos,
              "a new line is edited only when the reader holds no word of the last one");
        screen_.watch();
        const screen::Position start = screen_.cursor();
        const std::size_t from = at();
        const std::size_t output_before = console::output(con_).size();
        const bool got = console::editor::edit_line(con_);
        const bool wrote = console::output(con_).size() != output_before;
        show();
        const screen::Position cursor = screen_.cursor();
        check(screen_.unchanged_before(start), "an edited line leaves the screen before it alone");
        // As after a key read, what stood at the cursor may still show when
        // nothing was drawn.
        check(!wrote || screen_.blank_from(cursor), "nothing shows past the cursor after a line");
        if (!got) {
            check(cursor == start, "a line ended before any of it leaves the cursor where it began");
            done_ = true;
            return false;
        }
        std::string_view line = con_.in.line;
        check(!line.empty() && line.back() == '\n', "a line read ends with a line end");
        line.remove_suffix(1);
        std::string shown;
        if (con_.in.ended) {
            // Ctrl+D or the input's end: the line stops at the cursor,
            // with no line end drawn.
            shown = screen_.text(start, cursor, line);
            check_same(shown, line, "the screen shows the line ended by Ctrl+D up to the cursor");
        } else {
            // Enter: the cursor goes to the start of a row below; the
            // screen cannot tell blanks at the line's end from none.
            check(cursor.column == 0 && start.row < cursor.row, "Enter takes the cursor to the start of a new row");
            const screen::Position end{cursor.row - 1, screen_.width()};
            shown = screen_.text(start, end, line);
            check_same(without_trailing_blanks(shown), without_trailing_blanks(line),
                       "the screen shows the line ended by Enter");
        }
        check(is_subsequence(line, typed_text(keys_.substr(from, at() - from))),
              "the line holds only characters typed for it");
        words_ = words_of(shown);
        next_ = 0;
        return true;
    }

    std::string_view keys_;
    console::Console con_;
    screen::Screen screen_{console::kWidth};
    std::size_t shown_ = 0;  // the output the model has been given
    std::vector<std::string> words_;
    std::size_t next_ = 0;  // the next of them to be read
    bool done_ = false;
};

}  // namespace harness::editing

// The first byte tells which reads come, two bits each in turn (a real, an
// integer or a key), the second the prompts' lengths; the rest are keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string keys = harness::editing::keys_of(data + 2, size - 2);
    harness::editing::Session session(keys);
    for (std::size_t read = 0; !session.ended() && read <= 2 * keys.size() + 8; ++read) {
        session.prompt((data[1] + 29U * read) % 90U);
        const unsigned kind = data[0] >> (read % 4 * 2) & 3U;
        if (kind == 3) {
            session.read_key();
        } else {
            session.read_number(kind == 2);
        }
    }
    return 0;
}
