// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"

int main() {
    console::Console con = console::standard();
    console::terminal::install_signal_handlers(con.out.terminal ? STDOUT_FILENO : -1);
    return dialogue::run(con);
}
