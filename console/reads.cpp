// SPDX-License-Identifier: MIT
#include "console/reads.h"

#include <cerrno>

#include "console/bytes.h"
#include "console/editor.h"
#include "console/output.h"
#include "console/state.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace console::bytes {

bool flush_before_read(Console& con) {
    if (!flush(con.out)) {
        return false;
    }
    if (!flush(con.in.editor->echo)) {
        con.in.editor->echo.buffer.clear();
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
    if (in.queue.fd() < 0 || !flush_before_read(con)) {
        in.ended = true;
        return Refilled::ended;
    }
    for (;;) {
        if (events && in.terminal) {
            switch (terminal::wait_for_keys(in.queue.fd())) {
                case terminal::Wake::resumed:
                    return Refilled::resumed;
                case terminal::Wake::resized:
                    return Refilled::resized;
                case terminal::Wake::input:
                    break;
            }
        }
        const long got = in.queue.refill();
        if (got > 0) {
            return Refilled::bytes;
        }
        if (got < 0 && errno == EINTR) {
            continue;  // resumed or resized: told above, or at the next key
        }
        if (got < 0 && errno == EAGAIN) {
            (void)terminal::wait_readable(in.queue.fd(), -1);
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
    if (con.in.queue.empty() && !refill(con)) {
        return std::nullopt;
    }
    return con.in.queue.next();
}

void unread(Console& con) { con.in.queue.unread(); }

namespace {

constexpr int kSequenceWaitMs = 100;

}  // namespace

std::optional<char> following_byte(Console& con) {
    if (con.in.queue.empty() &&
        (con.in.queue.fd() < 0 || !terminal::wait_readable(con.in.queue.fd(), kSequenceWaitMs))) {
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
