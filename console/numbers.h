// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// Numbers as the console shows them ("%g", "%d") and as it reads them: the
// word forms a number is taken in and their values.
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

// The word forms numbers are taken in; nothing else converts.
bool is_integer_word(std::string_view word);
// Converts a checked word; an integer too large for int saturates.
int integer_value(std::string_view word);
// A real word: an optional sign, digits with at most one point (at least
// one digit) and an optional exponent, rounded to single precision. True,
// with the value, exactly when the word has that form; false, value
// untouched, otherwise. The word must end at a separator or a NUL.
bool read_real(std::string_view word, float& value);

}  // namespace console
