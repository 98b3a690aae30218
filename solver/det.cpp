// SPDX-License-Identifier: MIT
#include "solver/det.h"

#include <cmath>

#include "solver/det_with.h"
#include "solver/extended_chosen.h"

namespace solver {

float det(Matrix& a, int n) { return det_with<Extended>(a, n); }

}  // namespace solver
