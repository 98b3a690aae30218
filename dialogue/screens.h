// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"

namespace dialogue {

// The instruction screen, with the example of a system of order 2.
void help(console::Console& con);

// The author screen.
void about(console::Console& con);

}  // namespace dialogue
