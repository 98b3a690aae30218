// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace solver {

// The largest order the tables hold; row and column 0 stay unused so that
// indices run from 1 as the dialogue counts them.
inline constexpr int kMaxOrder = 9;
inline constexpr int kSize = kMaxOrder + 1;

using Matrix = std::array<std::array<float, kSize>, kSize>;
using Vector = std::array<float, kSize>;

}  // namespace solver
