// SPDX-License-Identifier: MIT
#include "solver/det.h"

#include "solver/extended_chosen.h"

namespace solver {

// The program's own extended arithmetic (solver/extended_chosen.h, written
// by CMake) makes det from solver/det_with.h in its own file.
float det(Matrix& a, int n) { return Extended::det(a, n); }

}  // namespace solver
