// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace solver {

// Zero for the elimination and the verdict: either signed zero, and NaN,
// which no pivot may be.
inline bool is_zero(float v) { return v == 0.0F || std::isnan(v); }

}  // namespace solver
