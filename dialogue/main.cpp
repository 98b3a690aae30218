// SPDX-License-Identifier: MIT
#include <new>

#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"

int main() {
    // The handlers first: they restore a mode switched on after them.
    namespace terminal = console::terminal;
    terminal::install_signal_handlers(terminal::is_terminal(terminal::kStandardOutput) ? terminal::kStandardOutput
                                                                                       : -1);
    try {
        const terminal::ProgramMode mode(terminal::kStandardInput);
        console::Console con = console::standard(mode);
        if (con.in.editor.echo.fd >= 0) {
            terminal::set_screen(con.in.editor.echo.fd);
        }
        return dialogue::run(con);
    } catch (const std::bad_alloc&) {
        // Unwound to here, the terminal has its mode back; the line needs
        // no memory of its own.
        terminal::end_line_for_message();
        (void)terminal::write_all(terminal::kStandardError, terminal::kOutOfMemoryLine,
                                  sizeof terminal::kOutOfMemoryLine - 1);
        return terminal::kOutOfMemoryStatus;
    }
}
