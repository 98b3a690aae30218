// SPDX-License-Identifier: MIT
#include "solver/filter_lanes.h"

#include "solver/filter_steps.h"

namespace solver::filter_lanes {

namespace {

// The shared source in one AVX2 register: everything it calls is inlined
// into it, so only this function holds AVX2 instructions, and only a
// processor that has them calls it.
[[gnu::target("avx2")]] bool regular_avx2(const Matrix& a, int n) { return filter_steps::regular_of_order(a, n); }

}  // namespace

// Built with CRAMER_WIDE_LANES=0 (CMake's CRAMER_WIDE_LANES=OFF), the
// program runs as on an x86-64 without AVX2.
#ifndef CRAMER_WIDE_LANES
#define CRAMER_WIDE_LANES 1
#endif

Entry lanes() { return CRAMER_WIDE_LANES != 0 && __builtin_cpu_supports("avx2") ? regular_avx2 : nullptr; }

}  // namespace solver::filter_lanes
