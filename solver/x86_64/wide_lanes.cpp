// SPDX-License-Identifier: MIT
#include "solver/wide_lanes.h"

#include "solver/lanes.h"
#include "solver/shared_elimination.h"
#include "solver/x86_64/avx2.h"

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

Entry lanes() { return x86::avx2_taken() ? on_eight_avx2 : nullptr; }

Entry fallback() { return on_four_sse2; }

}  // namespace solver::wide
