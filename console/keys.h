// SPDX-License-Identifier: MIT
#pragma once

#include "console/editor.h"
#include "console/state.h"

// The keys the line editor and the menu take (Key, in editor.h), from
// whatever a platform gets of them.
namespace console::keys {

// The next key from the bytes a terminal sends: UTF-8 characters, its own
// editing keys (the termios ones, or the usual DEL, ^H, ^U, ^W, ^D), and
// escape sequences read whole; a resume or a resize met while waiting for
// them comes as a key of its own.
Key from_bytes(Console& con);

// The key source of the platform's terminal: the decoder of its bytes, or
// a desktop console's own key events (console/posix/keys.cpp,
// console/windows/keys.cpp).
KeySource source();

}  // namespace console::keys
