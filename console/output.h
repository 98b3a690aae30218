// SPDX-License-Identifier: MIT
#pragma once

#include "console/state.h"

// What the rest of the console needs of the output (output.cpp) beyond the
// dialogue's part in console.h.
namespace console {

// Writes what `out` holds to its descriptor; false once a write has
// failed. The echo's own output is flushed this way too.
bool flush(Output& out);

}  // namespace console
