// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

// The filter (solver/filter_steps.h) in the widest lanes the processor
// family has beyond the build's own, chosen at run time: x86-64's AVX2
// (x86_64/filter_lanes.cpp); none elsewhere (generic/filter_lanes.cpp).
namespace solver::filter_lanes {

using Entry = bool (*)(const Matrix&, int);

// surely_regular in those lanes where this processor has them; null where
// it has not.
Entry lanes();

}  // namespace solver::filter_lanes
