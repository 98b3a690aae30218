// SPDX-License-Identifier: MIT
#include <new>

#include "console/codes.h"
#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"

int main() {
    // The handlers first: they restore a mode switched on after them.
    namespace codes = console::codes;
    namespace terminal = console::terminal;
    terminal::install_signal_handlers(terminal::is_terminal(codes::kStandardOutput) ? codes::kStandardOutput : -1);
    try {
        const terminal::ProgramMode mode(codes::kStandardInput);
        console::Console con = console::standard(mode);
        return dialogue::run(con);
    } catch (const std::bad_alloc&) {
        // Unwound to here, the terminal has its mode back; the line needs
        // no memory of its own.
        terminal::end_line_for_message();
        (void)terminal::write_all(codes::kStandardError, terminal::kOutOfMemoryLine,
                                  sizeof terminal::kOutOfMemoryLine - 1);
        return terminal::kOutOfMemoryStatus;
    }
}
