// SPDX-License-Identifier: MIT
#pragma once

#include "console/state.h"

// The flush of one output (output.cpp): the console's own and the echo's,
// for the rest of the console beneath console.h.
namespace console {

// Writes what `out` holds to its descriptor; false once a write has
// failed. The echo's own output is flushed this way too.
bool flush(Output& out);

}  // namespace console
