// SPDX-License-Identifier: MIT
#include "dialogue/entry.h"

#include <array>

#include "console/passes.h"
#include "text/short_words.h"
#include "text/words.h"

namespace dialogue {

// For m = n = 2 the prompts run e11, e12, e21, e22. Elements read before the input ends stay in a.
bool get(Console& con, Matrix& a, int m, int n, Prompts& prompts) {
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (!ask(con, a[i][j], prompts.a[i][j], "e%d%d=\t", i, j)) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// The value of a number word and its text; false when it is none. A short
// word is read from `eight`, its bytes and what follows them.
bool read_element(std::string_view word, std::uint64_t eight, float& value, text::Text& shown) {
    switch (text::read_short(eight, word.size(), value, shown)) {
        case text::Short::own_text:
            return true;
        case text::Short::value:
            text::format_text(value, shown);
            return true;
        case text::Short::other:
            break;
    }
    if (!text::read_real(word, value)) {
        return false;
    }
    text::format_text(value, shown);
    return true;
}

// The next word at hand read into value and shown; false when there is
// none or it is no number.
bool next_element(console::WordsAtHand& words, std::string_view& word, float& value, text::Text& shown) {
    std::uint64_t eight = 0;
    return words.next(word, eight) && read_element(word, eight, value, shown);
}

// What the entry of an order-n system writes when every word is a number.
void print_entry(Console& con, int n) {
    console::printf(con, "Matrix A:\n");
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            console::printf(con, "e%d%d=\t", i, j);
        }
    }
    console::printf(con, "Matrix B:\n");
    for (int i = 1; i <= n; ++i) {
        console::printf(con, "e%d=\t", i);
    }
}

}  // namespace

bool get_at_hand(Console& con, System& s) {
    const int n = s.n;
    if (!console::piped(con) || n < 1 || n > solver::kMaxOrder || !console::no_write_failed(con)) {
        return false;
    }
    // The words found and read in one pass over the bytes at hand; none
    // is taken unless every one is a number.
    console::WordsAtHand words(console::bytes_at_hand(con));
    std::string_view word;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (!next_element(words, word, s.a[i][j], s.shown_a[i][j])) {
                return false;
            }
        }
    }
    for (int i = 1; i <= n; ++i) {
        if (!next_element(words, word, s.b[i], s.shown_b[i])) {
            return false;
        }
    }
    console::print_block(con, s.entry[static_cast<std::size_t>(n)],
                         [n](Console& laid_out) { print_entry(laid_out, n); });
    console::take_words(con, word);
    return true;
}

}  // namespace dialogue
