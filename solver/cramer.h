// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

namespace solver {

enum class Verdict { unique, no_root, many_root };

// A[k]: A with column k replaced by B, into c.
void substitute(const Matrix& a, const Vector& b, int n, int k, Matrix& c);

// e / l with an extended intermediate, rounded to single precision once.
float quotient(float e, float l);

// What the system has: one root, none or many. a and b are A and B as
// entered (det consumes its copy of A), l = det A and e[k] = det A[k] as
// computed in binary32.
//
// With every element finite, a singular A is told by the exact ranks of
// the stored values: no root when rank A < rank A | B, else many. For a
// regular A, and whenever an element is infinite, the computed values
// decide: the answer when l is not zero; else no root when some e[k] is
// not zero, and many when all are.
Verdict verdict(float l, const Vector& e, int n, const Matrix& a, const Vector& b);

}  // namespace solver
