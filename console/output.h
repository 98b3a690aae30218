// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "console/state.h"

// What the rest of the console needs of the output (output.cpp) beyond the
// dialogue's part in console.h.
namespace console {

// Writes what `out` holds to its descriptor; false once a write has
// failed. The echo's own output is flushed this way too.
bool flush(Output& out);

// Past this much pending output a flush is due even before the next wait.
inline constexpr std::size_t kOutputHigh = std::size_t{1} << 16;

// Flushes output bound for a file descriptor once kOutputHigh has gathered.
void flush_if_full(Console& con);

}  // namespace console
