// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// Numbers as the console shows them: "%g" and "%d".
namespace console {

// Number texts. The buffers must hold kNumberText characters; a text may
// leave bytes past its end changed.
inline constexpr std::size_t kNumberText = 32;
// Zero ("0" whatever its sign), "+INF", "-INF", "+NAN" or "-NAN".
std::string_view format_special(float v, char* buffer);
// "%g": six significant digits, correctly rounded (ties to even) from the
// exact value, the same text as printf("%g") of v widened to double; zero,
// infinities and NaN as format_special writes them.
std::string_view format_g(float v, char* buffer);
std::string_view format_d(int v, char* buffer);

}  // namespace console
