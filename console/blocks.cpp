// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/output.h"
#include "console/passes.h"

namespace console {

bool print_from_block(Console& con, const CachedBlock& block) {
    if (block.from != con.out.column) {
        return false;
    }
    char* const at = con.out.buffer.room(block.bytes.size());
    std::memcpy(at, block.bytes.data(), block.bytes.size());
    con.out.buffer.commit(at + block.bytes.size());
    con.out.column = block.to;
    flush_if_full(con);
    return true;
}

void keep_block(Console& con, CachedBlock& block, const Console& laid_out) {
    const std::string_view bytes = output(laid_out);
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
    const int stop = (column / 8 + 1) * 8;
    return stop >= kWidth ? 0 : stop;
}

// From a line's start, this many texts of at most kShortText characters,
// each with its tab, end before the edge: eight bytes each, no column
// checked.
constexpr std::size_t kShortRow = kWidth / 8 - 1;
constexpr std::size_t kShortText = 7;

}  // namespace

Rows::Rows(Console& con, std::size_t most) : con_(con), most_(most) { reopen(); }

Rows::~Rows() {
    assert(static_cast<std::size_t>(next_ - start_) <= most_);
    con_.out.buffer.commit(next_);
    con_.out.column = column_;
    flush_if_full(con_);
}

void Rows::reopen() {
    start_ = next_ = con_.out.buffer.room(most_);
    column_ = con_.out.column;
}

void Rows::row(const text::Text* const* texts, std::size_t count) {
    if (count <= kShortRow) {
        char* next = next_;
        *next++ = '\n';
        std::size_t longest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(next, texts[i]->chars.data(), kShortText + 1);
            next += texts[i]->size + 1;
            longest = std::max<std::size_t>(longest, texts[i]->size);
        }
        if (longest <= kShortText) {
            most_ -= static_cast<std::size_t>(next - next_);
            next_ = next;
            start_ = next_;
            column_ = static_cast<int>(8 * count);
            return;
        }
    }
    // A longer text: the row as print_row lays it out, from a copy.
    con_.out.buffer.commit(next_);
    con_.out.column = column_;
    std::vector<text::Text> row(count);
    for (std::size_t i = 0; i < count; ++i) {
        row[i] = *texts[i];
    }
    print_row(con_, row.data(), row.data() + count);
    most_ -= std::min(most_, room_for_row(count));
    reopen();
}

bool Rows::line_within_row(std::initializer_list<std::string_view> pieces) {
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
                column = 0;
            } else if (++column == kWidth) {
                return false;
            }
            *next++ = ch;
        }
    }
    most_ -= static_cast<std::size_t>(next - next_);
    next_ = next;
    start_ = next_;
    column_ = column;
    return true;
}

void Rows::lines(std::string_view text) {
    assert(std::memchr(text.data(), '\t', text.size()) == nullptr);
    if (text.empty() || text.front() != '\n' || text.size() > static_cast<std::size_t>(kWidth)) {
        line({text});
        return;
    }
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
    most_ -= text.size();
    column_ = static_cast<int>(text.size() - 1 - text.rfind('\n'));
}

void Rows::plain(std::string_view text) {
    if (column_ + static_cast<int>(text.size()) < kWidth) {
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
        most_ -= text.size();
        column_ += static_cast<int>(text.size());
        return;
    }
    line({text});
}

void Rows::tab() {
    column_ = tab_stop(column_);
    *next_++ = column_ == 0 ? '\n' : '\t';
    --most_;
}

void Rows::line(std::initializer_list<std::string_view> pieces) {
    if (line_within_row(pieces)) {
        return;
    }
    // A line that reaches the edge, as put lays it out.
    con_.out.buffer.commit(next_);
    con_.out.column = column_;
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        put(con_, piece);
        size += piece.size();
    }
    most_ -= std::min(most_, room_for_line(size));
    reopen();
}

}  // namespace console
