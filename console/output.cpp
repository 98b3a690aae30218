// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/terminal.h"

namespace console {

namespace {

// Past this much pending output a flush is due even before the next wait.
constexpr std::size_t kOutputHigh = 1 << 16;

}  // namespace

void OutputBuffer::grow(std::size_t more) {
    const std::size_t wanted = std::max({2 * capacity_, size_ + more, std::size_t{4096}});
    auto grown = std::make_unique<char[]>(wanted);
    if (size_ > 0) {
        std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = wanted;
}

void clrscr(Console& con) {
    if (con.out.terminal) {
        // Home, clear the screen, then the scrollback.
        constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";
        char* const at = con.out.buffer.room(kClear.size());
        std::memcpy(at, kClear.data(), kClear.size());
        con.out.buffer.commit(at + kClear.size());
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

// Text on its way to the output, laid out on the console's columns: a
// character in the last column ends the line, a tab goes to the next stop
// of 8 or ends the line when that stop is the edge. It is written straight
// into the output buffer.
class Layout {
public:
    explicit Layout(Console& con) : con_(con), column_(con.out.column) { grow(); }
    ~Layout() {
        con_.out.buffer.commit(next_);
        con_.out.column = column_;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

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
            if (end_ - next_ <= kWidth) {
                grow();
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

    // A number's text, which holds no line ends or tabs and lies in a
    // buffer of kNumberText bytes: copied as it is when it ends before the
    // last column. A fixed-size copy is quicker than one of the exact size.
    void number(std::string_view text) {
        static_assert(kNumberText >= kLongestNumber);
        const auto size = static_cast<std::ptrdiff_t>(text.size());
        if (column_ + size >= kWidth || end_ - next_ < static_cast<std::ptrdiff_t>(kLongestNumber)) {
            this->text(text);
            return;
        }
        assert(text.size() <= kLongestNumber);
        std::memcpy(next_, text.data(), kLongestNumber);
        next_ += size;
        column_ += static_cast<int>(size);
    }

    void character(char ch) {
        if (end_ - next_ < 2) {
            grow();
        }
        if (ch == '\t') {
            tab();
        } else if (ch == '\n') {
            *next_++ = '\n';
            column_ = 0;
        } else {
            *next_++ = ch;
            if (++column_ == kWidth) {
                *next_++ = '\n';
                column_ = 0;
            }
        }
    }

    // "%g\t" of v. Where the text surely ends before the last column it
    // is formatted straight into the output.
    void value_and_tab(float v) {
        constexpr int kLongestValue = 12;  // -1.23457e+38
        if (end_ - next_ < static_cast<std::ptrdiff_t>(kNumberText) + 1) {
            grow();
        }
        if (column_ + kLongestValue >= kWidth) {
            char buffer[kNumberText];
            number(format_g(v, buffer));
            tab();
            return;
        }
        const std::string_view shown = format_g(v, next_);
        next_ += shown.size();
        column_ += static_cast<int>(shown.size());
        tab_in_room();  // the room was made for the text and the tab
    }

    void tab() {
        if (end_ - next_ < 1) {
            grow();
        }
        tab_in_room();
    }

private:
    static constexpr std::size_t kChunk = 256;

    void tab_in_room() {
        const int stop = (column_ / 8 + 1) * 8;
        column_ = stop >= kWidth ? 0 : stop;
        *next_++ = column_ == 0 ? '\n' : '\t';
    }

    static constexpr std::size_t kLongestNumber = 16;  // -1.23457e+38 and the like

    void grow() {
        if (next_ != nullptr) {
            con_.out.buffer.commit(next_);
        }
        next_ = con_.out.buffer.room(kChunk);
        end_ = next_ + kChunk;
    }

    Console& con_;
    int column_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace

void put(Console& con, std::string_view text) { Layout(con).text(text); }

void fresh_line(Console& con) {
    if (con.out.column != 0) {
        put(con, "\n");
    }
}

namespace {

// Enough for any line the layout makes, escape sequences included.
constexpr std::size_t kLongestLastLine = 4096;

void remember_last_line(Output& out, std::string_view written) {
    const std::size_t line_end = written.rfind('\n');
    if (line_end == std::string_view::npos) {
        out.last_line.append(written);
    } else {
        out.last_line.assign(written.substr(line_end + 1));
    }
    if (out.last_line.size() > kLongestLastLine) {
        out.last_line.erase(0, out.last_line.size() - kLongestLastLine);
    }
}

void append(Output& out, std::string_view bytes) {
    char* const at = out.buffer.room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    out.buffer.commit(at + bytes.size());
}

}  // namespace

bool flush(Output& out) {
    if (out.write_failed) {
        return false;
    }
    if (out.fd < 0 || out.buffer.empty()) {
        return true;
    }
    const std::string_view written = out.buffer.view();
    // Mid-line from the first byte on, for a signal that comes while or
    // just after it is written.
    if (out.terminal && out.column != 0) {
        terminal::set_at_line_start(false);
    }
    if (!terminal::write_all(out.fd, written.data(), written.size())) {
        out.write_failed = true;
        out.write_error = errno;
    } else if (out.terminal) {
        terminal::set_at_line_start(out.column == 0);
        if (out.keep_last_line) {
            remember_last_line(out, written);
        }
    }
    out.buffer.clear();
    return !out.write_failed;
}

bool flush(Console& con) { return flush(con.out); }

void echo_character(Output& out, std::string_view character) {
    char* at = out.buffer.room(character.size() + 1);
    std::memcpy(at, character.data(), character.size());
    at += character.size();
    if (++out.column == kWidth) {
        *at++ = '\n';
        out.column = 0;
    }
    out.buffer.commit(at);
}

void echo_erase(Output& out) {
    if (out.column > 0) {
        append(out, "\b \b");
        --out.column;
        return;
    }
    // The character filled the line above and closed it: up to that line's
    // last column, and clear from there.
    static_assert(kWidth == 80);
    append(out, "\x1b[A\x1b[80G\x1b[K");
    out.column = kWidth - 1;
}

void echo_line_end(Output& out) {
    append(out, "\n");
    out.column = 0;
}

int finish(Console& con) {
    constexpr int kWriteFailed = 1;
    constexpr int kTerminalGone = 255;
    // Output bound for a file still goes there when the terminal has gone.
    fresh_line(con);
    flush(con);
    if (!con.in.closed) {
        flush(con.in.echo);
    }
    // A terminal that has gone refuses writes with EIO: that is its closing.
    if (con.in.closed || (con.out.write_failed && con.out.terminal && con.out.write_error == EIO)) {
        return kTerminalGone;
    }
    if (con.out.write_failed) {
        std::string message = "cramer: write error: ";
        message += std::strerror(con.out.write_error);
        message += '\n';
        (void)terminal::write_all(STDERR_FILENO, message.data(), message.size());
        return kWriteFailed;
    }
    return 0;
}

namespace {

// Output bound for a file descriptor goes out once enough has gathered,
// even when no wait for input comes soon.
void flush_if_full(Console& con) {
    if (con.out.fd >= 0 && con.out.buffer.size() >= kOutputHigh) {
        flush(con);
    }
}

}  // namespace

void print_with(Console& con, std::string_view format, const Arg* args, std::size_t count) {
    {
        Layout layout(con);
        std::size_t used = 0;
        const char* next = format.data();
        const char* const end = next + format.size();
        while (next != end) {
            // The literal text up to the next conversion goes out as one run.
            const char* percent = next;
            while (percent != end && *percent != '%') {
                ++percent;
            }
            if (percent + 1 >= end) {
                layout.text(std::string_view(next, static_cast<std::size_t>(end - next)));
                break;
            }
            layout.text(std::string_view(next, static_cast<std::size_t>(percent - next)));
            const char conversion = percent[1];
            next = percent + 2;
            char buffer[kNumberText];
            if (conversion == '%') {
                layout.character('%');
                continue;
            }
            assert(used < count);
            const Arg& arg = args[used++];
            if (conversion == 'd') {
                assert(arg.kind == Arg::Kind::integer);
                layout.number(format_d(arg.integer, buffer));
            } else {
                assert(conversion == 'g' && arg.kind == Arg::Kind::real);
                layout.number(format_g(arg.real, buffer));
            }
        }
        assert(used == count);
        (void)count;
    }
    flush_if_full(con);
}

void print_row(Console& con, const float* first, const float* last) {
    {
        Layout layout(con);
        layout.character('\n');
        for (; first != last; ++first) {
            layout.value_and_tab(*first);
        }
    }
    flush_if_full(con);
}

}  // namespace console
