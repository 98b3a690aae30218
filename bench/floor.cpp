// SPDX-License-Identifier: MIT
// The least work any implementation of the program must do for a piped
// session: read the words with the console's reader, prove A regular as
// the exact verdict must before it answers (the program's own filter, on A
// before det consumes it; the exact ranks where the filter proves nothing),
// find the ten determinants of each system by the project's shared
// elimination, make each value's six-digit text once with the console's
// formatter, and write the text of every value shown. No prompts, no console model, no
// dialogue.

#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "shown.h"
#include "solver/filter.h"
#include "solver/rank.h"
#include "text/numbers.h"
#include "text/words.h"

namespace {

constexpr bool is_space(char ch) { return ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r'; }

// The words of standard input, read in chunks as they are needed.
class Words {
public:
    // The next word; empty at the end of the input.
    std::string_view next() {
        skip_spaces();
        std::size_t last = at_;
        for (;;) {
            while (last < end_ && !is_space(buffer_[last])) {
                ++last;
            }
            if (last < end_ || !read_on(last)) {
                break;
            }
        }
        const std::string_view word(buffer_ + at_, last - at_);
        at_ = last;
        return word;
    }
    // The menu key: the byte after the line of B, whatever follows it.
    void key() {
        skip_spaces();
        if (at_ < end_) {
            ++at_;
        }
    }

private:
    void skip_spaces() {
        for (;;) {
            while (at_ < end_ && is_space(buffer_[at_])) {
                ++at_;
            }
            if (at_ < end_ || !read_on(at_)) {
                return;
            }
        }
    }
    // Keeps the word begun at at_ (up to last) at the front and reads more
    // after it; false, with nothing more, at the end of the input.
    bool read_on(std::size_t& last) {
        const std::size_t kept = last - at_;
        std::memmove(buffer_, buffer_ + at_, kept);
        at_ = 0;
        last = kept;
        end_ = kept;
        const ssize_t got = read(STDIN_FILENO, buffer_ + kept, sizeof buffer_ - kept);
        if (got <= 0) {
            return false;
        }
        end_ += static_cast<std::size_t>(got);
        return true;
    }

    char buffer_[1 << 16];
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

class Output {
public:
    ~Output() { flush(); }
    // A text and its tab, as a row of a matrix has them.
    void text(const text::Text& t) {
        std::memcpy(buffer_ + used_, t.chars.data(), text::kTextBytes);
        used_ += t.size + 1U;
        if (used_ > sizeof buffer_ - 64) {
            flush();
        }
    }

private:
    void flush() {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t wrote = write(STDOUT_FILENO, buffer_ + done, used_ - done);
            if (wrote <= 0) {
                break;
            }
            done += static_cast<std::size_t>(wrote);
        }
        used_ = 0;
    }
    char buffer_[1 << 16];
    std::size_t used_ = 0;
};

float number(std::string_view word) {
    float v = 0.0F;
    (void)text::read_real(word, v);
    return v;
}

}  // namespace

int main() {
    Words words;
    Output out;
    for (std::string_view order = words.next(); !order.empty(); order = words.next()) {
        int n = 0;
        std::from_chars(order.data(), order.data() + order.size(), n);
        if (n < 0 || n > solver::kMaxOrder) {
            return 1;
        }
        solver::Matrix a{};
        solver::Vector b{};
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                a[i][j] = number(words.next());
            }
        }
        for (int i = 1; i <= n; ++i) {
            b[i] = number(words.next());
        }
        words.key();
        // The words of a session are all finite, as the filter needs.
        const bool regular = solver::surely_regular(a, n) || solver::ranks(a, b, n).a == n;
        bench::each_text_shown(a, b, n, regular, [&out](const text::Text& t) { out.text(t); });
    }
    return 0;
}
