// SPDX-License-Identifier: MIT
// The output's layout on the console's 80 columns: text, printf and the
// rows of a matrix, written straight into the output buffer.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/echo.h"
#include "console/output.h"
#include "console/state.h"

namespace console {

using text::format_d;
using text::format_g;
using text::kLongestG;
using text::kNumberText;
using text::kTextBytes;
using text::Text;

void clrscr(Console& con) {
    if (con.out.terminal) {
        echo::clear_screen(con.out.buffer);
    }
    con.out.column = 0;
}

namespace {

// How many characters at the start of `text` are neither line ends nor tabs.
std::size_t ordinary_run(std::string_view text) {
    const auto* line_end = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    const std::size_t limit = line_end == nullptr ? text.size() : static_cast<std::size_t>(line_end - text.data());
    const auto* tab = static_cast<const char*>(std::memchr(text.data(), '\t', limit));
    return tab == nullptr ? limit : static_cast<std::size_t>(tab - text.data());
}

// How many of the eight characters in w (first in the low byte, as
// memcpy loads them on a little-endian machine) come before the first that
// is a control character or '%'. The tests flag the first such byte
// exactly; only bytes after it may be flagged falsely.
int ordinary_prefix(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighs = 0x8080808080808080U;
    const std::uint64_t below_space = (w - kOnes * ' ') & ~w & kHighs;
    const std::uint64_t percent = w ^ (kOnes * '%');
    const std::uint64_t flagged = below_space | ((percent - kOnes) & ~percent & kHighs);
    if (flagged == 0) {
        return 8;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_clzll(flagged) / 8;
#else
    return __builtin_ctzll(flagged) / 8;
#endif
}

// The column after a tab from each column: the next stop of 8, or 0 when
// that stop is the edge and the line ends.
constexpr std::array<int, kWidth> kTabStops = [] {
    std::array<int, kWidth> stops{};
    for (int column = 0; column < kWidth; ++column) {
        const int stop = (column / 8 + 1) * 8;
        stops[static_cast<std::size_t>(column)] = stop >= kWidth ? 0 : stop;
    }
    return stops;
}();

// The longest number text: -1.23457e+38, and -2147483648 for "%d".
constexpr int kLongestNumber = 12;
static_assert(kNumberText >= 2 * static_cast<std::size_t>(kLongestNumber));
static_assert(kLongestG <= kLongestNumber && kTextBytes <= kNumberText);

// From a tab stop, a text of at most this many characters ends before the
// next stop, where its tab goes: the two are a copy of eight bytes.
constexpr std::size_t kShortText = 7;

// Text on its way to the output, laid out on the console's columns: a
// character in the last column ends the line, a tab goes to the next stop
// of 8 or ends the line when that stop is the edge. It is written straight
// into the output buffer.
//
// Room is made once per call, for the most the call can write (a
// character at most two bytes, with the line end it may bring; a number
// kNumberText), so that the character and number paths check nothing but
// the column.
class Layout {
public:
    Layout(Console& con, std::size_t most) : con_(con), column_(con.out.column) {
        next_ = con_.out.buffer.room(most);
        end_ = next_ + most;
    }
    ~Layout() {
        assert(next_ <= end_);
        con_.out.buffer.commit(next_);
        con_.out.column = column_;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The room any text needs.
    static std::size_t room_for(std::string_view text) { return 2 * text.size(); }
    static constexpr std::size_t kRoomForNumber = kNumberText;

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

    void character(char ch) {
        if (ch == '\t') {
            tab();
        } else if (ch == '\n') {
            *next_++ = '\n';
            column_ = 0;
        } else {
            printable(ch);
        }
    }

    // Any character but a tab or a line end.
    void printable(char ch) {
        *next_++ = ch;
        if (++column_ == kWidth) {
            *next_++ = '\n';
            column_ = 0;
        }
    }

    void tab() {
        column_ = kTabStops[static_cast<std::size_t>(column_)];
        *next_++ = column_ == 0 ? '\n' : '\t';
    }

    // "%g" and "%d", formatted straight into the output; the formatter's
    // scratch bytes past its end lie within the room made for the number.
    void value(float v) { number(format_g(v, next_).size()); }

    void value(int v) {
        if (v >= 0 && v <= 9) {
            printable(static_cast<char>('0' + v));  // the indices of every prompt
            return;
        }
        number(format_d(v, next_).size());
    }

    // The first `run` of eight ordinary characters, where all eight fit
    // before the last column. All eight are stored: the rest lie past the
    // end, within the room made for the template.
    bool eight_fit() const { return column_ + 8 < kWidth; }
    void eight(std::uint64_t characters, int run) {
        std::memcpy(next_, &characters, sizeof characters);
        in_place(static_cast<std::size_t>(run));
    }

    // A text made before, laid out as a number formatted here would be.
    void value(const Text& v) {
        std::memcpy(next_, v.chars.data(), kTextBytes);
        number(v.size);
    }

    // Texts of at most seven characters, each with its tab, from the start
    // of a line: each text ends before the next stop and its tab goes
    // there, so up to nine of them are copies, eight bytes each, and no
    // column is checked. False, with nothing written, when one is longer.
    bool short_values_and_tabs(const Text* first, const Text* last) {
        constexpr std::ptrdiff_t kMost = kWidth / 8 - 1;
        if (column_ != 0 || last - first > kMost) {
            return false;
        }
        char* next = next_;
        std::size_t longest = 0;
        for (const Text* v = first; v != last; ++v) {
            std::memcpy(next, v->chars.data(), kShortText + 1);
            next += v->size + 1;
            longest = std::max<std::size_t>(longest, v->size);
        }
        if (longest > kShortText) {
            return false;
        }
        next_ = next;
        column_ = static_cast<int>(8 * (last - first));
        return true;
    }

    // One such text and its tab from a column up to 64, where neither can
    // reach the edge. False, writing nothing, for a longer text or further
    // along the line.
    bool short_value_and_tab(const Text& v) {
        constexpr int kLastStart = kWidth - 16;
        if (v.size > kShortText || column_ > kLastStart) {
            return false;
        }
        std::memcpy(next_, v.chars.data(), kShortText + 1);
        next_ += v.size + 1;
        column_ = ((column_ + v.size) | 7) + 1;
        return true;
    }

private:
    // A number's `size` characters just written at next_, laid out as its
    // characters one at a time would be: a text that reaches the last
    // column (one of at most kLongestNumber characters can reach it only
    // once) gets the line end after the character there, the rest moved
    // one byte on, within the number's room.
    void number(std::size_t size) {
        const auto before_edge = static_cast<std::size_t>(kWidth - column_);
        if (size < before_edge) {
            in_place(size);
            return;
        }
        std::memmove(next_ + before_edge + 1, next_ + before_edge, size - before_edge);
        next_[before_edge] = '\n';
        next_ += size + 1;
        column_ = static_cast<int>(size - before_edge);
    }

    void in_place(std::size_t size) {
        next_ += size;
        column_ += static_cast<int>(size);
    }

    Console& con_;
    int column_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace

void put(Console& con, std::string_view text) {
    // A long text in pieces, so that the room made stays small.
    constexpr std::size_t kPiece = 1 << 12;
    for (; text.size() > kPiece; text.remove_prefix(kPiece)) {
        const std::string_view piece = text.substr(0, kPiece);
        Layout(con, Layout::room_for(piece)).text(piece);
    }
    Layout(con, Layout::room_for(text)).text(text);
}

void fresh_line(Console& con) {
    if (con.out.column != 0) {
        put(con, "\n");
    }
}

namespace {

void lay_out(Console& con, std::string_view format, const Arg* args, std::size_t count) {
    Layout layout(con, Layout::room_for(format) + count * Layout::kRoomForNumber);
    const Arg* arg = args;
    const char* next = format.data();
    const char* const end = next + format.size();
    while (next != end) {
        const char ch = *next;
        if (ch >= ' ' && ch != '%') {
            // Printable: the usual case. A longer run goes up to eight
            // at once while all eight end before the last column.
            if (end - next >= 8 && layout.eight_fit()) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, next, sizeof eight);
                const int run = ordinary_prefix(eight);
                layout.eight(eight, run);
                next += run;
                continue;
            }
            layout.printable(ch);
            ++next;
            continue;
        }
        if (ch != '%' || next + 1 == end) {
            layout.character(ch);
            ++next;
            continue;
        }
        const char conversion = next[1];
        next += 2;
        if (conversion == 'd') {
            assert(arg < args + count && arg->kind == Arg::Kind::integer);
            layout.value(arg->integer);
            ++arg;
        } else if (conversion == 'g') {
            assert(arg < args + count && arg->kind != Arg::Kind::integer);
            if (arg->kind == Arg::Kind::text) {
                layout.value(*arg->text);
            } else {
                layout.value(arg->real);
            }
            ++arg;
        } else {
            assert(conversion == '%');
            layout.printable('%');
        }
    }
    assert(arg == args + count);
}

}  // namespace

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count) {
    lay_out(con, format, args, count);
    flush_if_full(con.out);
}

void print_and_cache(Console& con, CachedPrintf& cache, std::string_view format, const Arg* args, std::size_t count) {
    Output& out = con.out;
    const int from = out.column;
    const std::size_t before = out.buffer.size();
    lay_out(con, format, args, count);
    const std::string_view laid_out = out.buffer.view().substr(before);
    cache.from = laid_out.size() <= cache.bytes.size() ? from : -1;
    cache.to = out.column;
    cache.size = static_cast<std::uint8_t>(std::min(laid_out.size(), cache.bytes.size()));
    std::memcpy(cache.bytes.data(), laid_out.data(), cache.size);
    flush_if_full(con.out);
}

void print_from_cache(Console& con, const CachedPrintf& cache) {
    assert(cache.from == con.out.column);
    char* const at = con.out.buffer.room(cache.bytes.size());
    std::memcpy(at, cache.bytes.data(), cache.bytes.size());
    con.out.buffer.commit(at + cache.size);
    con.out.column = cache.to;
    flush_if_full(con.out);
}

void print_row(Console& con, const Text* first, const Text* last) {
    {
        Layout layout(con, 1 + static_cast<std::size_t>(last - first) * (Layout::kRoomForNumber + 1));
        layout.character('\n');
        // While the texts are short each ends at the next tab stop and the
        // row is a few copies. Else a longer one takes the columns' model,
        // and the short ones around it go on from their stops.
        if (!layout.short_values_and_tabs(first, last)) {
            for (; first != last; ++first) {
                if (!layout.short_value_and_tab(*first)) {
                    layout.value(*first);
                    layout.tab();
                }
            }
        }
    }
    flush_if_full(con.out);
}

}  // namespace console
