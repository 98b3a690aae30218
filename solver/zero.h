// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace solver {

// Zero for the elimination and the verdict: either signed zero, and NaN,
// which no pivot may be.
// One comparison: the magnitude of neither zero nor NaN is above zero.
inline bool is_zero(float v) { return !(std::fabs(v) > 0.0F); }

}  // namespace solver
