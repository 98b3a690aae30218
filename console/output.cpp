// SPDX-License-Identifier: MIT
// The flush: what the output holds, written to its descriptor.
#include <cerrno>
#include <string>

#include "console/output.h"
#include "console/terminal.h"

namespace console {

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
    const bool at_line_start = out.column == 0 && !out.line_open;
    if (out.terminal && !at_line_start) {
        terminal::set_at_line_start(false);
    }
    if (!terminal::write_all(out.fd, written.data(), written.size())) {
        out.write_failed = true;
        out.write_error = errno;
    } else {
        if (out.terminal) {
            terminal::set_at_line_start(at_line_start);
        }
        if (out.keep_last_line) {
            remember_last_line(out, written);
        }
    }
    out.buffer.clear();
    return !out.write_failed;
}

void flush_if_full(Output& out) {
    if (out.fd >= 0 && out.buffer.size() >= kOutputHigh) {
        flush(out);
    }
}

}  // namespace console
