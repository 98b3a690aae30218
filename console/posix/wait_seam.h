// SPDX-License-Identifier: MIT
#pragma once

namespace console::terminal {

// Called by wait_for_keys once the signals that bring news are held and
// their flags looked at, just before the wait that lets them in. The
// program's own (wait_seam.cpp) does nothing; a test links one of its own
// in its place, to raise a signal at exactly that point.
void at_wait_start();

}  // namespace console::terminal
