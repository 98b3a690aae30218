// SPDX-License-Identifier: MIT
#include "dialogue/entry.h"

#include <array>

#include "console/passes.h"
#include "text/short_words.h"
#include "text/words.h"

namespace dialogue {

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
// word is read from its eight bytes where they lie before `end`.
bool read_element(std::string_view word, const char* end, float& value, text::Text& shown) {
    if (word.size() <= text::kLongestShortWord && end - word.data() >= 8) {
        switch (text::read_short(text::load_eight(word.data()), word.size(), value, shown)) {
            case text::Short::own_text:
                return true;
            case text::Short::value:
                text::format_text(value, shown);
                return true;
            case text::Short::other:
                break;
        }
    }
    if (!text::read_real(word, value)) {
        return false;
    }
    text::format_text(value, shown);
    return true;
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
    const auto order = static_cast<std::size_t>(n);
    const std::size_t count = order * order + order;
    constexpr auto kMost = static_cast<std::size_t>(solver::kMaxOrder);
    std::array<std::string_view, kMost*(kMost + 1)> words;
    if (!console::words_at_hand(con, words.data(), count)) {
        return false;
    }
    // The words and the separator after the last lie in the bytes at hand.
    const std::string_view last = words[count - 1];
    const char* const end = last.data() + last.size() + 1;
    const std::string_view* word = words.data();
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j, ++word) {
            if (!read_element(*word, end, s.a[i][j], s.shown_a[i][j])) {
                return false;
            }
        }
    }
    for (int i = 1; i <= n; ++i, ++word) {
        if (!read_element(*word, end, s.b[i], s.shown_b[i])) {
            return false;
        }
    }
    console::print_block(con, s.entry[static_cast<std::size_t>(n)],
                         [n](Console& laid_out) { print_entry(laid_out, n); });
    console::take_words(con, last);
    return true;
}

}  // namespace dialogue
