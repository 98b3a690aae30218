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

// Two matrices a vector in SSE2, x86-64's own: on the development machine
// (AMD EPYC) the 20,000-system session takes 0.95 x its one-lane time so.
float on_four_sse2(Matrix& a, const Vector& b, int n, Vector& e, Matrix& c, Matrices* others) {
    return shared::determinants_across<lanes::Across<2>>(a, b, n, e, c, others);
}

}  // namespace

// Built with CRAMER_WIDE_LANES=0 (CMake's CRAMER_WIDE_LANES=OFF), the
// program runs as on an x86-64 without AVX2.
#ifndef CRAMER_WIDE_LANES
#define CRAMER_WIDE_LANES 1
#endif

Entry lanes() { return CRAMER_WIDE_LANES != 0 && __builtin_cpu_supports("avx2") ? on_eight_avx2 : nullptr; }

Entry fallback() { return on_four_sse2; }

}  // namespace solver::wide
