// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "solver/matrix.h"

namespace solver {

using Matrices = std::array<Matrix, kSize>;

// det A and e[k] = det A[k], A[k] being A with column k replaced by b, for
// k = 1 .. n: each the bits det gives it alone, from one shared
// elimination. a is left as det(a) leaves it, and c as det leaves A[n].
float determinants(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c);

// The lane forms a build may have: one step at a time, and the steps of
// two (four), four (eight) or, in AVX2, four (eight_avx2) matrices side by
// side, one binary64 lane a matrix. (The names are those of the rows'
// widths the lanes once had.) The program chooses once.
enum class Lanes { one, four, eight, eight_avx2 };

bool has_lanes(Lanes lanes);

// determinants on the given lanes (has_lanes must hold), with A[k] for k < n
// left in others[k]: for the tests.
float determinants_on(Lanes lanes, Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices& others);

}  // namespace solver
