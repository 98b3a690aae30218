// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace console {

// The columns a terminal gives one whole UTF-8 character, from the C
// library's character data: 1, 2 for an East Asian wide or full-width
// character or an emoji, 0 for a combining mark; -1 for a control
// character, one not assigned, or bytes that are no character.
int character_width(std::string_view character);

}  // namespace console
