// SPDX-License-Identifier: MIT
#pragma once

#include "solver/tables.h"

namespace solver {

enum class Verdict { unique, no_root, many_root };

// A[k]: A with column k replaced by B, into c.
void substitute(const Matrix& a, const Vector& b, int n, int k, Matrix& c);

// A | B, taken before det consumes A, for the rank test of verdict().
Augmented augment(const Matrix& a, const Vector& b, int n);

// e / l with an extended intermediate, rounded to single precision once.
float quotient(float e, float l);

// What the determinants say about the system. With det A zero, a non-zero
// Cramer determinant means no solution; when they are all zero the ranks of
// A and A | B decide, since 0 = 1 has all of them zero too.
Verdict verdict(float l, const Vector& e, int n, const Augmented& ab);

// True when eliminating A | B column by column finds no pivot in the B
// column beyond those of A, that is rank A = rank A | B. Uses det's pivot
// rule and zero test. Consumes its argument.
bool consistent(Augmented& ab, int n);

}  // namespace solver
