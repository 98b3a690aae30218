// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"

namespace dialogue {

// The whole conversation: the instructions, then systems and the menu in
// turn until the input ends. Returns the exit status, as console::finish
// tells it: 0, 1 after a failed read or write (told on standard error),
// 255 when the terminal has gone.
int run(console::Console& con);

}  // namespace dialogue
