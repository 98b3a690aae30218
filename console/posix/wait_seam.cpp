// SPDX-License-Identifier: MIT
// Alone in its file, so that a test's own definition takes its place at
// link time.
#include "console/posix/wait_seam.h"

namespace console::terminal {

void at_wait_start() {}

}  // namespace console::terminal
