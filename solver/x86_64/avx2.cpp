// SPDX-License-Identifier: MIT
#include "solver/x86_64/avx2.h"

// Built with CRAMER_WIDE_LANES=0 (CMake's CRAMER_WIDE_LANES=OFF), the
// program runs as on an x86-64 without AVX2.
#ifndef CRAMER_WIDE_LANES
#define CRAMER_WIDE_LANES 1
#endif

namespace solver::x86 {

bool avx2_taken() { return CRAMER_WIDE_LANES != 0 && __builtin_cpu_supports("avx2"); }

}  // namespace solver::x86
