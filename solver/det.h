// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"
#include "solver/zero.h"

namespace solver {

// Determinant of the leading n x n block of a, by elimination without pivot
// search: a zero top-left element is replaced by rotating the rows of the
// working block. Works in place: the block is left rotated and condensed.
// n must not exceed kMaxOrder; for n <= 0 the result is 1.
float det(Matrix& a, int n);

}  // namespace solver
