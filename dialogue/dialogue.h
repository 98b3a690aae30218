// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"

namespace dialogue {

// The whole conversation: the instructions, then systems and the menu in
// turn until the input ends. Returns the exit status: 0, or 1 when the
// output could not be written.
int run(console::Console& con);

}  // namespace dialogue
