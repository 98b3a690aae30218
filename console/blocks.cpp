// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>
#include <vector>

#include "console/console.h"
#include "console/output.h"
#include "console/passes.h"

namespace console {

// Replays the stored bytes only from the column they were laid out at, since tabs and line breaks
// in them depend on it. On false nothing has been written, and the caller must lay the text out
// itself.
bool print_from_block(Console& con, const CachedBlock& block) {
    if (block.from != con.out.column) {
        return false;
    }
    char* const at = con.out.buffer.room(block.bytes.size());
    std::copy(block.bytes.begin(), block.bytes.end(), at);
    con.out.buffer.commit(at + block.bytes.size());
    con.out.column = block.to;
    flush_if_full(con.out);
    return true;
}

void keep_block(Console& con, CachedBlock& block, const Console& laid_out) {
    const std::string_view bytes = output(laid_out);
    // -1 marks a block too long to keep: it equals no column, so print_from_block refuses it and
    // the bytes go out through put below.
    block.from = bytes.size() <= kLongestBlock ? con.out.column : -1;
    block.to = laid_out.out.column;
    block.bytes.assign(bytes);
    const bool kept = block.from >= 0;
    if (!print_from_block(con, block)) {
        put(con, bytes);
    }
    if (!kept) {
        block.bytes.clear();
    }
}

namespace {

// The column after a tab from `column`, 0 where that stop is the edge.
constexpr int tab_stop(int column) {
    // Stops are multiples of 8 and a tab moves at least one column: 5 goes to 8, and 8 goes to 16.
    const int stop = (column / 8 + 1) * 8;
    return stop >= kWidth ? 0 : stop;
}

}  // namespace

Rows::Rows(Console& con, std::size_t most) : con_(con), left_(most) { reopen(); }

Rows::~Rows() {
    // Rows writes through next_ without telling the console, so the bytes and the column must be
    // handed back here.
    assert(next_ <= end_);
    con_.out.buffer.commit(next_);
    con_.out.column = column_;
    flush_if_full(con_.out);
}

void Rows::release(std::size_t room) {
    // What stays reserved after the general path takes its share, held at zero because the
    // subtraction is unsigned: 100 left and room 30 give 70, room 120 gives 0. Until reopen, next_
    // and end_ must not be written through.
    left_ = static_cast<std::size_t>(end_ - next_) - std::min(room, static_cast<std::size_t>(end_ - next_));
    con_.out.buffer.commit(next_);
    con_.out.column = column_;
}

void Rows::reopen() {
    next_ = con_.out.buffer.room(left_);
    end_ = next_ + left_;
    column_ = con_.out.column;
}

void Rows::row_in_general(const text::Text* const* texts, std::size_t count) {
    // A longer text, or a longer row: as print_row lays it out, from a copy.
    release(room_for_row(count));
    std::vector<text::Text> copy(count);
    std::transform(texts, texts + count, copy.begin(), [](const text::Text* t) { return *t; });
    print_row(con_, copy.data(), copy.data() + count);
    reopen();
}

void Rows::replaced_in_general(const KeptRow& kept, std::size_t index, const text::Text& text) {
    // A longer text, or a longer row: as print_row lays it out, from a copy.
    release(room_for_row(kept.count));
    std::vector<text::Text> copy(kept.texts, kept.texts + kept.count);
    // An index at or past the count replaces nothing, and the row prints as kept.
    if (index < kept.count) {
        copy[index] = text;
    }
    print_row(con_, copy.data(), copy.data() + kept.count);
    reopen();
}

void Rows::number_to_edge(std::string_view formatted) {
    // The usual layout writes where the text was formatted: from a copy.
    text::Text copy;
    std::copy(formatted.begin(), formatted.end(), copy.chars.begin());
    line({{copy.chars.data(), formatted.size()}});
}

bool Rows::line_within_row(std::initializer_list<std::string_view> pieces) {
    // Works on local copies, so a false return leaves next_ and column_ as they were and line can
    // lay out all the pieces again from the start. There is no check against end_: the reserved
    // room must already cover the pieces.
    char* next = next_;
    int column = column_;
    for (const std::string_view piece : pieces) {
        for (const char ch : piece) {
            if (ch == '\t') {
                column = tab_stop(column);
                if (column == 0) {
                    return false;
                }
            } else if (ch == '\n') {
                // A newline resets the count, so a piece may span several lines as long as each
                // stays short of the edge.
                column = 0;
            } else if (++column == kWidth) {
                return false;
            }
            *next++ = ch;
        }
    }
    next_ = next;
    column_ = column;
    return true;
}

void Rows::line(std::initializer_list<std::string_view> pieces) {
    if (line_within_row(pieces)) {
        return;
    }
    // A line that reaches the edge, as put lays it out.
    const std::size_t size =
        std::accumulate(pieces.begin(), pieces.end(), std::size_t{0},
                        [](std::size_t sum, std::string_view piece) { return sum + piece.size(); });
    // Must come before put, which continues from the console's own buffer end and column.
    release(room_for_line(size));
    for (const std::string_view piece : pieces) {
        put(con_, piece);
    }
    reopen();
}

}  // namespace console
