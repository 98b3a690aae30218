// SPDX-License-Identifier: MIT
#include "solver/det.h"

#include "solver/extended_chosen.h"

namespace solver {

float det(Matrix& a, int n) { return Extended::det(a, n); }

}  // namespace solver
