// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "solver/matrix.h"

// The widest lanes a processor family has beyond the build's own, chosen
// at run time: x86-64's AVX2 (x86_64/wide_lanes.cpp); none elsewhere
// (generic/wide_lanes.cpp). CMake builds the file of the target's family.
namespace solver::wide {

using Matrices = std::array<Matrix, kSize>;  // as determinants.h has them
using Entry = float (*)(Matrix&, const Vector&, int, Vector&, Matrix&, Matrices*);

// The shared elimination in those lanes, four matrices a vector, where
// this processor has them; null where it has not.
Entry lanes();

// The lanes the family takes where lanes() has none: on x86-64, two
// matrices a vector in SSE2, which every x86-64 has; null elsewhere, for
// one lane.
Entry fallback();

}  // namespace solver::wide
