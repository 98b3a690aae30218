// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Numbers as the console shows them: "%g" and "%d".
namespace text {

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

// The longest "%g" text: -1.23457e+38.
inline constexpr std::size_t kLongestG = 12;

// A value's "%g" text, made once for every place it is shown in. A tab
// follows it in chars, as in a row of a matrix (the empty text too).
struct Text {
    std::array<char, kNumberText> chars{'\t'};
    std::uint8_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
};
// A text and its tab lie within the first kTextBytes of chars.
inline constexpr std::size_t kTextBytes = 16;
static_assert(kLongestG + 1 <= kTextBytes);

// Makes `text` format_g's text of v, where it stands: a text copied right
// after it was formatted would wait on the formatter's stores.
void format_text(float v, Text& text);

}  // namespace text
