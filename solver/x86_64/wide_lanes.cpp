// SPDX-License-Identifier: MIT
#include "solver/wide_lanes.h"

#include "solver/lanes.h"
#include "solver/shared_elimination.h"

namespace solver::wide {

namespace {

// The same source for AVX2: everything it calls is inlined into it, so
// only this function holds AVX2 instructions, and only a processor that
// has them calls it.
[[gnu::target("avx2")]] float on_eight_avx2(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices* others) {
    return shared::determinants_across<lanes::Across<4>>(a, b, n, e, c, others);
}

}  // namespace

Entry lanes() { return __builtin_cpu_supports("avx2") ? on_eight_avx2 : nullptr; }

}  // namespace solver::wide
