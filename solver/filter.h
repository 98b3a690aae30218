// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

// True only when every element of the leading n x n block is finite and
// det A of the stored values is certainly not zero; false proves nothing.
// Cheap, so that a regular system need not pay for the exact ranks.
bool surely_regular(const Matrix& a, int n);

}  // namespace solver
