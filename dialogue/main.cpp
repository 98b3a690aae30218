// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"

int main() {
    // The handlers first: they restore a mode switched on after them.
    console::terminal::install_signal_handlers(isatty(STDOUT_FILENO) == 1 ? STDOUT_FILENO : -1);
    const console::terminal::ProgramMode mode(STDIN_FILENO);
    console::Console con = console::standard(mode);
    if (con.in.editor.echo.fd >= 0) {
        console::terminal::set_screen(con.in.editor.echo.fd);
    }
    return dialogue::run(con);
}
