// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "console/state.h"

// The line editor of a terminal, and its menu key: both take keys of one
// kind (Key) whatever made them.
namespace console::editor {

// Edits the next line into `line`, its line end included; false when the
// input ends before any of it.
bool edit_line(Console& con);

// The next key at the terminal for the menu, arrows and the like left out;
// nothing once the input has ended.
std::optional<char> menu_key(Console& con);

}  // namespace console::editor
