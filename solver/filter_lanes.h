// SPDX-License-Identifier: MIT
#pragma once

#include "solver/matrix.h"

// The filter (solver/filter_steps.h) in a processor family's own lanes,
// chosen at run time: x86-64's AVX2 where the processor has it, else SSE2
// with its 16-bit products (x86_64/filter_lanes.cpp); none elsewhere
// (generic/filter_lanes.cpp), where the shared code's lanes serve.
namespace solver::filter_lanes {

using Entry = bool (*)(const Matrix&, int);

// surely_regular in AVX2 where this processor has it; null where it has
// not.
Entry lanes();

// What the family takes where lanes() has none: on x86-64, SSE2 with its
// 16-bit products, which every x86-64 has; null elsewhere, for the shared
// code's own lanes.
Entry fallback();

}  // namespace solver::filter_lanes
