// SPDX-License-Identifier: MIT
// The least work any implementation of the program must do for a piped
// session: read the words, prove A regular as the exact verdict must
// before it answers (the program's own filter, on A before det consumes
// it; the exact ranks where the filter proves nothing), run the ten
// eliminations of each system with the project's det, and write every
// value shown as a six-digit text. No prompts, no console model, no
// dialogue. The texts come from the console's own formatter; built with
// FLOOR_TO_CHARS they come from std::to_chars instead, the floor as it
// was before that formatter.

#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "bench/shown.h"
#include "console/numbers.h"
#include "solver/rank.h"

namespace {

constexpr bool is_space(char ch) { return ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r'; }

class Words {
public:
    Words() {
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            text_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    std::string_view next() {
        while (at_ < text_.size() && is_space(text_[at_])) {
            ++at_;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !is_space(text_[at_])) {
            ++at_;
        }
        return std::string_view(text_).substr(start, at_ - start);
    }
    // The menu key: the byte after the line of B, whatever follows it.
    void key() {
        while (at_ < text_.size() && is_space(text_[at_])) {
            ++at_;
        }
        if (at_ < text_.size()) {
            ++at_;
        }
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

class Output {
public:
    ~Output() { flush(); }
    void value(float v) {
#ifdef FLOOR_TO_CHARS
        char* const end = buffer_ + sizeof buffer_;
        const auto result = std::to_chars(buffer_ + used_, end, v, std::chars_format::general, 6);
        used_ = static_cast<std::size_t>(result.ptr - buffer_);
#else
        used_ += console::format_g(v, buffer_ + used_).size();
#endif
        buffer_[used_++] = '\t';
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
    std::from_chars(word.data(), word.data() + word.size(), v);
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
        bench::each_value_shown(a, b, n, regular, [&out](float v) { out.value(v); });
    }
    return 0;
}
