// SPDX-License-Identifier: MIT
// The console as the dialogue holds it: made over the standard streams or
// over memory, and finished with its exit status.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "console/codes.h"
#include "console/console.h"
#include "console/editor.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/state.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr std::size_t kChunk = 1 << 16;

std::string failure_line(const char* what, int error) {
    return std::string("cramer: ") + what + " error: " + std::strerror(error) + '\n';
}

}  // namespace

Console standard(const terminal::ProgramMode& mode) {
    Console con;
    con.in.editor = editor::make_state();
    con.in.terminal = mode.active();
    con.in.editor->keys = mode.keys();
    con.in.editor->read_key = keys::source();
    con.in.queue = bytes::Queue(codes::kStandardInput, kChunk);
    con.out.fd = codes::kStandardOutput;
    con.out.terminal = terminal::is_terminal(codes::kStandardOutput);
    if (con.in.terminal) {
        if (terminal::same_terminal(codes::kStandardInput, codes::kStandardOutput)) {
            con.out.keep_last_line = true;
        } else {
            con.in.editor->echo.fd = terminal::echo_fd(codes::kStandardInput);
            con.in.editor->echo.terminal = true;
            // The signal handlers end a line left open there.
            if (con.in.editor->echo.fd >= 0) {
                terminal::set_screen(con.in.editor->echo.fd);
            }
            if (terminal::is_pipe(codes::kStandardOutput)) {
                con.out.keep_last_line = true;
                con.in.editor->output_through_pipe = true;
                con.in.editor->ask_column = true;
            }
        }
        const int width = terminal::screen_width(codes::kStandardInput);
        con.in.editor->width = width > 0 ? width : kWidth;
    }
    return con;
}

Console in_memory(std::string_view input, bool at_terminal) {
    Console con;
    con.in.editor = editor::make_state();
    con.in.queue = bytes::Queue(input);
    con.in.editor->read_key = keys::from_bytes;
    if (at_terminal) {
        con.in.terminal = true;
        con.in.editor->keys = terminal::kUsualKeys;
        con.out.terminal = true;
    }
    return con;
}

bool flush(Console& con) { return flush(con.out); }

int finish(Console& con) {
    constexpr int kFailed = 1;
    constexpr int kTerminalGone = 255;
    // Output bound for a file still goes there when the terminal has gone.
    fresh_line(con);
    flush(con);
    if (!con.in.closed) {
        flush(con.in.editor->echo);
    }
    // A terminal that has gone refuses writes with EIO: that is its closing.
    if (con.in.closed || (con.out.write_failed && con.out.terminal && con.out.write_error == EIO)) {
        return kTerminalGone;
    }
    // A failed read ends the dialogue, and the last flush may fail after it.
    std::string message;
    if (con.in.read_error != 0) {
        message += failure_line("read", con.in.read_error);
    }
    if (con.out.write_failed) {
        message += failure_line("write", con.out.write_error);
    }
    if (!message.empty()) {
        (void)terminal::write_all(codes::kStandardError, message.data(), message.size());
        return kFailed;
    }
    return 0;
}

}  // namespace console
