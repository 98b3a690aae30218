// SPDX-License-Identifier: MIT
#pragma once

// Whether the x86-64 program takes its AVX2 lanes, the determinants' and
// the verdict's filter's alike: the one run-time check of the processor.
namespace solver::x86 {

bool avx2_taken();

}  // namespace solver::x86
