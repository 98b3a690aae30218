// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

struct Ranks {
    int a = 0;   // rank A
    int ab = 0;  // rank A | B
};

// The exact ranks of the stored binary32 values, which are dyadic
// rationals, with no rounding at all. Every element must be finite.
Ranks ranks(const Matrix& a, const Vector& b, int n);

}  // namespace solver
