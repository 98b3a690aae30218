// SPDX-License-Identifier: MIT
#pragma once

#include "solver/tables.h"

namespace solver {

// True only when every element of the leading n x n block is finite and
// det A of the stored values is certainly not zero; false proves nothing.
// Cheap, so that a regular system need not pay for the exact ranks.
bool surely_regular(const Matrix& a, int n);

struct Ranks {
    int a = 0;   // rank A
    int ab = 0;  // rank A | B
};

// The exact ranks of the stored binary32 values, which are dyadic
// rationals, with no rounding at all. Every element must be finite.
Ranks ranks(const Matrix& a, const Vector& b, int n);

}  // namespace solver
