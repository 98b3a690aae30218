// SPDX-License-Identifier: MIT
#include "console/bytes.h"

#include <cerrno>

#include "console/output.h"
#include "console/state.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace console::bytes {

bool follows_cr(const Input& in) {
    const char* const next = in.pending.data();
    return in.start != nullptr && next > in.start ? *(next - 1) == '\r' : in.cr_before_start;
}

bool flush_before_read(Console& con) {
    if (!flush(con.out)) {
        return false;
    }
    if (!flush(con.in.editor.echo)) {
        con.in.editor.echo.buffer.clear();
    }
    return true;
}

namespace {

// With `events`, a resume or a resize at a terminal is told before the
// read waits: the key source hands it to the editor, which draws again,
// and the next refill flushes that before it reads.
Refilled fill(Console& con, bool events) {
    Input& in = con.in;
    if (in.ended) {
        return Refilled::ended;
    }
    if (in.fd < 0 || !flush_before_read(con)) {
        in.ended = true;
        return Refilled::ended;
    }
    // Whatever `pending` viewed is used up: its last byte goes before the next.
    in.cr_before_start = follows_cr(in);
    for (;;) {
        if (events && in.terminal) {
            switch (terminal::wait_for_keys(in.fd)) {
                case terminal::Wake::resumed:
                    return Refilled::resumed;
                case terminal::Wake::resized:
                    return Refilled::resized;
                case terminal::Wake::input:
                    break;
            }
        }
        const long got = terminal::read_some(in.fd, in.chunk.get(), in.chunk_size);
        if (got > 0) {
            in.start = in.chunk.get();
            in.pending = std::string_view(in.start, static_cast<std::size_t>(got));
            return Refilled::bytes;
        }
        if (got < 0 && errno == EINTR) {
            continue;  // resumed or resized: told above, or at the next key
        }
        if (got < 0 && errno == EAGAIN) {
            (void)terminal::wait_readable(in.fd, -1);
            continue;
        }
        // In the program's mode a terminal read ends only when the terminal
        // has gone (a hangup reads as the end, or fails with EIO).
        if (in.terminal && (got == 0 || errno == EIO)) {
            in.closed = true;
        } else if (got < 0) {
            in.read_error = errno;
        }
        in.ended = true;
        return Refilled::ended;
    }
}

}  // namespace

bool refill(Console& con) { return fill(con, false) == Refilled::bytes; }

Refilled refill_for_keys(Console& con) { return fill(con, true); }

std::optional<char> next_byte(Console& con) {
    if (con.in.pending.empty() && !refill(con)) {
        return std::nullopt;
    }
    const char ch = con.in.pending.front();
    con.in.pending.remove_prefix(1);
    return ch;
}

// The byte next_byte took last still lies just before `pending`, in the
// chunk or in the in-memory input.
void unread(Console& con) { con.in.pending = std::string_view(con.in.pending.data() - 1, con.in.pending.size() + 1); }

namespace {

constexpr int kSequenceWaitMs = 100;

}  // namespace

std::optional<char> following_byte(Console& con) {
    if (con.in.pending.empty() && (con.in.fd < 0 || !terminal::wait_readable(con.in.fd, kSequenceWaitMs))) {
        return std::nullopt;
    }
    return next_byte(con);
}

bool take_continuation(Console& con, unsigned char lead, std::string* character) {
    const int more = utf8::continuations(lead);
    for (int i = 0; i < more; ++i) {
        const std::optional<char> ch = following_byte(con);
        if (!ch) {
            return false;
        }
        if (i == 0 ? !utf8::may_follow(lead, *ch) : !utf8::is_continuation(*ch)) {
            unread(con);
            return false;
        }
        if (character != nullptr) {
            *character += *ch;
        }
    }
    return more >= 0;
}

}  // namespace console::bytes
