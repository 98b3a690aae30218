// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/separators.h"
#include "console/state.h"
#include "text/eight_bytes.h"
#include "text/numbers.h"

// A pipe's quick paths for output and input that come in whole passes: a
// system's words taken at once (input.cpp), output laid out once and
// copied again, and the rows and lines of a screen laid out in one pass
// (blocks.cpp). At a terminal the dialogue takes none of them.
namespace console {

// Whether the input is a pipe or a file, whose words the console does not
// edit: where the quick paths are taken.
inline bool piped(const Console& con) { return !con.in.terminal; }

// The bytes at hand when nothing comes before them (a line kept or to be
// skipped), for WordsAtHand; none otherwise, and at a terminal.
std::string_view bytes_at_hand(const Console& con);

// The words of bytes_at_hand one after another, each whole in them and
// ended by a separator there, with the eight bytes from its first (those
// there, zeros past them; the first in the low byte on any byte order):
// who reads the word reads it from them. Nothing is taken: take_words
// takes the words up to the last one viewed.
class WordsAtHand {
public:
    explicit WordsAtHand(std::string_view bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    // The next word; false when it is not whole in the bytes, or longer
    // than kLongestWord.
    bool next(std::string_view& word, std::uint64_t& eight) {
        const char* at = next_;
        while (at != end_ && is_separator(*at)) {
            ++at;
        }
        // The usual word: one load, which ends it at its first byte up to
        // a blank when that is a separator (a control character that is
        // none, or a word of eight bytes or more, takes the byte-wise
        // scan).
        if (end_ - at >= 8) {
            const std::uint64_t bytes = text::load_eight(at);
            constexpr std::uint64_t kOnes = 0x0101010101010101U;
            const std::uint64_t blanks = (bytes - kOnes * (' ' + 1)) & ~bytes & (kOnes << 7);
            const auto size = static_cast<std::size_t>(__builtin_ctzll(blanks | (std::uint64_t{1} << 63)) / 8);
            if (is_separator(static_cast<char>(bytes >> (8 * size)))) {
                eight = bytes;
                word = std::string_view(at, size);
                next_ = at + size + 1;  // past its separator
                return true;
            }
        }
        // Out of line, and by value: the usual path keeps its words in
        // registers.
        const char* const last = end_in_general(at, end_);
        if (last == nullptr) {
            return false;
        }
        eight = eight_in_general(at, end_);
        word = std::string_view(at, static_cast<std::size_t>(last - at));
        next_ = last + 1;
        return true;
    }

private:
    // The end of the word from `at` by the byte-wise scan; null when it is
    // not whole in the bytes, empty, or longer than kLongestWord.
    static const char* end_in_general(const char* at, const char* end);
    // The bytes from `at` that are there before `end`, up to eight.
    static std::uint64_t eight_in_general(const char* at, const char* end);

    const char* next_;  // past the last word's separator
    const char* end_;
};

// Takes the words WordsAtHand viewed, up to `last`, the last of them.
void take_words(Console& con, std::string_view last);

// Output that recurs alike, kept as it was laid out from a column and
// copied again while the output stands at that column.
struct CachedBlock {
    int from = -1;  // -1: none kept
    int to = 0;
    std::string bytes;
};

// The most a block keeps; a longer one is laid out every time.
inline constexpr std::size_t kLongestBlock = 4096;

// Writes the kept bytes again when the block was laid out from the
// output's column; false, with nothing written, otherwise.
bool print_from_block(Console& con, const CachedBlock& block);

// Writes what `laid_out`, a console in memory that started at con's
// column, holds, and keeps it in the block.
void keep_block(Console& con, CachedBlock& block, const Console& laid_out);

// The block's bytes, from the cache, or laid out by print(console) on a
// console in memory from the same column (no flush can come between),
// then kept and written. At a terminal, print(con) itself.
template <class Print>
void print_block(Console& con, CachedBlock& block, Print print) {
    if (!piped(con)) {
        print(con);
        return;
    }
    if (print_from_block(con, block)) {
        return;
    }
    Console laid_out = in_memory({});
    laid_out.out.column = con.out.column;
    print(laid_out);
    keep_block(con, block, laid_out);
}

// A row of short texts as Rows::row lays it out from a line's start, kept
// so that the same row with one text replaced is a few copies.
struct KeptRow {
    static constexpr std::size_t kMostTexts = kWidth / 8 - 1;
    // The most bytes a row of short texts takes, texts and tabs, and the
    // most that stand before or after one of its texts.
    static constexpr std::size_t kShortRow = 8 * kMostTexts;
    static constexpr std::size_t kAroundText = kShortRow - 8;
    // The texts with their tabs, and room for a copy of kAroundText bytes
    // from any text's start.
    std::array<char, 2 * kShortRow> bytes{};
    std::array<std::uint8_t, kMostTexts + 1> starts{};  // each text's, then the end
    const text::Text* texts = nullptr;                  // the row's own, for the usual layout
    std::size_t count = 0;
    bool short_texts = false;  // at most kMostTexts texts, each of at most seven characters
};

// A short piece of output that starts with a line end, made once: its
// bytes in a fixed copy's room and the column it leaves, its tabs gone to
// their stops (none can reach the edge).
struct LineStart {
    static constexpr std::size_t kMost = 32;
    std::array<char, kMost> bytes{};
    std::uint8_t size = 0;
    std::uint8_t column = 0;
};

// The piece of `text`, which must start with a line end and be shorter
// than LineStart::kMost; otherwise none (size 0, written as nothing).
constexpr LineStart line_start(std::string_view text) {
    LineStart line;
    if (text.empty() || text.front() != '\n' || text.size() >= LineStart::kMost) {
        return line;
    }
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line.bytes[i] = text[i];
        column = text[i] == '\n' ? 0 : text[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
    }
    line.size = static_cast<std::uint8_t>(text.size());
    line.column = static_cast<std::uint8_t>(column);
    return line;
}

// Rows of texts and short lines laid out in one pass under one room made,
// each as print_row, put and printf would lay it out: a screen of
// matrices and answers. Nothing is flushed until it ends. The usual cases
// are inline; a row with a longer text, or a line that reaches the edge,
// takes the usual layout.
class Rows {
public:
    // Room for `most` bytes, the sum of what each call below may write.
    Rows(Console& con, std::size_t most);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // The most a row of `count` texts, or a line of `size` bytes, writes.
    static constexpr std::size_t room_for_row(std::size_t count) {
        return 1 + std::max<std::size_t>(count * 2 * text::kTextBytes, 8 * KeptRow::kMostTexts + kWidth);
    }
    static constexpr std::size_t room_for_line(std::size_t size) { return 2 * size + 2; }
    // lines(LineStart) writes LineStart::kMost, plain(Text) text::kTextBytes
    // and number() text::kNumberText, past the bytes they lay out.

    // A line end, then each text with its tab: print_row of the texts.
    // From a line's start, up to nine texts of at most seven characters
    // end each before the next stop: eight bytes each, no column checked.
    void row(const text::Text* const* texts, std::size_t count) {
        constexpr std::size_t kShortRow = kWidth / 8 - 1;
        constexpr std::size_t kShortText = 7;
        if (count <= kShortRow) {
            char* next = next_;
            *next++ = '\n';
            unsigned sizes = 0;  // above kShortText when any is (all are below 16)
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(next, texts[i]->chars.data(), kShortText + 1);
                next += texts[i]->size + 1;
                sizes |= texts[i]->size;
            }
            if (sizes <= kShortText) {
                next_ = next;
                column_ = static_cast<int>(8 * count);
                return;
            }
        }
        row_in_general(texts, count);
    }

    // The row of the texts first[0..count), as row() lays it out, kept in
    // `kept` as well; the texts must stay where they are while it is used.
    void row_kept(const text::Text* first, std::size_t count, KeptRow& kept) {
        constexpr std::size_t kShortText = 7;
        kept.texts = first;
        kept.count = count;
        kept.short_texts = false;
        if (count <= KeptRow::kMostTexts) {
            char* next = next_;
            *next++ = '\n';
            std::size_t at = 0;
            unsigned sizes = 0;  // above kShortText when any is (all are below 16)
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(next + at, first[i].chars.data(), kShortText + 1);
                std::memcpy(kept.bytes.data() + at, first[i].chars.data(), kShortText + 1);
                kept.starts[i] = static_cast<std::uint8_t>(at);
                at += first[i].size + 1U;
                sizes |= first[i].size;
            }
            kept.starts[count] = static_cast<std::uint8_t>(at);
            if (sizes <= kShortText) {
                kept.short_texts = true;
                next_ = next + at;
                column_ = static_cast<int>(8 * count);
                return;
            }
        }
        replaced_in_general(kept, count, first[0]);  // no text replaced
    }

    // `count` kept rows one after another, row i with its text at `index`
    // (from 0) replaced by column[i]. A row of short texts with a short
    // text put in is three copies: the bytes before the text, the text and
    // its tab, and the bytes after; its stops need no column, every text
    // and tab lying within eight bytes.
    void rows_replaced(const KeptRow* kept, std::size_t count, std::size_t index, const text::Text* column) {
        constexpr std::size_t kShortText = 7;
        char* next = next_;
        for (std::size_t i = 0; i < count; ++i) {
            const KeptRow& kept_row = kept[i];
            const text::Text& text = column[i];
            if (!kept_row.short_texts || text.size > kShortText) {
                next_ = next;
                replaced_in_general(kept_row, index, text);
                next = next_;
                continue;
            }
            const std::size_t start = kept_row.starts[index];
            const std::size_t after = kept_row.starts[index + 1];
            const std::size_t end = kept_row.starts[kept_row.count];
            *next = '\n';
            std::memcpy(next + 1, kept_row.bytes.data(), KeptRow::kAroundText);
            std::memcpy(next + 1 + start, text.chars.data(), kShortText + 1);
            const std::size_t rest = start + text.size + 1;
            std::memcpy(next + 1 + rest, kept_row.bytes.data() + after, KeptRow::kAroundText);
            next += 1 + rest + (end - after);
            column_ = static_cast<int>(8 * kept_row.count);
        }
        next_ = next;
    }

    // Pieces laid out one after another as put lays out their bytes; a
    // tab in a piece goes to the next stop.
    void line(std::initializer_list<std::string_view> pieces);

    // Lines that start with a line end, hold no tab and are shorter than
    // a row: each starts at the edge and ends before it, a copy.
    void lines(std::string_view text) {
        if (text.empty() || text.front() != '\n' || text.size() > static_cast<std::size_t>(kWidth)) {
            line({text});
            return;
        }
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        column_ = static_cast<int>(text.size() - 1 - text.rfind('\n'));
    }

    // A piece made by line_start: one copy of its room, whatever its size.
    void lines(const LineStart& line) {
        std::memcpy(next_, line.bytes.data(), LineStart::kMost);
        next_ += line.size;
        column_ = line.size != 0 ? line.column : column_;
    }

    // Characters that are neither tabs nor line ends (a number's text),
    // copied whole while they end before the edge; and a tab.
    void plain(std::string_view text) {
        if (column_ + static_cast<int>(text.size()) >= kWidth) {
            line({text});
            return;
        }
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        column_ += static_cast<int>(text.size());
    }
    // A value's text made before, as plain() lays out its characters: a
    // copy of text::kTextBytes, whatever its size.
    void plain(const text::Text& text) {
        if (column_ + text.size >= kWidth) {
            line({text.view()});
            return;
        }
        std::memcpy(next_, text.chars.data(), text::kTextBytes);
        next_ += text.size;
        column_ += text.size;
    }
    // A value's "%g" text, laid out as plain() lays out its characters:
    // formatted where it goes, so no copy waits on the formatter's stores.
    // It may write up to text::kNumberText bytes.
    void number(float v) {
        const std::string_view text = text::format_g(v, next_);
        if (column_ + static_cast<int>(text.size()) >= kWidth) {
            number_to_edge(text);
            return;
        }
        next_ += text.size();
        column_ += static_cast<int>(text.size());
    }
    void tab() {
        const int stop = (column_ / 8 + 1) * 8;
        column_ = stop >= kWidth ? 0 : stop;
        *next_++ = column_ == 0 ? '\n' : '\t';
    }

private:
    void row_in_general(const text::Text* const* texts, std::size_t count);
    // The kept row with its text at `index` replaced by `text`, from the
    // row's own texts (with `index` past them, the row as it is).
    void replaced_in_general(const KeptRow& kept, std::size_t index, const text::Text& text);
    // A number's text, formatted at next_, that reaches the edge.
    void number_to_edge(std::string_view formatted);
    // The line written when it reaches no edge; false, nothing written, else.
    bool line_within_row(std::initializer_list<std::string_view> pieces);
    // Hands the output to the usual layout for a part that may write up to
    // `room` bytes, and takes it back after.
    void release(std::size_t room);
    void reopen();

    Console& con_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t left_ = 0;  // the room still needed, while released
    int column_ = 0;
};

}  // namespace console
