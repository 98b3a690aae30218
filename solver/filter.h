// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

// True only when every element of the leading n x n block is finite and
// det A of the stored values is certainly not zero; false proves nothing.
// Cheap, so that a regular system need not pay for the exact ranks.
bool surely_regular(const Matrix& a, int n);

// The same in the shared code's own lanes (NEON, SIMD128, two SSE2
// registers with their 32-bit products made lane by lane, or plain
// integers), which surely_regular takes where the processor family has no
// lanes of its own (solver/filter_lanes.h): for the tests, on every
// processor.
bool surely_regular_shared(const Matrix& a, int n);

}  // namespace solver
