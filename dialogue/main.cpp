// SPDX-License-Identifier: MIT
#include "console/codes.h"
#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"

int main() {
    // The handlers first: they restore a mode switched on after them.
    namespace codes = console::codes;
    namespace terminal = console::terminal;
    terminal::install_signal_handlers(terminal::is_terminal(codes::kStandardOutput) ? codes::kStandardOutput : -1);
    const terminal::ProgramMode mode(codes::kStandardInput);
    console::Console con = console::standard(mode);
    return dialogue::run(con);
}
