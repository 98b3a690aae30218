// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

// Zero for the elimination: either signed zero, and NaN, which no pivot may be.
bool is_zero(float v);

// Determinant of the leading n x n block of a, by elimination without pivot
// search: a zero top-left element is replaced by rotating the rows of the
// working block. Works in place: the block is left rotated and condensed.
// n must not exceed kMaxOrder; for n <= 0 the result is 1.
float det(Matrix& a, int n);

// One step of the condensation: (p*q - r*s) / q with extended intermediates,
// rounded to single precision once.
float condense(float p, float q, float r, float s);

}  // namespace solver
